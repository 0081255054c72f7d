/*
 * Moves the flyer from inputs summed between steps: the input calls add to flyingDirection, and
 * Step turns the sum into a direction, applies it and clears it. With input, Step sets new
 * rotation targets, speeds up and remembers the world direction flown; without it, the body levels
 * and the remaining speed is spent along that remembered direction. Both paths share one stored
 * speed, so input can resume in the middle of a coast.
 */
#include "flight/models/humanoid_aircraft_flying_system.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace zk {
namespace flight {

namespace {
constexpr float kReferenceReach = 10000.0f;
// Tested on each axis before normalizing, which would otherwise turn a stray 0.005 into a
// full-strength input.
constexpr float kInputDeadZone = 0.01f;
}  // namespace

void TakeOff(HumanoidAircraftFlight& s) { s.inAir = true; }
void Land(HumanoidAircraftFlight& s) { s.inAir = false; }
// Inputs add up within a frame, so a +1 and a -1 cancel and the flyer coasts.
void AddYawInput(HumanoidAircraftFlight& s, float value) { s.flyingDirection.x += value; }
void AddPitchInput(HumanoidAircraftFlight& s, float value) { s.flyingDirection.y += value; }

void Step(HumanoidAircraftFlight& s, const CameraRelativeRig& rig, float dt) {
    if (!s.enabledFlyingLogic) return;
    Transform& root = *rig.root;
    Transform& roll = *rig.roll;
    Transform& mesh = *rig.mesh;

    if (!s.calculatePowerConsumption)
        s.powerFactor = 1.0f;
    else if (s.inAir)
        DrainPower(s, dt);
    UpdateWeightFactor(s);

    float v = s.currentFlyingSpeed;
    if (std::fabs(s.flyingDirection.x) > kInputDeadZone || std::fabs(s.flyingDirection.y) > kInputDeadZone) {
        // Only the direction of the inputs gathered this frame counts, not how many came.
        const Vector2 d = DirectionOrZero(s.flyingDirection);
        // With the default 25 degrees, full right input gives a bank of -25; right and forward
        // together give d = (0.707, 0.707), so bank and pitch each reach about 17.7.
        s.targetMeshLocalRotationZ = -(d.x * s.maximumMeshRollAngle);
        if (s.freezeMeshRotationX) {
            s.targetMeshLocalRotationX = 0.0f;
        } else {
            // With the camera facing the flyer, forward input pitches the body the other way.
            bool facingCamera = SeamDeltaAngle(rig.springArm->eulerAngles().y, mesh.eulerAngles().y) >= 90.0f;
            s.targetMeshLocalRotationX = s.maximumMeshPitchAngle * d.y * (facingCamera ? -1.0f : 1.0f);
        }
        // Set only while there is input: a coasting flyer keeps its yaw when the camera turns.
        s.targetMeshLocalRotationY = rig.springArm->eulerAngles().y;

        Vector3 e = roll.localEulerAngles();
        EaseLocal(roll, Euler(0.0f, s.targetMeshLocalRotationY, e.z), s.meshYawTurningSmoothingFactor * dt);
        // The angles are read again so that the bank easing keeps the yaw the first easing just
        // reached; the old ones would undo it.
        e = roll.localEulerAngles();
        EaseLocal(roll, Euler(0.0f, e.y, s.targetMeshLocalRotationZ), s.meshRollTurningSmoothingFactor * dt);
        EaseLocal(mesh, Euler(s.targetMeshLocalRotationX, 0.0f, 0.0f), s.meshPitchTurningSmoothingFactor * dt);

        // Must come before the reference position is read below, or the flyer would follow the
        // previous input.
        rig.springArmReference->SetLocalPosition({d.x * kReferenceReach, 0.0f, d.y * kReferenceReach});

        if (s.boosting)
            v = Clamp(v + s.boostAcceleration * dt, 0.0f, s.maximumFlyingSpeed);
        else if (v > s.normalFlyingSpeed)
            v -= s.boostAcceleration * dt;
        else
            v = Clamp(v + s.boostAcceleration * dt, 0.0f, s.normalFlyingSpeed);

        // Outside hover mode the flyer stays level and leaves height to thrust and gravity.
        Vector3 toward = rig.springArmReference->position() - root.position();
        // For an offset of (0, -6000, 8000), hover mode gives (0, -0.6, 0.8) and sinks at 18 when
        // v is 30; otherwise the height is dropped before normalizing and all 30 go forward.
        if (!s.hoverMode) toward.y = 0.0f;
        const Vector3 direction = DirectionOrZero(toward);
        s.currentFlyingSpeed = v;
        s.flyingVelocity = direction * v;
        s.flyingSpeed = v * s.powerFactor * s.weightFactor;
        root.SetPosition(root.position() + s.flyingVelocity * dt);
        s.backupFlyingDirection = direction;
    } else {
        const float yaw = roll.localEulerAngles().y;
        EaseLocal(roll, Euler(0.0f, yaw, 0.0f), s.meshRollTurningRecoverySmoothingFactor * dt);
        EaseLocal(mesh, IdentityRotation(), s.meshPitchTurningRecoverySmoothingFactor * dt);
        // The limit is the maximum, not the normal speed, so a boosted flyer coasts down
        // gradually: from 45 at the default 20 per second it takes 2.25 seconds to stop.
        v = Clamp(v - s.slowDownAcceleration * dt, 0.0f, s.maximumFlyingSpeed);
        s.currentFlyingSpeed = v;
        // The remembered direction starts as zero, so nothing moves before the first input.
        s.flyingVelocity = s.backupFlyingDirection * v;
        s.flyingSpeed = v * s.powerFactor * s.weightFactor;
        root.SetPosition(root.position() + s.flyingVelocity * dt);
    }
    // Cleared on both paths, so inputs below the dead zone cannot add up over several steps into a
    // movement.
    s.flyingDirection = Vector2(0.0f);
}

}  // namespace flight

void HumanoidAircraftFlyingSystem::Update() {
    if (!enabledFlyingLogic) return;
    flight::CameraRelativeRig rig;
    rig.root = rootTransform.get();
    rig.roll = rollRootTransform.get();
    rig.mesh = meshRootTransform.get();
    rig.springArm = springArmTransform.get();
    rig.springArmReference = springArmLocalReferenceTransform.get();
    // The spring arm nodes are required even for coasting, where Step does not read them.
    if (flight::NodesPresent(*this, "HumanoidAircraftFlyingSystem",
                             {{"rootTransform", rig.root},
                              {"rollRootTransform", rig.roll},
                              {"meshRootTransform", rig.mesh},
                              {"springArmTransform", rig.springArm},
                              {"springArmLocalReferenceTransform", rig.springArmReference}},
                             warned_))
        flight::Step(*this, rig, Time::deltaTime);
}

}  // namespace zk
