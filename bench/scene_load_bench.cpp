// What loading a scene file costs as it grows: 1,000, 10,000 and 100,000 objects written out
// one by one (each pointing at another), or made from a template, each load replacing the
// scene before it (so dropping the old objects is measured too); the JSON reading alone; and
// spawning a template in play. Each reports the cost per object, which stays flat when loading
// grows linearly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_file.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// A component that points at another object, as checkpoints and panels do.
class Pointer : public Component {
public:
    Ref<GameObject> Target;
    static void Describe(Schema<Pointer>& s) { s.Field("Target", &Pointer::Target); }
};

// A content folder of its own per run, removed at exit.
struct Content {
    fs::path dir = fs::temp_directory_path() / ("zk_scene_load_bench_" + std::to_string(::getpid()));
    Content() {
        TypeRegistry::Get().Register<Pointer>("Pointer");
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        // Three objects: a crate with a lid and a label that points at the lid.
        std::ofstream(dir / "templates" / "Crate.json") << R"J({ "name": "Crate", "tag": "Prop",
            "children": [ { "name": "Lid", "position": [0, 1, 0] },
                          { "name": "Label", "rotation": [0, 90, 0], "scale": [0.5, 0.5, 0.5],
                            "components": [ { "type": "Pointer", "Target": "@./Lid" } ] } ] })J";
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Scene(const std::string& name, const std::string& text) {
        fs::path p = dir / "scenes" / (name + ".json");
        std::ofstream(p) << text;
        return p.string();
    }
};

Content& TheContent() {
    static Content c;
    return c;
}

// N roots, each with a pose, a transform field, and a reference to another root somewhere in
// the file (before or after it).
std::string PlainScene(int n) {
    std::string s = "{ \"objects\": [\n";
    for (int i = 0; i < n; ++i) {
        if (i) s += ",\n";
        std::string k = std::to_string(i);
        std::string other = std::to_string((static_cast<long long>(i) * 7919 + 13) % n);
        s += "{ \"name\": \"Box" + k + "\", \"tag\": \"Prop\", \"position\": [" + k + ", 0, 1.5], \"rotation\": [0, " +
             std::to_string(i % 360) + ", 0], \"components\": [ { \"type\": \"Transform\", \"localScale\": [1, 2, 1] }, " +
             "{ \"type\": \"Pointer\", \"Target\": \"@Box" + other + "\" } ] }";
    }
    return s + "\n] }\n";
}

// N objects as N/3 crates from the template, each moved.
std::string TemplateScene(int n) {
    std::string s = "{ \"objects\": [\n";
    for (int i = 0; i < n / 3; ++i) {
        if (i) s += ",\n";
        std::string k = std::to_string(i);
        s += "{ \"name\": \"Crate" + k + "\", \"template\": \"Crate\", \"position\": [" + k + ", 0, 0] }";
    }
    return s + "\n] }\n";
}

void LoadRepeatedly(benchmark::State& state, const std::string& path, int objects) {
    World world;
    SceneFiles files(TheContent().dir.string());
    SceneBuilder build = [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); };
    std::string error;
    if (!world.LoadSceneNow("Bench", build, LoadSceneMode::Single, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world.Frames(1);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = world.LoadSceneNow("Bench", build, LoadSceneMode::Single, &error);
        auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // The loaded scene plays a frame, as it would in the game, before the next load.
        world.Frames(1);
    }
    state.counters["objects"] = objects;
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}

void BM_LoadSceneFile(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string path = TheContent().Scene("Plain" + std::to_string(n), PlainScene(n));
    LoadRepeatedly(state, path, n);
}
BENCHMARK(BM_LoadSceneFile)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadSceneFromTemplates(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string path = TheContent().Scene("Crates" + std::to_string(n), TemplateScene(n));
    LoadRepeatedly(state, path, n / 3 * 3);
}
BENCHMARK(BM_LoadSceneFromTemplates)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The JSON reading alone, comments allowed and depth checked, as every scene file is read.
void BM_ReadSceneText(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string text = PlainScene(n);
    std::string error;
    for (auto _ : state) {
        auto j = ParseJsonText(text, error);
        if (!j) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(j->size());
    }
    state.counters["objects"] = n;
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadSceneText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Spawning in play: one crate per call, dropped again in batches so the scene stays small.
void BM_InstantiateTemplate(benchmark::State& state) {
    World world;
    SetContentDir(TheContent().dir.string());
    world.LoadSceneNow("Play", [](Scene&, std::string&) { return true; }, LoadSceneMode::Single);
    int made = 0;
    for (auto _ : state) {
        GameObject* g = InstantiateTemplate("Crate");
        if (!g) {
            state.SkipWithError("the crate template did not build");
            return;
        }
        Destroy(g);
        if (++made % 256 == 0) {
            state.PauseTiming();
            world.Frames(1);
            state.ResumeTiming();
        }
    }
    state.counters["us_per_spawn"] =
        benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
