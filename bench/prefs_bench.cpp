// How long a committed preference write keeps the frame waiting: median and worst write, with
// the desktop's journal (a write-ahead log and its checkpoint thread; argument 0), the log
// alone (1), and the rollback journal a build without threads keeps (2).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

void BM_PrefsCommittedWrite(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "zk-prefs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        zk::PrefStoreOptions options;
        options.writeAheadLog = state.range(0) < 2;
        options.checkpointThread = state.range(0) == 0;
        auto store = zk::PrefStore::OpenInDirectory(pattern, options);
        if (store->Path().empty()) state.SkipWithError("the store fell back to memory");
        // A game's worth of keys, each overwritten in turn, as coins and progress are.
        std::vector<std::string> keys;
        for (int i = 0; i < 64; ++i) keys.push_back("Level" + std::to_string(i) + "Stars");
        std::vector<double> micros;
        micros.reserve(static_cast<std::size_t>(state.max_iterations));
        int32_t n = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            store->SetInt(keys[static_cast<std::size_t>(n) % keys.size()], n);
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            ++n;
        }
        if (!micros.empty()) {
            std::sort(micros.begin(), micros.end());
            const auto at = [&](double q) {
                return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
            };
            state.counters["median_us"] = at(0.5);
            state.counters["p99_us"] = at(0.99);
            state.counters["p999_us"] = at(0.999);
            state.counters["max_us"] = micros.back();
        }
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_PrefsCommittedWrite)->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsCommittedWrite)->Arg(2)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    zk::Debug::SetEcho(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
