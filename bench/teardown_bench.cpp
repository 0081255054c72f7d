// What tearing a level down costs: unloading a scene of many objects, and destroying them one
// by one, either before their first frame (every component still waits for its Start) or
// after it. The two should cost about the same, and grow in step with the object count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace zk {
namespace {

class Crate final : public Component {
public:
    int hits = 0;
    void Update() override { ++hits; }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A level of `n` crates, each an object with its transform and one component.
void LoadCrates(World& world, int n) {
    world.LoadSceneNow("Crates", [n](Scene& scene, std::string&) {
        for (int i = 0; i < n; ++i) scene.CreateObject("crate")->AddComponent<Crate>();
        return true;
    }, LoadSceneMode::Single);
}

// Arguments: the crate count, and whether a frame ran (the crates started) before the unload.
void BM_UnloadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool started = state.range(1) != 0;
    double seconds = 0;
    for (auto _ : state) {
        World world;
        LoadCrates(world, n);
        if (started) world.Frames(1);
        auto t0 = std::chrono::steady_clock::now();
        world.LoadSceneNow("Empty", [](Scene&, std::string&) { return true; }, LoadSceneMode::Single);
        const double s = Seconds(std::chrono::steady_clock::now() - t0);
        seconds += s;
        state.SetIterationTime(s);
    }
    state.counters["us_per_object"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_UnloadScene)
    ->ArgsProduct({{1000, 10000, 30000}, {0, 1}})
    ->ArgNames({"objects", "started"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each crate's component destroyed on its own, in one end-of-frame flush: the objects stay.
void BM_DestroyComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool started = state.range(1) != 0;
    double seconds = 0;
    for (auto _ : state) {
        World world;
        std::vector<Crate*> crates;
        crates.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) crates.push_back(GameObject::Create("crate")->AddComponent<Crate>());
        if (started) world.Frames(1);
        auto t0 = std::chrono::steady_clock::now();
        for (Crate* c : crates) world.Destroy(c);
        world.FlushDestroyed();
        const double s = Seconds(std::chrono::steady_clock::now() - t0);
        seconds += s;
        state.SetIterationTime(s);
    }
    state.counters["us_per_object"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_DestroyComponents)
    ->ArgsProduct({{1000, 10000, 30000}, {0, 1}})
    ->ArgNames({"objects", "started"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
