// The replay file reader (zelkora --replay FILE, and the best runs the ghost reads). Each input
// is read twice: as it is, and sealed with the checksum a file ends with, so that the reading
// past the checksum is explored too. A file is refused with a reason, or read into a run that
// writes and reads back to the same run.
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "game/replay_file.h"

namespace {

bool SameRun(const zk::ReplayRun& a, const zk::ReplayRun& b) {
    if (a.steps.size() != b.steps.size() || a.checks != b.checks || a.poses.size() != b.poses.size()) return false;
    for (size_t i = 0; i < a.steps.size(); ++i)
        if (!(a.steps[i] == b.steps[i])) return false;
    return a.level == b.level && a.scene == b.scene && a.contentHash == b.contentHash && a.completed == b.completed &&
           a.coinsAtEnd == b.coinsAtEnd && a.tutorial1 == b.tutorial1 && a.tutorial2 == b.tutorial2;
}

void Read(std::string_view bytes) {
    std::string error;
    auto run = zk::DecodeReplay(bytes, error);
    if (!run) {
        if (error.empty()) std::abort();
        return;
    }
    auto again = zk::DecodeReplay(zk::EncodeReplay(*run), error);
    if (!again || !SameRun(*run, *again)) std::abort();
    // A ghost's pose anywhere along the run, and past either end.
    for (double step : {-1.0, 0.0, 2.5, static_cast<double>(run->steps.size()), 1e9})
        if (auto p = run->PoseAt(step); p && !std::isfinite(p->position.x)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = zk::fuzz::AsText(data, size);
    Read(text);
    std::string sealed(text);
    const uint64_t sum = zk::ReplayChecksum(text);
    sealed.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    Read(sealed);
    return 0;
}
