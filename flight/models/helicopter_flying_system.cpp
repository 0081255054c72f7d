/*
 * Moves a rotorcraft by writing to its nodes directly. Input calls record targets and flags in the
 * HelicopterFlight state, and the step in LateUpdate turns them into rotation and movement. The
 * free functions hold the flight rules and expect non-null nodes; the component methods fetch and
 * check the nodes first. Input latches: a direction or climb keeps acting until StopYawInput or
 * VerticalSlowDown ends it. The step runs inside the ground guard, which can then correct the
 * position it reached.
 */
#include "flight/models/helicopter_flying_system.h"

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
// How far ahead of the spring arm the reference node is put to read a stick direction off.
constexpr float kReferenceReach = 10000.0f;

// Degrees between the way the craft travels and the way its body faces, seen from above.
float TravelToHeadingAngle(Vector3 travel, Vector3 bodyForward) {
    Vector3 a(travel.x, 0.0f, travel.z), b(bodyForward.x, 0.0f, bodyForward.z);
    float lengths = glm::length(a) * glm::length(b);
    // With no travel yet, or a body pointing straight up, there is no flat heading to compare; 0
    // avoids the division by zero.
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN. Travel
    // along +z with the body facing +x gives 90 degrees.
    return std::acos(Clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * kRad2Deg;
}

// Returns the next climb rate; at the defaults a is 25 * 0.02 = 0.5 for a 0.02 s step. Ascending
// clamps at 0 from below, so a sink of -10 becomes 0 in one step, while descending lets a climb of
// 10 run down through 9.5.
float StepVertical(const HelicopterFlight& s, float v, float dt) {
    const float a = s.verticalBoostAcceleration * dt;
    const float normal = s.normalVerticalFlyingSpeed, maximum = s.maximumVerticalFlyingSpeed;
    if (s.verticalMoving && s.ascending) {
        if (s.boosting) return Clamp(v + a, 0.0f, maximum);
        // With boost released in a climb, the excess bleeds off instead of being cut by the clamp
        // below: 20.2 goes to 19.7, and the next step settles at 20.
        if (v > normal) return v - a;
        return Clamp(v + a, 0.0f, normal);
    }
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
    // Scaling by dt gives a held input a steady rate: value 1 adds 60 * 0.02 = 1.2 degrees in a
    // 0.02 s frame. The body turns later, when Step eases it toward this target.
    s.targetMeshLocalRotationY += s.meshYawTurningSpeed * value * dt;
}

// flyingDirection is kept, so Step lets the craft coast along its last course while it slows and
// levels out.
void StopYawInput(HelicopterFlight& s) { s.horizontalMoving = false; }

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
    // Placed in the spring arm's space, the node's world position turns the stick into a world
    // direction. The long reach makes the gap between arm and root negligible: 10 units sideways
    // bend the result by about 0.06 degrees.
    rig.springArmReference->SetLocalPosition({d.x * kReferenceReach, 0.0f, d.y * kReferenceReach});
    Vector3 toward = rig.springArmReference->position() - rig.root->position();
    // Flattening before normalising keeps the horizontal direction at full length under a steep
    // camera and leaves height to StepVertical.
    toward.y = 0.0f;
    s.flyingDirection = DirectionOrZero(toward);
}

void AddVerticalInput(HelicopterFlight& s, float value) {
    s.verticalMoving = true;
    s.verticalSlowingDown = false;
    // The size of the value is not kept. Anything up to 0.01, zero included, means descend, so a
    // stop has to come through VerticalSlowDown.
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

    // The current z is passed back as the target, so this ease turns the heading without
    // disturbing the bank, which has its own factor below.
    Vector3 e = roll.localEulerAngles();
    EaseLocal(roll, Euler(0.0f, s.targetMeshLocalRotationY, e.z), s.meshYawTurningSmoothingFactor * dt);

    // The angle of 0 to 180 degrees becomes 0 to 1 for the curve, so flying exactly sideways reads
    // it at 0.5.
    s.angleFactor = s.speedTailRotorAngleRatioAnimationCurve.Evaluate(
        TravelToHeadingAngle(s.flyingDirection, mesh.forward()) / 180.0f);
    UpdatePowerFactor(s, s.boosting, s.inAir, dt);
    UpdateWeightFactor(s);

    // Read again after the yaw ease: with the earlier yaw as target, the roll eases below would
    // pull the heading back.
    const float yaw = roll.localEulerAngles().y;
    float v = s.currentHorizontalFlyingSpeed;
    if (s.horizontalMoving) {
        EaseLocal(roll, Euler(0.0f, yaw, s.targetMeshLocalRotationZ), s.meshRollTurningSmoothingFactor * dt);
        EaseLocal(mesh, Euler(s.targetMeshLocalRotationX, 0.0f, 0.0f), s.meshPitchTurningSmoothingFactor * dt);
        // With the stick held and boost released, speed above cruise falls gradually: at the
        // defaults 90 takes about 1.2 seconds to return to 60.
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
    // The unscaled speed carries over; storing the scaled one would apply the factors again every
    // frame. At 60 with an angle factor of 0.5 and the others at 1, the craft moves at 30.
    s.currentHorizontalFlyingSpeed = v;
    s.horizontalFlyingSpeed = v * s.angleFactor * s.powerFactor * s.weightFactor;
    root.SetPosition(root.position() + s.flyingDirection * s.horizontalFlyingSpeed * dt);

    // Without a vertical input or a slow-down the stored climb rate waits, unused.
    if (!s.verticalMoving && !s.verticalSlowingDown) return;
    s.currentVerticalFlyingSpeed = StepVertical(s, s.currentVerticalFlyingSpeed, dt);
    Vector3 p = root.position();
    p.y += s.currentVerticalFlyingSpeed * dt;
    root.SetPosition(p);
}

}  // namespace flight

void HelicopterFlyingSystem::Describe(Schema<HelicopterFlyingSystem>& s) {
    using C = HelicopterFlyingSystem;
    // These references belong to the component itself. The fields further down are inherited, so
    // &C::name has a pointer type of the base struct and goes through Own<C>.
    s.Field("rootTransform", &C::rootTransform)
        .Field("springArmTransform", &C::springArmTransform)
        .Field("springArmLocalReferenceTransform", &C::springArmLocalReferenceTransform)
        .Field("rollRootTransform", &C::rollRootTransform)
        .Field("meshRootTransform", &C::meshRootTransform);
    // HelicopterFlight's fields with its power and weight blocks, in the scenes' order.
    s.Field("meshYawTurningSpeed", Own<C>(&C::meshYawTurningSpeed))
        .Field("meshYawTurningSmoothingFactor", Own<C>(&C::meshYawTurningSmoothingFactor))
        .Field("normalHorizontalFlyingSpeed", Own<C>(&C::normalHorizontalFlyingSpeed))
        .Field("maximumHorizontalFlyingSpeed", Own<C>(&C::maximumHorizontalFlyingSpeed))
        .Field("horizontalBoostAcceleration", Own<C>(&C::horizontalBoostAcceleration))
        .Field("horizontalSlowDownAcceleration", Own<C>(&C::horizontalSlowDownAcceleration))
        .Field("maximumMeshPitchAngle", Own<C>(&C::maximumMeshPitchAngle))
        .Field("meshPitchTurningSmoothingFactor", Own<C>(&C::meshPitchTurningSmoothingFactor))
        .Field("meshPitchTurningRecoverySmoothingFactor", Own<C>(&C::meshPitchTurningRecoverySmoothingFactor))
        .Field("maximumMeshRollAngle", Own<C>(&C::maximumMeshRollAngle))
        .Field("meshRollTurningSmoothingFactor", Own<C>(&C::meshRollTurningSmoothingFactor))
        .Field("meshRollTurningRecoverySmoothingFactor", Own<C>(&C::meshRollTurningRecoverySmoothingFactor))
        .Field("speedTailRotorAngleRatioAnimationCurve", Own<C>(&C::speedTailRotorAngleRatioAnimationCurve))
        .Field("normalVerticalFlyingSpeed", Own<C>(&C::normalVerticalFlyingSpeed))
        .Field("maximumVerticalFlyingSpeed", Own<C>(&C::maximumVerticalFlyingSpeed))
        .Field("verticalBoostAcceleration", Own<C>(&C::verticalBoostAcceleration));
    flight::PowerSupply::DescribeTuning(s);
    flight::CarriedWeight::DescribeTuning(s);
    s.Field("enabledFlyingLogic", Own<C>(&C::enabledFlyingLogic))
        .Field("inAir", Own<C>(&C::inAir))
        .Field("boosting", Own<C>(&C::boosting))
        .Field("flyingDirection", Own<C>(&C::flyingDirection))
        .Field("horizontalFlyingSpeed", Own<C>(&C::horizontalFlyingSpeed))
        .Field("powerPercentage", Own<C>(&C::powerPercentage))
        .Field("weightPercentage", Own<C>(&C::weightPercentage))
        .Field("currentHorizontalFlyingSpeed", Own<C>(&C::currentHorizontalFlyingSpeed))
        .Field("currentVerticalFlyingSpeed", Own<C>(&C::currentVerticalFlyingSpeed))
        .Field("targetMeshLocalRotationX", Own<C>(&C::targetMeshLocalRotationX))
        .Field("targetMeshLocalRotationY", Own<C>(&C::targetMeshLocalRotationY))
        .Field("targetMeshLocalRotationZ", Own<C>(&C::targetMeshLocalRotationZ))
        .Field("verticalMoving", Own<C>(&C::verticalMoving))
        .Field("ascending", Own<C>(&C::ascending))
        .Field("verticalSlowingDown", Own<C>(&C::verticalSlowingDown))
        .Field("horizontalMoving", Own<C>(&C::horizontalMoving))
        .Field("angleFactor", Own<C>(&C::angleFactor))
        .Field("powerFactor", Own<C>(&C::powerFactor))
        .Field("weightFactor", Own<C>(&C::weightFactor));
    s.Op("TakeOff", &C::TakeOff)
        .Op("Land", &C::Land)
        .Op("AddYawInput", &C::AddYawInput)
        .Op("StopYawInput", &C::StopYawInput)
        .Op("AddVerticalInput", &C::AddVerticalInput)
        .Op("VerticalSlowDown", &C::VerticalSlowDown)
        .Op("AddWeight", &C::AddWeight)
        .Op("AddHorizontalInput", ArgKind::String, [](C& c, const Json& arg) {
            // Both numbers arrive in one string argument; when OpNumbers returns false no input is
            // applied and the last direction stays in force.
            float v[2];
            if (OpNumbers(c, "AddHorizontalInput", arg, v, 2, "a direction (sideways, forward)"))
                c.AddHorizontalInput(Vector2(v[0], v[1]));
            return Json();
        })
        .Op("DeltaAngle", ArgKind::String, &DeltaAngleOp<C>);
}

void HelicopterFlyingSystem::AddYawInput(float value) { flight::AddYawInput(*this, value, Time::deltaTime); }

void HelicopterFlyingSystem::AddHorizontalInput(Vector2 direction) {
    // rig.roll is left unset because the free function never reads it; the four nodes it does
    // dereference are checked first.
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

void HelicopterFlyingSystem::LateUpdate() {
    ground_.Guard(*this, rootTransform.get(), [this] {
        // This returns from the lambda alone, so the guard still runs with flight switched off,
        // while the node check is skipped.
        if (!enabledFlyingLogic) return;
        flight::FlightRig rig{rootTransform.get(), rollRootTransform.get(), meshRootTransform.get()};
        if (flight::RigPresent(*this, "HelicopterFlyingSystem", rig, warned_)) flight::Step(*this, rig, Time::deltaTime);
    });
}

}  // namespace zk
