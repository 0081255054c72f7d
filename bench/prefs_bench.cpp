// How long a committed preference write keeps the frame waiting: median and worst write, with
// the desktop's journal (a write-ahead log and its checkpoint thread; argument 0), the log
// alone (1), and the rollback journal a build without threads keeps (2).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// A new folder under the system's temporary one; empty when none can be made.
std::string TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "zk-prefs-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_PrefsCommittedWrite(benchmark::State& state) {
    const std::string pattern = TemporaryFolder();
    if (pattern.empty()) {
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

// What checking a store at opening costs, by the number of keys it holds: SQLite's quick
// check (argument 0) against its whole check (1), which also finds keys out of order. A
// long-played game holds some 60 keys (every level's flag and best, the coins, the settings,
// the ad counters); 1,000 and 10,000 show the margin.
void BM_PrefsCheckAtOpening(benchmark::State& state) {
    const std::string pattern = TemporaryFolder();
    if (pattern.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        auto store = zk::PrefStore::OpenInDirectory(pattern);
        for (int64_t i = 0; i < state.range(0); ++i) {
            store->SetInt("Level_" + std::to_string(i), static_cast<int32_t>(i));
            if (i % 4 == 0) store->SetString("Note_" + std::to_string(i), std::string(40, 'n'));
        }
    }
    const std::string file = pattern + "/prefs.sqlite3";
    const char* pragma = state.range(1) == 0 ? "PRAGMA quick_check" : "PRAGMA integrity_check";
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &q, nullptr);
        if (sqlite3_step(q) != SQLITE_ROW || std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) != "ok")
            state.SkipWithError("the store did not check out");
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    std::error_code ec;
    state.counters["file_kb"] = static_cast<double>(fs::file_size(file, ec)) / 1024.0;
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_PrefsCheckAtOpening)
    ->ArgsProduct({{60, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The whole opening of a store of that many keys (the check, reading every value, the
// journal), as the game does it once at start.
void BM_PrefsOpen(benchmark::State& state) {
    const std::string pattern = TemporaryFolder();
    if (pattern.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        auto store = zk::PrefStore::OpenInDirectory(pattern);
        for (int64_t i = 0; i < state.range(0); ++i) store->SetInt("Level_" + std::to_string(i), static_cast<int32_t>(i));
    }
    for (auto _ : state) {
        auto store = zk::PrefStore::OpenInDirectory(pattern);
        if (store->GetInt("Level_1") != 1) state.SkipWithError("the store lost a value");
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_PrefsOpen)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    zk::Debug::SetEcho(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
