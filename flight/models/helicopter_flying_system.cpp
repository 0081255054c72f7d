/*
 * Turns rotorcraft input into motion: the input calls only store targets, flags and a travel
 * direction, and Step reads them to ease the rotations and move the root. Horizontal and vertical
 * motion keep separate speeds and flags, and each stays in its last mode until another call
 * changes it. The component methods fetch the nodes and pass them on only when NodesPresent
 * accepts them, since the free functions dereference them unchecked.
 */
#include "flight/models/helicopter_flying_system.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace zk {
namespace flight {

namespace {
// How far ahead of the spring arm the reference node is put to read a stick direction off.
constexpr float kReferenceReach = 10000.0f;

// Degrees between the way the craft travels and the way its body faces, seen from above.
float TravelToHeadingAngle(Vector3 travel, Vector3 bodyForward) {
    Vector3 a(travel.x, 0.0f, travel.z), b(bodyForward.x, 0.0f, bodyForward.z);
    float lengths = glm::length(a) * glm::length(b);
    // Before the first stick input the travel direction is zero; the angle then reads 0, as if
    // flying straight ahead, instead of dividing by zero.
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The angle
    // has no side: 90 means travel to the left or to the right.
    return std::acos(Clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * kRad2Deg;
}

float StepVertical(const HelicopterFlight& s, float v, float dt) {
    const float a = s.verticalBoostAcceleration * dt;
    const float normal = s.normalVerticalFlyingSpeed, maximum = s.maximumVerticalFlyingSpeed;
    // The lower bound of 0 ends any sinking at once: at -10 the first ascending frame gives 0.
    if (s.verticalMoving && s.ascending) {
        if (s.boosting) return Clamp(v + a, 0.0f, maximum);
        // Speed left over from a boost is walked down, not clamped, so it does not jump. With the
        // defaults and dt 0.02 a step is 0.5: 20.3 becomes 19.8, and the next frame's clamp stops
        // at 20.
        if (v > normal) return v - a;
        return Clamp(v + a, 0.0f, normal);
    }
    // A boosted descent works through a remaining climb step by step, 30 to 29.5, while an
    // unboosted one first cuts it to the normal speed.
    if (s.verticalMoving) {
        if (s.boosting) return Clamp(v - a, -maximum, maximum);
        if (v < -normal) return v + a;
        return Clamp(v - a, -normal, normal);
    }
    return Clamp(MoveTowards(v, 0.0f, a), -maximum, maximum);  // slowing to a halt
}
}  // namespace

void TakeOff(HelicopterFlight& s) { s.inAir = true; }
void Land(HelicopterFlight& s) { s.inAir = false; }

void AddYawInput(HelicopterFlight& s, float value, float dt) {
    s.targetMeshLocalRotationY += s.meshYawTurningSpeed * value * dt;
}

void StopYawInput(HelicopterFlight& s) { s.horizontalMoving = false; }

// Travel stays on until StopYawInput clears the flag, so one call keeps the craft moving along
// this direction even if the camera turns later.
void AddHorizontalInput(HelicopterFlight& s, const CameraRelativeRig& rig, Vector2 direction) {
    s.horizontalMoving = true;
    const Vector2 d = DirectionOrZero(direction);
    const float delta = SeamDeltaAngle(rig.springArm->eulerAngles().y, rig.mesh->eulerAngles().y);
    // The body tilts toward the way it travels: forward input lowers the nose, right input the
    // right side, whether the camera looks along the body or back at its front.
    if (delta < 90.0f) {
        s.targetMeshLocalRotationZ = -(d.x * s.maximumMeshRollAngle);
        s.targetMeshLocalRotationX = d.y * s.maximumMeshPitchAngle;
    } else {
        s.targetMeshLocalRotationZ = d.x * s.maximumMeshRollAngle;
        s.targetMeshLocalRotationX = -(d.y * s.maximumMeshPitchAngle);
    }
    // The node must be moved before its world position is read. The long reach makes the gap
    // between arm and root negligible: 5 units sideways bend the direction by about 0.03 degrees.
    rig.springArmReference->SetLocalPosition({d.x * kReferenceReach, 0.0f, d.y * kReferenceReach});
    Vector3 toward = rig.springArmReference->position() - rig.root->position();
    // Flattening comes before normalizing, so a tilted camera does not shorten the horizontal
    // direction.
    toward.y = 0.0f;
    s.flyingDirection = DirectionOrZero(toward);
}

// Only the direction counts, not the strength. Values up to 0.01, zero included, mean descent, so
// letting go has to be reported through VerticalSlowDown.
void AddVerticalInput(HelicopterFlight& s, float value) {
    s.verticalMoving = true;
    s.verticalSlowingDown = false;
    s.ascending = value > 0.01f;
}

void VerticalSlowDown(HelicopterFlight& s) {
    s.verticalMoving = false;
    s.verticalSlowingDown = true;
}

void Step(HelicopterFlight& s, const FlightRig& rig, float dt) {
    if (!s.enabledFlyingLogic) return;
    Transform& root = *rig.root;
    Transform& roll = *rig.roll;
    Transform& mesh = *rig.mesh;

    Vector3 e = roll.localEulerAngles();
    EaseLocal(roll, Euler(0.0f, s.targetMeshLocalRotationY, e.z), s.meshYawTurningSmoothingFactor * dt);

    // The curve is read from 0 for nose-first travel through 0.5 for sideways to 1 for tail-first.
    s.angleFactor = s.speedTailRotorAngleRatioAnimationCurve.Evaluate(
        TravelToHeadingAngle(s.flyingDirection, mesh.forward()) / 180.0f);
    if (!s.calculatePowerConsumption)
        s.powerFactor = 1.0f;
    else if (s.inAir)  // parked on the ground, the craft keeps its power
        DrainPower(s, dt);
    UpdateWeightFactor(s);

    // Read again after the yaw easing above, so that easing the bank keeps the yaw just reached.
    const float yaw = roll.localEulerAngles().y;
    float v = s.currentHorizontalFlyingSpeed;
    if (s.horizontalMoving) {
        EaseLocal(roll, Euler(0.0f, yaw, s.targetMeshLocalRotationZ), s.meshRollTurningSmoothingFactor * dt);
        EaseLocal(mesh, Euler(s.targetMeshLocalRotationX, 0.0f, 0.0f), s.meshPitchTurningSmoothingFactor * dt);
        if (s.boosting)
            v = Clamp(v + s.horizontalBoostAcceleration * dt, 0.0f, s.maximumHorizontalFlyingSpeed);
        else if (v > s.normalHorizontalFlyingSpeed)
            v -= s.horizontalBoostAcceleration * dt;
        else
            v = Clamp(v + s.horizontalBoostAcceleration * dt, 0.0f, s.normalHorizontalFlyingSpeed);
    } else {
        EaseLocal(roll, Euler(0.0f, yaw, 0.0f), s.meshRollTurningRecoverySmoothingFactor * dt);
        EaseLocal(mesh, IdentityRotation(), s.meshPitchTurningRecoverySmoothingFactor * dt);
        // A boosted speed drops to cruise at once when the stick is let go.
        v = Clamp(v - s.horizontalSlowDownAcceleration * dt, 0.0f, s.normalHorizontalFlyingSpeed);
    }
    s.currentHorizontalFlyingSpeed = v;
    // The factors scale a copy, so they do not compound from frame to frame: a stored 60 with an
    // angle factor of 0.5 moves at 30 and stays 60.
    s.horizontalFlyingSpeed = v * s.angleFactor * s.powerFactor * s.weightFactor;
    root.SetPosition(root.position() + s.flyingDirection * s.horizontalFlyingSpeed * dt);

    // Without a vertical input or a slow-down the stored climb rate waits, unused.
    if (!s.verticalMoving && !s.verticalSlowingDown) return;
    // The climb rate is not scaled by power, weight or angle.
    s.currentVerticalFlyingSpeed = StepVertical(s, s.currentVerticalFlyingSpeed, dt);
    Vector3 p = root.position();
    p.y += s.currentVerticalFlyingSpeed * dt;
    root.SetPosition(p);
}

}  // namespace flight

void HelicopterFlyingSystem::AddYawInput(float value) { flight::AddYawInput(*this, value, Time::deltaTime); }

void HelicopterFlyingSystem::AddHorizontalInput(Vector2 direction) {
    flight::CameraRelativeRig rig;
    rig.root = rootTransform.get();
    rig.mesh = meshRootTransform.get();
    rig.springArm = springArmTransform.get();
    rig.springArmReference = springArmLocalReferenceTransform.get();
    if (flight::NodesPresent(*this, "HelicopterFlyingSystem",
                             {{"rootTransform", rig.root},
                              {"meshRootTransform", rig.mesh},
                              {"springArmTransform", rig.springArm},
                              {"springArmLocalReferenceTransform", rig.springArmReference}},
                             warned_))
        flight::AddHorizontalInput(*this, rig, direction);
}

void HelicopterFlyingSystem::Update() {
    if (!enabledFlyingLogic) return;
    flight::FlightRig rig{rootTransform.get(), rollRootTransform.get(), meshRootTransform.get()};
    if (flight::NodesPresent(*this, "HelicopterFlyingSystem",
                             {{"rootTransform", rig.root}, {"rollRootTransform", rig.roll}, {"meshRootTransform", rig.mesh}},
                             warned_))
        flight::Step(*this, rig, Time::deltaTime);
}

}  // namespace zk
