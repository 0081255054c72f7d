/*
 * Moves a flyer from inputs that add up between steps: the yaw and pitch calls sum into
 * flyingDirection, and an enabled step reads the sum and then clears it. With input, the step
 * turns the body, builds speed and remembers the world direction; without it, the step levels the
 * body and coasts along that remembered direction. The component gathers and checks the nodes,
 * then steps in LateUpdate inside the ground guard, which can still correct the position.
 */
#include "flight/models/humanoid_aircraft_flying_system.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/op_numbers.h"

namespace zk {
namespace flight {

namespace {
constexpr float kReferenceReach = 10000.0f;
// Tested per axis on the raw sum, before it is normalised: 0.005 on both axes counts as no input,
// while 0.02 on one already gives full tilt.
constexpr float kInputDeadZone = 0.01f;
}  // namespace

void TakeOff(HumanoidAircraftFlight& s) { s.inAir = true; }
void Land(HumanoidAircraftFlight& s) { s.inAir = false; }
void AddYawInput(HumanoidAircraftFlight& s, float value) { s.flyingDirection.x += value; }
void AddPitchInput(HumanoidAircraftFlight& s, float value) { s.flyingDirection.y += value; }

void Step(HumanoidAircraftFlight& s, const CameraRelativeRig& rig, float dt) {
    if (!s.enabledFlyingLogic) return;
    Transform& root = *rig.root;
    Transform& roll = *rig.roll;
    Transform& mesh = *rig.mesh;

    UpdatePowerFactor(s, s.boosting, s.inAir, dt);
    UpdateWeightFactor(s);

    float v = s.currentFlyingSpeed;
    if (std::fabs(s.flyingDirection.x) > kInputDeadZone || std::fabs(s.flyingDirection.y) > kInputDeadZone) {
        // Only the direction of the inputs gathered this frame counts, not how many came.
        const Vector2 d = DirectionOrZero(s.flyingDirection);
        // At the defaults a sideways input of (1, 0) banks to -25 degrees; a diagonal one splits
        // into about 17.7 degrees each of bank and pitch.
        s.targetMeshLocalRotationZ = -(d.x * s.maximumMeshRollAngle);
        if (s.freezeMeshRotationX) {
            s.targetMeshLocalRotationX = 0.0f;
        } else {
            // With the camera facing the flyer, forward input pitches the body the other way.
            bool facingCamera = SeamDeltaAngle(rig.springArm->eulerAngles().y, mesh.eulerAngles().y) >= 90.0f;
            s.targetMeshLocalRotationX = s.maximumMeshPitchAngle * d.y * (facingCamera ? -1.0f : 1.0f);
        }
        // The heading target follows the camera only while there is input, so this step does not
        // turn a coasting flyer when the view swings round it.
        s.targetMeshLocalRotationY = rig.springArm->eulerAngles().y;

        Vector3 e = roll.localEulerAngles();
        EaseLocal(roll, Euler(0.0f, s.targetMeshLocalRotationY, e.z), s.meshYawTurningSmoothingFactor * dt);
        // Reading the angles again keeps the yaw just eased; the old e.y would make the roll ease
        // undo part of the turn.
        e = roll.localEulerAngles();
        EaseLocal(roll, Euler(0.0f, e.y, s.targetMeshLocalRotationZ), s.meshRollTurningSmoothingFactor * dt);
        EaseLocal(mesh, Euler(s.targetMeshLocalRotationX, 0.0f, 0.0f), s.meshPitchTurningSmoothingFactor * dt);

        // Placed in the spring arm's space, the node carries the camera's pitch into the direction
        // read below: in hover mode, forward input with the view 30 degrees down gives a y of
        // about -0.5.
        rig.springArmReference->SetLocalPosition({d.x * kReferenceReach, 0.0f, d.y * kReferenceReach});

        // After a boost, speed above cruise falls by 0.24 per 0.02 s step at the defaults. The
        // last one may land just under 30, and the clamp then brings it back up.
        if (s.boosting)
            v = Clamp(v + s.boostAcceleration * dt, 0.0f, s.maximumFlyingSpeed);
        else if (v > s.normalFlyingSpeed)
            v -= s.boostAcceleration * dt;
        else
            v = Clamp(v + s.boostAcceleration * dt, 0.0f, s.normalFlyingSpeed);

        // Outside hover mode the flyer stays level and leaves height to thrust and gravity.
        Vector3 toward = rig.springArmReference->position() - root.position();
        // Zeroing y before normalising keeps the horizontal direction at full length however steep
        // the view is.
        if (!s.hoverMode) toward.y = 0.0f;
        const Vector3 direction = DirectionOrZero(toward);
        s.currentFlyingSpeed = v;
        s.flyingVelocity = direction * v;
        s.flyingSpeed = v * s.powerFactor * s.weightFactor;
        root.SetPosition(root.position() + s.flyingVelocity * dt);
        // The coasting branch has no input to derive a direction from, so it flies on along this
        // one.
        s.backupFlyingDirection = direction;
    } else {
        // The present yaw is the target, so the bank is levelled while the heading stays.
        const float yaw = roll.localEulerAngles().y;
        EaseLocal(roll, Euler(0.0f, yaw, 0.0f), s.meshRollTurningRecoverySmoothingFactor * dt);
        EaseLocal(mesh, IdentityRotation(), s.meshPitchTurningRecoverySmoothingFactor * dt);
        // Bounded by the maximum, not by cruise, so a boosted 45 coasts down evenly and reaches 0
        // after 2.25 seconds at 20 per second.
        v = Clamp(v - s.slowDownAcceleration * dt, 0.0f, s.maximumFlyingSpeed);
        s.currentFlyingSpeed = v;
        // Before the first input the remembered direction is zero, so the flyer stays put.
        s.flyingVelocity = s.backupFlyingDirection * v;
        s.flyingSpeed = v * s.powerFactor * s.weightFactor;
        root.SetPosition(root.position() + s.flyingVelocity * dt);
    }
    // Without this reset the sums would carry over, and a released stick would keep the flyer
    // going.
    s.flyingDirection = Vector2(0.0f);
}

}  // namespace flight

void HumanoidAircraftFlyingSystem::Describe(Schema<HumanoidAircraftFlyingSystem>& s) {
    using C = HumanoidAircraftFlyingSystem;
    s.Field("rootTransform", &C::rootTransform)
        .Field("springArmTransform", &C::springArmTransform)
        .Field("springArmLocalReferenceTransform", &C::springArmLocalReferenceTransform)
        .Field("rollRootTransform", &C::rollRootTransform)
        .Field("meshRootTransform", &C::meshRootTransform);
    // HumanoidAircraftFlight's fields with its power and weight blocks, in the scenes' order.
    s.Field("freezeMeshRotationX", Own<C>(&C::freezeMeshRotationX))
        .Field("normalFlyingSpeed", Own<C>(&C::normalFlyingSpeed))
        .Field("maximumFlyingSpeed", Own<C>(&C::maximumFlyingSpeed))
        .Field("boostAcceleration", Own<C>(&C::boostAcceleration))
        .Field("slowDownAcceleration", Own<C>(&C::slowDownAcceleration))
        .Field("hoverMode", Own<C>(&C::hoverMode))
        .Field("meshYawTurningSmoothingFactor", Own<C>(&C::meshYawTurningSmoothingFactor))
        .Field("maximumMeshPitchAngle", Own<C>(&C::maximumMeshPitchAngle))
        .Field("meshPitchTurningSmoothingFactor", Own<C>(&C::meshPitchTurningSmoothingFactor))
        .Field("meshPitchTurningRecoverySmoothingFactor", Own<C>(&C::meshPitchTurningRecoverySmoothingFactor))
        .Field("maximumMeshRollAngle", Own<C>(&C::maximumMeshRollAngle))
        .Field("meshRollTurningSmoothingFactor", Own<C>(&C::meshRollTurningSmoothingFactor))
        .Field("meshRollTurningRecoverySmoothingFactor", Own<C>(&C::meshRollTurningRecoverySmoothingFactor));
    flight::PowerSupply::DescribeTuning(s);
    flight::CarriedWeight::DescribeTuning(s);
    s.Field("enabledFlyingLogic", Own<C>(&C::enabledFlyingLogic))
        .Field("inAir", Own<C>(&C::inAir))
        .Field("boosting", Own<C>(&C::boosting))
        .Field("flyingDirection", Own<C>(&C::flyingDirection))
        .Field("flyingSpeed", Own<C>(&C::flyingSpeed))
        .Field("flyingVelocity", Own<C>(&C::flyingVelocity))
        .Field("powerPercentage", Own<C>(&C::powerPercentage))
        .Field("weightPercentage", Own<C>(&C::weightPercentage))
        .Field("currentFlyingSpeed", Own<C>(&C::currentFlyingSpeed))
        .Field("backupFlyingDirection", Own<C>(&C::backupFlyingDirection))
        .Field("targetMeshLocalRotationX", Own<C>(&C::targetMeshLocalRotationX))
        .Field("targetMeshLocalRotationY", Own<C>(&C::targetMeshLocalRotationY))
        .Field("targetMeshLocalRotationZ", Own<C>(&C::targetMeshLocalRotationZ))
        .Field("powerFactor", Own<C>(&C::powerFactor))
        .Field("weightFactor", Own<C>(&C::weightFactor));
    // DeltaAngle needs two angles, so it takes one string argument and a handler instead of a
    // direct method pointer.
    s.Op("TakeOff", &C::TakeOff)
        .Op("Land", &C::Land)
        .Op("AddYawInput", &C::AddYawInput)
        .Op("AddPitchInput", &C::AddPitchInput)
        .Op("AddWeight", &C::AddWeight)
        .Op("DeltaAngle", ArgKind::String, &DeltaAngleOp<C>);
}

void HumanoidAircraftFlyingSystem::LateUpdate() {
    ground_.Guard(*this, rootTransform.get(), [this] {
        // Leaving here, before the node check, keeps a switched-off flyer from being checked for
        // nodes it does not need; the guard still runs after the lambda returns.
        if (!enabledFlyingLogic) return;
        flight::CameraRelativeRig rig;
        rig.root = rootTransform.get();
        rig.roll = rollRootTransform.get();
        rig.mesh = meshRootTransform.get();
        rig.springArm = springArmTransform.get();
        rig.springArmReference = springArmLocalReferenceTransform.get();
        if (flight::NodesPresent(*this, "HumanoidAircraftFlyingSystem",
                                 {{"rootTransform", rig.root},
                                  {"rollRootTransform", rig.roll},
                                  {"meshRootTransform", rig.mesh},
                                  {"springArmTransform", rig.springArm},
                                  {"springArmLocalReferenceTransform", rig.springArmReference}},
                                 warned_))
            flight::Step(*this, rig, Time::deltaTime);
    });
}

}  // namespace zk
