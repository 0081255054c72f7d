// What one physics step of a flying car costs: the hover controller's step (thrust, torques,
// four hover-point rays and the ground probe) on its own and inside a whole world step, and the
// heap allocations of each (target: 0).
#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/gamepad_key.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/actual_hover_controller.h"


namespace zk {
namespace {

constexpr int kGround = 8;

// A flying car a metre and a half over flat ground, thrust held, banking into a turn.
ActualHoverController* MakeScene() {
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = kGround;
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size = Vector3(4000, 1, 4000);
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition(Vector3(0, 1.5f, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 70;
    rb->drag = 3;
    rb->angularDrag = 8;
    car->AddComponent<BoxCollider>()->size = Vector3(1.8f, 0.9f, 4);
    auto* hover = car->AddComponent<ActualHoverController>();
    hover->Inspector = Ref<InspectorRotation>(car->AddComponent<InspectorRotation>());
    hover->GroundLayer = LayerBit(kGround);
    hover->VelocityChangeRate = 2;
    for (Vector3 c : {Vector3(-0.9f, 0.3f, 2), Vector3(0.9f, 0.3f, 2), Vector3(-0.9f, 0.3f, -2), Vector3(0.9f, 0.3f, -2)}) {
        GameObject* p = GameObject::Create("Point");
        p->transform()->SetParent(car->transform(), false);
        p->transform()->SetLocalPosition(c);
        hover->EnginePoints.push_back(Ref<GameObject>(p));
    }
    return hover;
}

// The thrust path writes its input to the debug log; a shipped build has the log switched off
// by the ads launch, and so has this measurement.
void QuietLog() {
    if (Debug::Enabled()) Debug::SwitchOffForGood();
}

void BM_HoverControllerStep(benchmark::State& state) {
    QuietLog();
    World world;
    ActualHoverController* hover = MakeScene();
    Input::HoldAxis("Vertical", 0.8f);
    Input::HoldAxis("Horizontal", 0.5f);
    world.Frames(30, 0.02);
    Time::deltaTime = Time::fixedDeltaTime;
    std::uint64_t allocations = 0, steps = 0;
    for (auto _ : state) {
        const std::uint64_t before = zk::bench::AllocationCount();
        hover->Controller();
        allocations += zk::bench::AllocationCount() - before;
        ++steps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["hover_on_ground"] = hover->HoverOnGround ? 1 : 0;
    Input::ReleaseAll();
}
BENCHMARK(BM_HoverControllerStep);

void BM_WorldStepWithOneFlyingCar(benchmark::State& state) {
    QuietLog();
    World world;
    MakeScene();
    Input::HoldAxis("Vertical", 0.8f);
    Input::HoldAxis("Horizontal", 0.5f);
    world.Frames(30, 0.02);
    std::uint64_t allocations = 0, steps = 0;
    for (auto _ : state) {
        const std::uint64_t before = zk::bench::AllocationCount();
        world.Step(0.02);  // one frame of one physics step
        allocations += zk::bench::AllocationCount() - before;
        ++steps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    Input::ReleaseAll();
}
BENCHMARK(BM_WorldStepWithOneFlyingCar);

// The same car flown by a game controller: the pad's sticks and its bound keys are sampled
// each frame, and that must not allocate either.
void BM_WorldStepFlownByGamepad(benchmark::State& state) {
    QuietLog();
    World world;
    MakeScene();
    for (auto [control, key] : {std::pair{PadControl::A, KeyCode::F}, std::pair{PadControl::RightStickUp, KeyCode::LeftShift},
                                std::pair{PadControl::RightStickDown, KeyCode::LeftControl}}) {
        auto* b = GameObject::Create("Pad")->AddComponent<GamepadKey>();
        b->control = control;
        b->key = key;
    }
    Input::PlugPad(0, "bench pad");
    Input::SetPadAxis(0, PadAxis::LeftY, 0.8f);
    Input::SetPadAxis(0, PadAxis::LeftX, 0.5f);
    Input::SetPadAxis(0, PadAxis::RightY, 0.7f);
    world.Frames(30, 0.02);
    std::uint64_t allocations = 0, steps = 0;
    bool boost = false;
    for (auto _ : state) {
        Input::SetPadButton(0, PadButton::A, boost = !boost);
        const std::uint64_t before = zk::bench::AllocationCount();
        world.Step(0.02);
        allocations += zk::bench::AllocationCount() - before;
        ++steps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    Input::ReleaseAll();
}
BENCHMARK(BM_WorldStepFlownByGamepad);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
