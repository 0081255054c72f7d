// The simulated ad networks' settings file (ad_networks.json in the data folder): read as
// settings within their ranges, or refused with a message and the defaults kept.
#include <cstdlib>
#include <string>

#include "engine/sdk/ad_networks.h"
#include "fuzz/fuzz_files.h"

namespace {
bool InRange(const zk::AdNetworkSettings& n) {
    if (!(n.fill >= 0 && n.fill <= 1) || !(n.latency >= 0 && n.latency <= 600) || !(n.showSeconds >= 0 && n.showSeconds <= 600)) return false;
    for (const auto& [format, fill] : n.formatFill)
        if (!(fill >= 0 && fill <= 1)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = zk::fuzz::ScratchDir() + "/ad_networks.json";
    zk::fuzz::WriteBytes(path, zk::fuzz::AsText(data, size));
    zk::AdSimulationSettings s;
    s.admob.fill = 0.25;
    std::string error;
    if (zk::ReadAdSimulationSettings(path, s, error)) {
        if (!InRange(s.admob) || !InRange(s.max)) std::abort();
    } else {
        if (error.empty() || s.admob.fill != 0.25) std::abort();  // refused: what was there stays
    }
    return 0;
}
