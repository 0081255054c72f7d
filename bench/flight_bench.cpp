// What the six flight models cost per step: each stepped in busy flight (turning, banking,
// boosting, with the per-frame inputs a controller gives), the time of one step and its heap
// allocations (none are wanted); and one frame of a world with all six flyers in it.
#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "flight/models/aircraft_flying_system.h"
#include "flight/models/creature_flying_system.h"
#include "flight/models/flying_vehicle_flying_system.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/models/humanoid_aircraft_flying_system.h"


namespace zk {
namespace {

// The step is fixed, so the simulated flight depends on the frame count and not on how fast the
// machine runs the loop.
constexpr float kFrame = 1.0f / 60.0f;

// Create is given no world here, so each benchmark constructs its World before it builds nodes.
Transform* Node(const char* name, Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name)->transform();
    if (parent) t->SetParent(parent, false);
    return t;
}

// Builds two branches under the root, Roll with Mesh below it and SpringArm with Reference below
// it, so rolling the body leaves the spring arm alone while turning the root carries both.
flight::CameraRelativeRig MakeRig() {
    flight::CameraRelativeRig r;
    r.root = Node("Flyer");
    r.roll = Node("Roll", r.root);
    r.mesh = Node("Mesh", r.roll);
    r.springArm = Node("SpringArm", r.root);
    r.springArmReference = Node("Reference", r.springArm);
    // Starts the arm off the root's axes, so a direction taken from the arm differs from the
    // flyer's own.
    r.springArm->SetLocalEulerAngles({-10, 20, 0});
    return r;
}

// The two figures every flight benchmark reports: time per step and allocations per step.
class StepCounters {
public:
    // Takes the allocation count at construction, so this must be declared after all setup and
    // right before the loop. Being the last local, it is also destroyed first, before the rig and
    // world are torn down, which keeps their cleanup out of the figures.
    explicit StepCounters(benchmark::State& state) : state_(state), before_(zk::bench::AllocationCount()) {}
    ~StepCounters() {
        // Read first: writing the counters allocates.
        const std::uint64_t allocations = zk::bench::AllocationCount() - before_;
        const double steps = static_cast<double>(state_.iterations());
        // A rate divides the steps by the measured time and the inversion turns that into seconds
        // per step: 1,000,000 steps in 0.5 s give 2,000,000 per second, shown as 500 ns. The input
        // calls in the loop are timed along with the step.
        state_.counters["step_time"] = benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // An average, so a rare allocation shows as a fraction: one in 1,000 steps reads 0.001.
        state_.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    }

private:
    benchmark::State& state_;
    std::uint64_t before_;
};

// Drives the model through plain state and a rig, with a camera outside the bird's hierarchy that
// the loop has to move itself.
void BM_CreatureStep(benchmark::State& state) {
    World world;
    CreatureRig rig;
    rig.root = Node("Eagle");
    rig.mesh = Node("Body", rig.root);
    rig.camera = Node("Camera");
    CreatureFlight s;
    s.speedTirednessRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {0.5f, 0.9f}, {1, 0.4f}});
    flight::TakeOff(s, rig);
    int frame = 0;
    StepCounters counters(state);
    for (auto _ : state) {
        // The camera swings round behind the bird and dips now and then: turns, banks, dives.
        const float yaw = static_cast<float>(frame % 720) * 0.5f;
        // Integer division makes blocks of 240 frames: 0 to 239 give no dip, 240 to 479 give 50
        // degrees, then it repeats.
        const float dip = (frame / 240) % 2 ? 50.0f : 0.0f;
        // Worked out from the bird's current position each frame, so the camera stays 10 units
        // back along the swung direction however far the bird has flown.
        rig.camera->SetPosition(rig.root->position() + Vector3(0, 0.5f, 0) - Euler(dip, yaw, 0) * Vec3::forward * 10.0f);
        if (frame % 4 == 0) flight::AddYawInput(s, rig, 0.5f);
        s.boosting = (frame / 120) % 2 == 0;
        flight::Step(s, rig, kFrame);
        ++frame;
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(s.flyingVelocity);
    }
}
BENCHMARK(BM_CreatureStep);

void BM_AircraftStep(benchmark::State& state) {
    World world;
    flight::CameraRelativeRig rig = MakeRig();
    AircraftFlight s;
    s.speedRemainingPowerRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.6f}});
    flight::TakeOff(s, 100.0f);
    int frame = 0;
    StepCounters counters(state);
    for (auto _ : state) {
        // Roll, pitch and boost repeat every 180, 120 and 240 frames, so their combination comes
        // round only after 720 and the step sees many mixes of input.
        flight::AddRollInput(s, (frame / 90) % 2 ? 1.0f : -1.0f, kFrame);
        flight::AddYawInput(s, 1.0f, kFrame);
        flight::AddPitchInput(s, (frame / 60) % 2 ? 0.5f : -0.5f, kFrame);
        s.boosting = (frame / 120) % 2 == 0;
        flight::Step(s, rig, kFrame);
        ++frame;
        benchmark::DoNotOptimize(s.flyingVelocity);
    }
}
BENCHMARK(BM_AircraftStep);

void BM_GliderStep(benchmark::State& state) {
    World world;
    flight::CameraRelativeRig rig = MakeRig();
    GliderFlight s;
    s.speedCarryingWeightRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    flight::TakeOff(s, 20.0f);
    int frame = 0;
    StepCounters counters(state);
    for (auto _ : state) {
        // Dives and pulls out, rolls left and right, rides a thermal now and then.
        flight::AddPitchInput(s, (frame / 100) % 2 ? 1.0f : -1.0f, kFrame);
        flight::AddRollInput(s, (frame / 70) % 2 ? 1.0f : -1.0f, kFrame);
        // The airflow is added once at frame 0 and ended once at frame 120, then added again at
        // frame 600, so each 600-frame cycle has 120 frames with it and 480 without.
        if (frame % 600 == 0) flight::AddAirflowForce(s, 50, 80, 15);
        if (frame % 600 == 120) flight::EndAirflowForce(s);
        flight::Step(s, rig, kFrame);
        ++frame;
        benchmark::DoNotOptimize(s.flyingVelocity);
    }
}
BENCHMARK(BM_GliderStep);

void BM_HelicopterStep(benchmark::State& state) {
    World world;
    flight::CameraRelativeRig rig = MakeRig();
    HelicopterFlight s;
    s.speedTailRotorAngleRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {0.5f, 0.6f}, {1, 0.3f}});
    flight::TakeOff(s);
    int frame = 0;
    StepCounters counters(state);
    for (auto _ : state) {
        // Two blocks of 150 frames steer and the third lets go: frames 0 to 299 give horizontal
        // input, 300 to 449 stop the yaw input instead.
        if ((frame / 150) % 3 != 2)
            flight::AddHorizontalInput(s, rig, {(frame / 50) % 2 ? 0.7f : -0.3f, 1.0f});
        else
            flight::StopYawInput(s);
        flight::AddYawInput(s, 1.0f, kFrame);
        // Frames 0 to 89 slow the vertical motion and 90 to 179 climb, out of step with the
        // 150-frame blocks above, so climbing meets both steering and letting go.
        if ((frame / 90) % 2)
            flight::AddVerticalInput(s, 1.0f);
        else
            flight::VerticalSlowDown(s);
        flight::Step(s, rig, kFrame);
        ++frame;
        benchmark::DoNotOptimize(s.horizontalFlyingSpeed);
    }
}
BENCHMARK(BM_HelicopterStep);

void BM_HumanoidAircraftStep(benchmark::State& state) {
    World world;
    flight::CameraRelativeRig rig = MakeRig();
    HumanoidAircraftFlight s;
    // Set before take-off, so the whole run is measured in this mode.
    s.hoverMode = true;
    flight::TakeOff(s);
    int frame = 0;
    StepCounters counters(state);
    for (auto _ : state) {
        // Input is given for 240 frames and withheld for the next 120, so steps without fresh
        // input are part of the average too.
        if ((frame / 120) % 3 != 2) {
            flight::AddYawInput(s, (frame / 40) % 2 ? 1.0f : -1.0f);
            flight::AddPitchInput(s, 1.0f);
        }
        s.boosting = (frame / 200) % 2 == 0;
        flight::Step(s, rig, kFrame);
        ++frame;
        benchmark::DoNotOptimize(s.flyingVelocity);
    }
}
BENCHMARK(BM_HumanoidAircraftStep);

void BM_FlyingVehicleStep(benchmark::State& state) {
    World world;
    flight::CameraRelativeRig rig = MakeRig();
    FlyingVehicleFlight s;
    flight::TakeOff(s);
    int frame = 0;
    StepCounters counters(state);
    for (auto _ : state) {
        if ((frame / 180) % 3 != 2) {
            // The sign changes every 540 frames, exactly one cycle of three 180-frame blocks, so
            // one whole cycle drives forward and the next, from frame 540, backward.
            flight::AddForwardInput(s, (frame / 540) % 2 ? -1.0f : 1.0f);
            flight::AddYawInput(s, 1.0f, kFrame);
            flight::AddPitchInput(s, (frame / 60) % 2 ? 0.5f : -0.5f, kFrame);
        } else {
            flight::StopMovingForward(s);
            flight::StopPitchInput(s);
            // The late stop runs only on frames where StopTurning returns true.
            if (flight::StopTurning(s)) flight::LateStopTurning(s);
        }
        flight::Step(s, rig, kFrame);
        ++frame;
        benchmark::DoNotOptimize(s.flyingVelocity);
    }
}
BENCHMARK(BM_FlyingVehicleStep);

// The six flyers as components in a running world, each flying: one frame of the world.
void BM_SixFlyersFrame(benchmark::State& state) {
    World world;
    // Each component goes on the root object of its own rig, so no two flyers share a transform.
    auto rigOn = [](flight::CameraRelativeRig& r) { return r.root->gameObject(); };
    flight::CameraRelativeRig a = MakeRig(), b = MakeRig(), c = MakeRig(), d = MakeRig(), e = MakeRig(), f = MakeRig();
    auto* bird = rigOn(a)->AddComponent<CreatureFlyingSystem>();
    bird->rootTransform = a.root;
    bird->meshRootTransform = a.mesh;
    // Unlike the single creature benchmark, the camera here is a node under the bird's own root,
    // so it follows without being moved in the loop.
    bird->cameraTransform = a.springArmReference;
    auto* jet = rigOn(b)->AddComponent<AircraftFlyingSystem>();
    jet->rootTransform = b.root;
    jet->rollRootTransform = b.roll;
    jet->meshRootTransform = b.mesh;
    auto* glider = rigOn(c)->AddComponent<GliderFlyingSystem>();
    glider->rootTransform = c.root;
    glider->rollRootTransform = c.roll;
    glider->meshRootTransform = c.mesh;
    auto* heli = rigOn(d)->AddComponent<HelicopterFlyingSystem>();
    heli->rootTransform = d.root;
    heli->springArmTransform = d.springArm;
    heli->springArmLocalReferenceTransform = d.springArmReference;
    heli->rollRootTransform = d.roll;
    heli->meshRootTransform = d.mesh;
    auto* suit = rigOn(e)->AddComponent<HumanoidAircraftFlyingSystem>();
    suit->rootTransform = e.root;
    suit->springArmTransform = e.springArm;
    suit->springArmLocalReferenceTransform = e.springArmReference;
    suit->rollRootTransform = e.roll;
    suit->meshRootTransform = e.mesh;
    auto* car = rigOn(f)->AddComponent<FlyingVehicleFlyingSystem>();
    car->rootTransform = f.root;
    car->rollRootTransform = f.roll;
    car->meshRootTransform = f.mesh;
    // Lets the new components run their first frames before any of them is told to take off.
    world.Frames(2);
    bird->TakeOff();
    jet->TakeOff(100.0f);
    jet->targetMeshLocalRotationZ = -40.0f;
    glider->TakeOff(20.0f);
    heli->TakeOff();
    suit->TakeOff();
    car->TakeOff();
    // Moves the first frames after take-off out of the measurement, as the counters start below.
    world.Frames(2);
    StepCounters counters(state);
    for (auto _ : state) {
        // Inputs are renewed before each step; the bird, jet and glider get none in the loop and
        // fly on from their take-off state.
        heli->AddHorizontalInput({0.3f, 1.0f});
        suit->AddPitchInput(1.0f);
        car->AddForwardInput(1.0f);
        car->AddYawInput(1.0f);
        // One step advances all six flyers, so the reported time and allocations are per frame of
        // the world, not per flyer.
        world.Step(kFrame);
    }
}
BENCHMARK(BM_SixFlyersFrame);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
