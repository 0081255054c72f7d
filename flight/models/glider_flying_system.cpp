/*
 * Flies an unpowered glider. Input calls move target angles within limits; while in the air, Step
 * eases the transforms toward them, then moves and turns the root. Forward speed is set at
 * take-off and afterwards changed by the dive logic, which is skipped in rising air. The sink
 * speed carries over between frames and is shared by the dive logic and the sink model. The
 * component supplies frame time and runs Step through the ground guard in LateUpdate.
 */
#include "flight/models/glider_flying_system.h"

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
// Pitch targets stop short of vertical, where the glider's yaw would no longer be defined.
constexpr float kSteepestPitch = 89.995f;

// Dives convert height into speed; afterwards the excess bleeds back to the speed the dive
// began at, faster when climbing. The sink speed a dive left recovers only here.
void DiveLogic(GliderFlight& s, float p, float dt) {
    // Both ends are strict: a pitch exactly at divingStartAngle takes the recovery path below.
    // During a dive the return skips that recovery, so the sink speed gets none of it.
    if (s.divingStartAngle < p && p < kSteepestPitch) {
        // The speed is remembered on the first frame only; storing it each frame would leave no
        // excess to bleed off. A dive from 20 to 35 bleeds back toward 20, but a new dive begun at
        // 30 on the way makes 30 the speed to return to.
        if (!s.diving) {
            s.diving = true;
            s.originalFlyingSpeed = s.currentFlyingSpeed;
        }
        s.currentFlyingSpeed = DiveSpeed(s, s.currentFlyingSpeed, p, dt);
        return;
    }
    s.diving = false;
    // Recovery is strongest in level flight, where the cosine is 1: at the default drag, a 0.02 s
    // frame takes -2 to -1.805 before Step adds its own change. Anything from -0.1 up snaps to
    // zero.
    if (s.verticalSpeed < -0.1f)
        s.verticalSpeed += s.airDrag * CosDeg(p) * dt;
    else
        s.verticalSpeed = 0.0f;
    // Only excess is removed; a speed below the remembered one is not raised.
    if (s.currentFlyingSpeed > s.originalFlyingSpeed) {
        // The bleed may pass the remembered speed by a frame's worth, but a glider never flies
        // backwards.
        s.currentFlyingSpeed = std::max(s.currentFlyingSpeed - AfterDiveDeceleration(s, p) * dt, 0.0f);
    }
}
}  // namespace

// Setting both speeds together starts the flight with no excess, so the dive logic has nothing to
// bleed off until a dive adds some.
void TakeOff(GliderFlight& s, float takeOffSpeed) {
    s.originalFlyingSpeed = s.currentFlyingSpeed = takeOffSpeed;
    s.inAir = true;
}

// With inAir cleared Step returns at once, leaving the speeds and angles as they were.
void Land(GliderFlight& s) { s.inAir = false; }

// This yaw is a lean, not a heading: the root's own turn is derived from it in Step. At the
// default 45 degrees a second, a full input reaches the 15 degree limit in a third of a second.
void AddYawInput(GliderFlight& s, float value, float dt) {
    s.targetMeshLocalRotationY = Clamp(s.targetMeshLocalRotationY + s.meshYawTurningSpeed * value * dt,
                                       -s.maximumMeshYawAngle, s.maximumMeshYawAngle);
}

// Yaw alone springs back on release; the pitch and roll targets hold their last value. The jump to
// zero is smoothed by Step's easing.
void StopYawInput(GliderFlight& s) { s.targetMeshLocalRotationY = 0.0f; }

void AddPitchInput(GliderFlight& s, float value, float dt) {
    s.targetMeshLocalRotationX =
        Clamp(s.targetMeshLocalRotationX + s.meshPitchTurningSpeed * value * dt, -kSteepestPitch, kSteepestPitch);
}

// The input is subtracted, so a positive value banks toward negative angles, as in the flying
// vehicle.
void AddRollInput(GliderFlight& s, float value, float dt) {
    s.targetMeshLocalRotationZ = Clamp(s.targetMeshLocalRotationZ - s.meshRollTurningSpeed * value * dt,
                                       -s.maximumMeshRollAngle, s.maximumMeshRollAngle);
}

// Subtracting from the pitch target raises the nose: with the default 15 degrees, a target of 10
// becomes -5.
void AddAirflowForce(GliderFlight& s, float intensity, float acceleration, float fadeOutAcceleration) {
    EnterAirflow(s, intensity, acceleration, fadeOutAcceleration);
    // Leaving does not lower the nose again: each entry raises it once more.
    s.targetMeshLocalRotationX = Clamp(s.targetMeshLocalRotationX - s.lookUpAngle, -kSteepestPitch, kSteepestPitch);
}

// Lift doesn't end here: with the flag cleared, the next Step takes its other branch, where
// FadeAirflow runs the remainder down.
void EndAirflowForce(GliderFlight& s) { s.inAirflow = false; }

void Step(GliderFlight& s, const FlightRig& rig, float dt) {
    if (!s.enabledFlyingLogic || !s.inAir) return;
    Transform& root = *rig.root;
    Transform& roll = *rig.roll;
    Transform& mesh = *rig.mesh;

    // As yaw and roll share this transform, each ease keeps the other's current angle, and the
    // second read picks up the yaw just eased.
    Vector3 e = roll.localEulerAngles();
    EaseLocal(roll, Euler(0.0f, s.targetMeshLocalRotationY, e.z), s.meshYawTurningSmoothingFactor * dt);
    e = roll.localEulerAngles();
    EaseLocal(roll, Euler(0.0f, e.y, s.targetMeshLocalRotationZ), s.meshRollTurningSmoothingFactor * dt);
    EaseLocal(mesh, Euler(s.targetMeshLocalRotationX, 0.0f, 0.0f), s.meshPitchTurningSmoothingFactor * dt);

    // The dive logic gets the mesh's eased pitch, not the target, so a dive starts when the nose
    // has actually come down far enough. In rising air the dive state and sink speed stand still
    // until the glider leaves it.
    const float p = mesh.localEulerAngles().x;
    if (!s.inAirflow && s.canDive) DiveLogic(s, p, dt);

    // Weight scales only the resulting flyingSpeed. currentFlyingSpeed stays unscaled, so the
    // factor doesn't compound from frame to frame.
    UpdateWeightFactor(s);
    s.flyingSpeed = s.currentFlyingSpeed * s.weightFactor;
    s.flyingVelocity = mesh.forward() * s.flyingSpeed;

    Vector3 target;
    if (s.inAirflow) {
        target = root.position() + (s.flyingVelocity + Vec3::up * RiseInAirflow(s, dt)) * dt;
    } else {
        // Lift falls with the cosine of the pitch: at the default drag it is 9.75 in level flight
        // and 4.875 at 60 degrees, so steeper attitudes sink faster.
        s.verticalAcceleration = s.airDrag * CosDeg(p) - s.g;
        // The speed is advanced first, so the half-acceleration term below is subtracted, not
        // added, to get the distance covered during the frame. From rest with an acceleration of
        // -1 over 0.1 s, the speed becomes -0.1 and the drop is -0.01 + 0.005 = -0.005.
        s.verticalSpeed += s.verticalAcceleration * dt;
        // The sink model only ever lowers the glider.
        float dy = Clamp(s.verticalSpeed * dt - 0.5f * s.verticalAcceleration * dt * dt, -1e8f, 0.0f);
        target = root.position() + s.flyingVelocity * dt + Vector3(0.0f, dy, 0.0f);
        // Lift from the air just left fades beside the sink.
        if (FadeAirflow(s, dt)) target += Vec3::up * s.airflowSpeed * dt;
    }
    root.SetPosition(target);

    // The turn follows the targets, not the eased angles, so the root starts turning before the
    // body has finished leaning. A demand of 45 gives a quarter of turningSpeed, 11.25 degrees a
    // second by default.
    s.totalTurningDegree = TurnDemand(s.targetMeshLocalRotationY, s.targetMeshLocalRotationZ);
    root.Rotate(Vec3::up, s.turningSpeed * Clamp(s.totalTurningDegree / 180.0f, -1.0f, 1.0f) * dt, Space::Self);
}

}  // namespace flight

// Inherited members go through Own<C>, since &C::name on them is a pointer to a base struct's
// member.
void GliderFlyingSystem::Describe(Schema<GliderFlyingSystem>& s) {
    using C = GliderFlyingSystem;
    s.Field("rootTransform", &C::rootTransform)
        .Field("rollRootTransform", &C::rollRootTransform)
        .Field("meshRootTransform", &C::meshRootTransform);
    // GliderFlight's fields with its dive and weight blocks, in the scenes' order.
    s.Field("airDrag", Own<C>(&C::airDrag))
        .Field("turningSpeed", Own<C>(&C::turningSpeed))
        .Field("meshYawTurningSpeed", Own<C>(&C::meshYawTurningSpeed))
        .Field("meshYawTurningSmoothingFactor", Own<C>(&C::meshYawTurningSmoothingFactor))
        .Field("maximumMeshYawAngle", Own<C>(&C::maximumMeshYawAngle))
        .Field("meshPitchTurningSpeed", Own<C>(&C::meshPitchTurningSpeed))
        .Field("meshPitchTurningSmoothingFactor", Own<C>(&C::meshPitchTurningSmoothingFactor))
        .Field("maximumMeshRollAngle", Own<C>(&C::maximumMeshRollAngle))
        .Field("meshRollTurningSpeed", Own<C>(&C::meshRollTurningSpeed))
        .Field("meshRollTurningSmoothingFactor", Own<C>(&C::meshRollTurningSmoothingFactor))
        .Field("lookUpAngle", Own<C>(&C::lookUpAngle));
    flight::DiveTuning::DescribeTuning(s);
    flight::CarriedWeight::DescribeTuning(s);
    s.Field("enabledFlyingLogic", Own<C>(&C::enabledFlyingLogic))
        .Field("inAir", Own<C>(&C::inAir))
        .Field("inAirflow", Own<C>(&C::inAirflow))
        .Field("originalFlyingSpeed", Own<C>(&C::originalFlyingSpeed))
        .Field("flyingSpeed", Own<C>(&C::flyingSpeed))
        .Field("flyingVelocity", Own<C>(&C::flyingVelocity))
        .Field("diving", Own<C>(&C::diving))
        .Field("weightPercentage", Own<C>(&C::weightPercentage))
        .Field("currentFlyingSpeed", Own<C>(&C::currentFlyingSpeed))
        .Field("targetMeshLocalRotationX", Own<C>(&C::targetMeshLocalRotationX))
        .Field("targetMeshLocalRotationY", Own<C>(&C::targetMeshLocalRotationY))
        .Field("targetMeshLocalRotationZ", Own<C>(&C::targetMeshLocalRotationZ))
        .Field("totalTurningDegree", Own<C>(&C::totalTurningDegree))
        .Field("verticalAcceleration", Own<C>(&C::verticalAcceleration))
        .Field("verticalSpeed", Own<C>(&C::verticalSpeed));
    // The airflow state is registered between verticalSpeed and weightFactor to keep the scenes'
    // order.
    flight::AirflowLift::DescribeState(s);
    s.Field("weightFactor", Own<C>(&C::weightFactor));
    // AddAirflowForce takes three numbers, so it is registered with a string argument and goes
    // through AirflowForceOp instead of being bound directly.
    s.Op("TakeOff", &C::TakeOff)
        .Op("Land", &C::Land)
        .Op("AddYawInput", &C::AddYawInput)
        .Op("StopYawInput", &C::StopYawInput)
        .Op("AddPitchInput", &C::AddPitchInput)
        .Op("AddRollInput", &C::AddRollInput)
        .Op("EndAirflowForce", &C::EndAirflowForce)
        .Op("AddWeight", &C::AddWeight)
        .Op("AddAirflowForce", ArgKind::String, &AirflowForceOp<C>);
}

void GliderFlyingSystem::AddYawInput(float value) { flight::AddYawInput(*this, value, Time::deltaTime); }
void GliderFlyingSystem::AddPitchInput(float value) { flight::AddPitchInput(*this, value, Time::deltaTime); }
void GliderFlyingSystem::AddRollInput(float value) { flight::AddRollInput(*this, value, Time::deltaTime); }

void GliderFlyingSystem::LateUpdate() {
    ground_.Guard(*this, rootTransform.get(), [this] {
        // Step repeats this test; making it here first means a landed or disabled glider doesn't
        // get its rig checked.
        if (!enabledFlyingLogic || !inAir) return;
        flight::FlightRig rig{rootTransform.get(), rollRootTransform.get(), meshRootTransform.get()};
        if (flight::RigPresent(*this, "GliderFlyingSystem", rig, warned_)) flight::Step(*this, rig, Time::deltaTime);
    });
}

}  // namespace zk
