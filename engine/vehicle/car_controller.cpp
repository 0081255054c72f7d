/*
 * Drives a car as one rigid body held up by four rays instead of wheel bodies. A hook registered
 * in Awake runs PhysicsStep ahead of each simulation step: it reads the input, updates the
 * nitrous, turns gas and brake into accelerations for the whole car, then casts the wheel rays and
 * shares the work among the wheels that touch ground. Each of those adds a suspension push and a
 * tire force, and the whole set is handed to the Rigidbody at the end. Input comes from the player
 * or from SetExternalInput, depending on externalController.
 */
#include "engine/vehicle/car_controller.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_settings.h"

namespace zk {

namespace {
constexpr float kKmh = 3.6f;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

// The hook captures this object, so it must not outlive it. OnDestroy zeroes hook_ after removing
// it, which leaves this removal for a car that goes without that call, and only while a world
// still exists.
CarController::~CarController() {
    if (hook_ && World::Exists())
        if (auto* pw = World::Current().FindSystem<PhysicsWorld>()) pw->RemovePreSimulateHook(hook_);
}

void CarController::Describe(Schema<CarController>& s) {
    s.Field("maxSpeed", &CarController::maxSpeed)
        .Field("acceleration", &CarController::acceleration)
        .Field("brakeDeceleration", &CarController::brakeDeceleration)
        .Field("reverseSpeed", &CarController::reverseSpeed)
        .Field("rollingResistance", &CarController::rollingResistance)
        .Field("maxSteerAngle", &CarController::maxSteerAngle)
        .Field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
        .Field("steerSpeed", &CarController::steerSpeed)
        .Field("grip", &CarController::grip)
        .Field("tireFriction", &CarController::tireFriction)
        .Field("wheelBase", &CarController::wheelBase)
        .Field("trackWidth", &CarController::trackWidth)
        .Field("mountHeight", &CarController::mountHeight)
        .Field("wheelRadius", &CarController::wheelRadius)
        .Field("suspensionDistance", &CarController::suspensionDistance)
        .Field("suspensionFrequency", &CarController::suspensionFrequency)
        .Field("suspensionDamping", &CarController::suspensionDamping)
        .Field("wheelLayers", &CarController::wheelLayers)
        .Field("boostAcceleration", &CarController::boostAcceleration)
        .Field("boostSpeed", &CarController::boostSpeed)
        .Field("maxNitrous", &CarController::maxNitrous)
        .Field("nitrousConsumption", &CarController::nitrousConsumption)
        .Field("nitrousRefill", &CarController::nitrousRefill)
        .Field("refillDelay", &CarController::refillDelay)
        .Field("externalController", &CarController::externalController)
        .Field("gasInput", &CarController::gasInput)
        .Field("brakeInput", &CarController::brakeInput)
        .Field("steerInput", &CarController::steerInput)
        .Field("boostInput", &CarController::boostInput)
        .Field("nitrous", &CarController::nitrous)
        .Field("speed", &CarController::speed)
        .Property<float>("steerAngle", [](const CarController& c) { return c.steerAngle; }, nullptr)
        .Property<int>("groundedWheels", [](const CarController& c) { return c.groundedWheels; }, nullptr);
}

void CarController::Awake() {
    hook_ = world().GetSystem<PhysicsWorld>().AddPreSimulateHook([this](float dt) { PhysicsStep(dt); });
}

void CarController::OnDestroy() {
    if (!hook_) return;
    if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->RemovePreSimulateHook(hook_);
    hook_ = 0;
}

// The values stay in force until the next call, so a driver that stops must send zeros.
void CarController::SetExternalInput(float throttle, float steer, float boost) {
    externalThrottle_ = Clamp(throttle, -1.0f, 1.0f);
    externalSteer_ = Clamp(steer, -1.0f, 1.0f);
    externalBoost_ = Clamp01(boost);
}

float CarController::ForwardSpeed() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb ? Dot(rb->velocity(), transform()->forward()) : 0.0f;
}

void CarController::ReadInput(float dt) {
    // A disabled controller on a shown object still gets its physics step: with the inputs at zero
    // the suspension goes on carrying the car and rolling resistance slows it.
    if (!isActiveAndEnabled()) {
        gasInput = brakeInput = steerInput = boostInput = 0.0f;
        return;
    }
    float vertical = 0.0f;
    if (externalController) {
        vertical = externalThrottle_;
        steerInput = externalSteer_;
        boostInput = externalBoost_;
    } else {
        if (CarSettings::ControllerType() == CarControllerType::Mobile) {
            vertical = Input::GetAxisRaw("Vertical");
            // The raw axis can jump from 0 to 1, so the steering is ramped: at a steerSpeed of 5
            // and a 0.02 s step it moves 0.1 a step, ten steps to full lock.
            steerInput = MoveTowards(steerInput, Clamp(Input::GetAxisRaw("Horizontal"), -1.0f, 1.0f), steerSpeed * dt);
        } else {
            vertical = Input::GetAxis("Vertical");
            steerInput = Clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f);
        }
        boostInput = Input::GetKey(boostKey) ? 1.0f : 0.0f;
    }
    // One axis feeds both pedals, so gas and brake are never pressed together: -0.4 gives gas 0
    // and brake 0.4.
    gasInput = Clamp01(vertical);
    brakeInput = Clamp01(-vertical);
}

void CarController::PhysicsStep(float dt) {
    // The tire forces below divide by dt, so a step of no length must stop here.
    if (!gameObject()->activeInHierarchy() || dt <= 0.0f) return;
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    ReadInput(dt);

    Transform* t = transform();
    const Vector3 up = t->up(), fwd = t->forward();
    const Vector3 v = rb->velocity();
    speed = Magnitude(v) * kKmh;
    const float vFwd = Dot(v, fwd);

    const bool boost = boosting();
    if (boost) nitrous = std::max(0.0f, nitrous - nitrousConsumption * dt);
    // Holding boost on an empty tank refills nothing: the tank would flicker in and out.
    if (boostInput > 0.4f) {
        sinceBoost_ = 0.0f;
    } else {
        sinceBoost_ += dt;
        if (sinceBoost_ >= refillDelay) nitrous = std::min(maxNitrous, nitrous + nitrousRefill * dt);
    }
    // Input, speed and nitrous are already up to date here; a kinematic body only skips the wheels
    // and forces.
    if (rb->isKinematic) {
        groundedWheels = 0;
        return;
    }

    // What the whole car is asked to do this step, as accelerations along its heading.
    const bool boosted = boost && gasInput > 0.1f;
    // In m/s, like vFwd. The floor of 1 km/h keeps the division by top below from failing when
    // maxSpeed is zero.
    const float top = std::max(1.0f, maxSpeed + (boosted ? boostSpeed : 0.0f)) / kKmh;
    // The brake pedal doubles as reverse: it slows the car while it rolls forward at 0.5 m/s or
    // more, and drives it backwards below that.
    const bool reversing = brakeInput > 0.05f && gasInput <= 0.05f && vFwd < 0.5f;
    float drive = 0.0f;
    // The pull fades in a straight line with speed: half the acceleration at half of top, none at
    // top or beyond. Rolling backwards counts as speed 0, so the pull is then full.
    if (gasInput > 0.0f)
        drive = gasInput * (acceleration + (boosted ? boostAcceleration : 0.0f)) * std::max(0.0f, 1.0f - std::max(vFwd, 0.0f) / top);
    else if (reversing)
        drive = -brakeInput * acceleration * 0.6f *
                std::max(0.0f, 1.0f - std::max(-vFwd, 0.0f) / std::max(0.1f, reverseSpeed / kKmh));
    const float brake = (!reversing && brakeInput > 0.0f) ? brakeInput * brakeDeceleration : 0.0f;
    const float rolling = (gasInput <= 0.0f && !reversing) ? rollingResistance : 0.0f;
    // Lock narrows as speed rises, both speeds being in km/h: with 30 degrees at rest and 10 at
    // maxSpeed, half of maxSpeed allows 20.
    const float steerDeg = steerInput * Lerp(maxSteerAngle, highSpeedSteerAngle, speed / std::max(1.0f, maxSpeed));
    steerAngle = steerDeg;
    const Quaternion steer = AngleAxis(steerDeg, up);

    const float mass = std::max(rb->mass, 1e-3f);
    const float quarter = mass * 0.25f;
    const float omega = kTwoPi * std::max(0.1f, suspensionFrequency);
    // Stiffness is derived from the wanted bounce frequency and a quarter of the mass, so changing
    // the mass keeps the same ride. A 1200 kg car at 1.5 Hz gets about 26650 N/m per wheel. In c,
    // a suspensionDamping of 1 is critical damping: the spring settles without bouncing.
    const float k = quarter * omega * omega;
    const float c = 2.0f * std::max(0.0f, suspensionDamping) * std::sqrt(k * quarter);
    const float reach = std::max(0.01f, suspensionDistance + wheelRadius);

    PhysicsWorld& pw = world().GetSystem<PhysicsWorld>();
    Vector3 origins[4];
    RaycastHit hits[4];
    bool grounded[4];
    for (int i = 0; i < 4; ++i) {
        // Order: front left, front right, rear left, rear right. The force loop relies on it,
        // steering only wheels with i below 2.
        Vector3 local((i % 2 == 0 ? -0.5f : 0.5f) * trackWidth, mountHeight, (i < 2 ? 0.5f : -0.5f) * wheelBase);
        origins[i] = t->TransformPoint(local);
    }
    // The four wheel rays start close together: the road around them is looked up once.
    groundedWheels = pw.Raycasts(origins, 4, -up, hits, grounded, reach, wheelLayers, QueryTriggerInteraction::Ignore, rb);
    const float rest = std::max(0.0f, suspensionDistance);
    // How far the wheel hangs below its mount: a hit at 0.55 with a radius of 0.35 gives 0.2. A
    // wheel in the air hangs at full travel.
    for (int i = 0; i < 4; ++i) wheelDrop[i] = grounded[i] ? Clamp(hits[i].distance - wheelRadius, 0.0f, rest) : rest;
    if (groundedWheels == 0) return;

    const Vector3 com = rb->worldCenterOfMass();
    // Split over the wheels that touch, so their shares still add up to the whole mass: 1200 kg on
    // three wheels is 400 each.
    const float share = mass / static_cast<float>(groundedWheels);
    // The forces only queue until the step: the body's velocities stay as read here, and the
    // wheels' pushes go to it together, in the order they were worked out.
    const Vector3 w = rb->angularVelocity();
    auto pointVelocity = [&](Vector3 p) { return v + Cross(w, p - com); };
    // Two entries per wheel, suspension then tire, hence eight.
    Vector3 pushes[8], points[8];
    int pushed = 0;
    for (int i = 0; i < 4; ++i) {
        if (!grounded[i]) continue;
        const RaycastHit& hit = hits[i];
        const Vector3 origin = origins[i];
        float compression = reach - hit.distance;
        float closing = -Dot(pointVelocity(origin), up);
        // closing is positive while the body sinks, so the damper adds to the spring then and
        // eases it on the rebound. The floor at zero keeps a fast rebound from pulling the car
        // down to the road.
        float load = std::max(0.0f, k * compression + c * closing);
        pushes[pushed] = up * load;
        points[pushed++] = origin;

        Vector3 n = hit.normal;
        Vector3 heading = i < 2 ? steer * fwd : fwd;
        // The heading is flattened onto the road surface, so drive and brake follow a slope
        // instead of pushing into it or off it.
        Vector3 along = Normalized(heading - n * Dot(heading, n));
        Vector3 side = Cross(n, along);
        // Tire forces act level with the centre of mass: they steer the car without
        // rolling it over, as an arcade racer should.
        Vector3 at = hit.point + up * Dot(com - hit.point, up);
        Vector3 pv = pointVelocity(at);
        float slip = Dot(pv, side);
        float rollSpeed = Dot(pv, along);
        // The force that would cancel this wheel's share of the sideways slide within one step,
        // scaled by grip: 2 m/s on 300 kg at 0.02 s is 30000 N at full grip.
        float fSide = -slip * share / dt * Clamp01(grip);
        float fAlong = drive * share;
        float resist = (brake + rolling) * share;
        float stopAll = std::fabs(rollSpeed) * share / dt;  // never pushes it backwards
        if (rollSpeed > 0.0f)
            fAlong -= std::min(resist, stopAll);
        else if (rollSpeed < 0.0f)
            fAlong += std::min(resist, stopAll);
        Vector3 f = side * fSide + along * fAlong;
        float limit = std::max(0.0f, tireFriction) * load;
        float mag = Magnitude(f);
        // Side and along forces draw on one friction budget set by the wheel's load. Scaling the
        // sum keeps its direction: 5000 N against a limit of 3000 is multiplied by 0.6, so hard
        // braking leaves less for cornering.
        if (mag > limit && mag > 0.0f) f *= limit / mag;
        pushes[pushed] = f;
        points[pushed++] = at;
    }
    rb->AddForcesAtPositions(pushes, points, pushed);
}

}  // namespace zk
