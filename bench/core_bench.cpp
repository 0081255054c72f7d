// What one frame of the core costs: dispatching Update to many components (beside a bare
// loop of virtual calls), heap allocations in a steady frame, resuming tasks (beside the same
// bare loop), keeping tasks that wait; and what a find by name or path costs in a scene of a
// thousand objects.
#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/task.h"
#include "engine/core/world.h"


namespace zk {
namespace {

constexpr int kComponents = 10000;
constexpr double kFrame = 1.0 / 60.0;

}  // namespace
std::uint64_t gSum = 0;
namespace {

class Adder : public Component {
public:
    std::uint64_t amount = 1;
    void Update() override { gSum += amount; }
};

}  // namespace
}  // namespace zk

// The same work without the engine: a virtual call per object, objects on the heap. Outside
// the anonymous namespace and with devirtualisation off for the loop, so that g++ cannot
// prove the target and inline it: the baseline is a real indirect call, as the frame makes.
namespace zk_bare {
struct BareBase {
    virtual ~BareBase() = default;
    virtual void Update() = 0;
};
struct BareAdder : BareBase {
    std::uint64_t amount = 1;
    void Update() override;
};
}  // namespace zk_bare

namespace zk {
namespace {
using zk_bare::BareAdder;
using zk_bare::BareBase;

__attribute__((noinline)) std::vector<std::unique_ptr<BareBase>> MakeBare(int n) {
    std::vector<std::unique_ptr<BareBase>> v;
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v.push_back(std::make_unique<BareAdder>());
    return v;
}
__attribute__((noinline, optimize("no-devirtualize", "no-devirtualize-speculatively"))) void RunBare(
    const std::vector<BareBase*>& objects) {
    for (BareBase* b : objects) b->Update();
}

// A scene of one Adder per object, past its first frames (Start done, transforms idle).
void BuildAdderScene(World& world) {
    for (int i = 0; i < kComponents; ++i) GameObject::Create("adder")->AddComponent<Adder>()->amount = static_cast<std::uint64_t>(i & 7);
    world.Frames(3, kFrame);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FrameDispatch(benchmark::State& state) {
    World world;
    BuildAdderScene(world);
    auto owned = MakeBare(kComponents);
    std::vector<BareBase*> bare;
    for (auto& b : owned) bare.push_back(b.get());

    double frameSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Step(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        RunBare(bare);
        auto t2 = std::chrono::steady_clock::now();
        frameSeconds += Seconds(t1 - t0);
        bareSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    benchmark::DoNotOptimize(gSum);
    const double n = static_cast<double>(state.iterations()) * kComponents;
    state.counters["frame_ns_per_component"] = frameSeconds * 1e9 / n;
    state.counters["bare_ns_per_call"] = bareSeconds * 1e9 / n;
    state.counters["ratio_to_bare"] = frameSeconds / bareSeconds;  // target: at most 2
}
BENCHMARK(BM_FrameDispatch)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameAllocations(benchmark::State& state) {
    World world;
    BuildAdderScene(world);
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::uint64_t before = zk::bench::AllocationCount();
        world.Step(kFrame);
        allocations += zk::bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);  // target: 0
}
BENCHMARK(BM_FrameAllocations)->Unit(benchmark::kMicrosecond);

class TaskHost : public Component {};

Task WaitFramesForever() {
    for (;;) co_await NextFrame();
}
Task WaitLong() {
    for (;;) co_await WaitForSeconds(1000.0f);
}

// The same coroutines resumed by hand, no world around them: what a resume costs at the least.
__attribute__((noinline)) void ResumeBare(const std::vector<Task::Handle>& frames) {
    for (Task::Handle h : frames) h.promise().leaf.resume();
}

// 10,000 tasks that each wait a frame, on 100 owners; an empty frame of the same world is
// timed beside it and taken off, leaving the cost of the resumes. In the same run, a bare
// loop of virtual calls over as many heap objects (the yardstick) and the same coroutines
// resumed by hand with no world (the least a resume can cost).
void BM_TaskResume(benchmark::State& state) {
    World world;
    std::vector<TaskHost*> hosts;
    for (int i = 0; i < 100; ++i) hosts.push_back(GameObject::Create("host")->AddComponent<TaskHost>());
    world.Frames(2, kFrame);
    auto emptyStart = std::chrono::steady_clock::now();
    constexpr int kEmptyFrames = 200;
    world.Frames(kEmptyFrames, kFrame);
    const double emptyFrame = Seconds(std::chrono::steady_clock::now() - emptyStart) / kEmptyFrames;

    for (int i = 0; i < kComponents; ++i) hosts[static_cast<size_t>(i % 100)]->StartCoroutine(WaitFramesForever());
    world.Frames(2, kFrame);
    auto owned = MakeBare(kComponents);
    std::vector<BareBase*> bare;
    for (auto& b : owned) bare.push_back(b.get());
    std::vector<Task::Handle> byHand;
    for (int i = 0; i < kComponents; ++i) {
        Task::Handle h = WaitFramesForever().Release();
        h.promise().leaf = h;
        byHand.push_back(h);
    }

    double seconds = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        std::uint64_t before = zk::bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        world.Step(kFrame);
        double s = Seconds(std::chrono::steady_clock::now() - t0);
        allocations += zk::bench::AllocationCount() - before;
        seconds += s;
        state.SetIterationTime(s);
    }
    // The baselines run in blocks of their own, each warm as the frames above were.
    constexpr int kBaselineRounds = 500;
    RunBare(bare);
    auto b0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBaselineRounds; ++i) RunBare(bare);
    const double bareSeconds = Seconds(std::chrono::steady_clock::now() - b0);
    ResumeBare(byHand);
    auto h0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBaselineRounds; ++i) ResumeBare(byHand);
    const double byHandSeconds = Seconds(std::chrono::steady_clock::now() - h0);
    for (Task::Handle h : byHand) Task::Free(h);
    benchmark::DoNotOptimize(gSum);
    const double iters = static_cast<double>(state.iterations());
    const double resume = (seconds / iters - emptyFrame) * 1e9 / kComponents;
    const double call = bareSeconds * 1e9 / (kBaselineRounds * kComponents);
    state.counters["ns_per_resume"] = resume;
    state.counters["bare_ns_per_call"] = call;
    state.counters["by_hand_ns_per_resume"] = byHandSeconds * 1e9 / (kBaselineRounds * kComponents);
    state.counters["ratio_to_bare"] = resume / call;  // target: toward 2
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / iters;
    state.counters["running_tasks"] = static_cast<double>(world.runningTaskCount());
}
BENCHMARK(BM_TaskResume)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10,000 tasks in a long wait: what each costs a frame while it is not due (target: next to
// nothing; the frame must not walk waiting tasks).
void BM_TaskWaiting(benchmark::State& state) {
    World world;
    TaskHost* host = GameObject::Create("host")->AddComponent<TaskHost>();
    world.Frames(2, kFrame);
    auto emptyStart = std::chrono::steady_clock::now();
    constexpr int kEmptyFrames = 200;
    world.Frames(kEmptyFrames, kFrame);
    const double emptyFrame = Seconds(std::chrono::steady_clock::now() - emptyStart) / kEmptyFrames;
    for (int i = 0; i < kComponents; ++i) host->StartCoroutine(WaitLong());
    world.Frames(2, kFrame);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Step(kFrame);
        double s = Seconds(std::chrono::steady_clock::now() - t0);
        seconds += s;
        state.SetIterationTime(s);
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["ns_per_waiting_task"] = std::max(0.0, seconds / iters - emptyFrame) * 1e9 / kComponents;
    state.counters["waiting_tasks"] = static_cast<double>(world.runningTaskCount());
}
BENCHMARK(BM_TaskWaiting)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10 roots of 100 children each; the name looked for is the last child of the last root, the
// worst case of a bare name (no root has it, so the whole scene is walked), beside a path to
// the same object and a root's name. No find allocates.
void BM_Find(benchmark::State& state) {
    World world;
    for (int r = 0; r < 10; ++r) {
        GameObject* root = GameObject::Create("Root" + std::to_string(r));
        for (int c = 0; c < 100; ++c)
            GameObject::Create("Child" + std::to_string(r * 100 + c))->transform()->SetParent(root->transform());
    }
    const char* what = state.range(0) == 0 ? "Child999" : state.range(0) == 1 ? "Root9/Child999" : "Root9";
    std::uint64_t before = zk::bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::Find(what));
    state.counters["allocations_per_find"] =
        static_cast<double>(zk::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.SetLabel(what);
}
BENCHMARK(BM_Find)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

void zk_bare::BareAdder::Update() { zk::gSum += amount; }

BENCHMARK_MAIN();
