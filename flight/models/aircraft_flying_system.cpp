/*
 * Flies a fixed-wing aircraft by splitting input from motion. The input functions only move target
 * angles held in AircraftFlight; once a frame LateUpdate passes the three scene nodes to Step,
 * which eases the roll and mesh nodes toward those targets, then moves and turns the root. The
 * free functions work on plain state and an explicit dt, while the component's methods supply
 * themselves and Time::deltaTime. Nothing moves until TakeOff has set inAir.
 */
#include "flight/models/aircraft_flying_system.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"

namespace zk {
namespace flight {

// The comparison is strict: with the default threshold of 79.5, a ground speed of 79.5 fails and
// 80 passes. Success starts the flight at normal speed at once, with no ramp. A slower call while
// already airborne changes nothing and still returns true.
bool TakeOff(AircraftFlight& s, float groundMovementSpeed) {
    if (groundMovementSpeed > s.minimumTakeOffSpeed) {
        s.inAir = true;
        s.currentFlyingSpeed = s.normalFlyingSpeed;
        return true;
    }
    return s.inAir;
}

// Targets, speed and power carry over to the next take-off.
void Land(AircraftFlight& s) { s.inAir = false; }

// At the default 10 degrees per second and a 5 degree limit, full input reaches the limit in half
// a second.
void AddYawInput(AircraftFlight& s, float value, float dt) {
    s.targetMeshLocalRotationY = Clamp(s.targetMeshLocalRotationY + s.meshYawTurningSpeed * value * dt,
                                       -s.maximumMeshYawAngle, s.maximumMeshYawAngle);
}

// Only the target snaps to zero; the mesh swings back gradually through the easing in Step.
void StopYawInput(AircraftFlight& s) { s.targetMeshLocalRotationY = 0.0f; }

// Pitch and roll targets stay where the input leaves them, without limit: an aircraft can
// loop and roll over.
void AddPitchInput(AircraftFlight& s, float value, float dt) {
    s.targetMeshLocalRotationX -= s.meshPitchTurningSpeed * value * dt;
}

void AddRollInput(AircraftFlight& s, float value, float dt) {
    s.targetMeshLocalRotationZ -= s.meshRollTurningSpeed * value * dt;
}

void Step(AircraftFlight& s, const FlightRig& rig, float dt) {
    // On the ground the whole step is skipped, so flyingSpeed and flyingVelocity keep their last
    // airborne values.
    if (!s.enabledFlyingLogic || !s.inAir) return;
    Transform& root = *rig.root;
    Transform& roll = *rig.roll;
    Transform& mesh = *rig.mesh;

    EaseLocal(roll, Euler(0.0f, 0.0f, s.targetMeshLocalRotationZ), s.meshRollTurningSmoothingFactor * dt);
    Vector3 e = mesh.localEulerAngles();
    EaseLocal(mesh, Euler(s.targetMeshLocalRotationX, e.y, e.z), s.meshPitchTurningSmoothingFactor * dt);
    // The angles are read again because the pitch easing has just changed them; the old e.x would
    // pull the pitch back.
    e = mesh.localEulerAngles();
    EaseLocal(mesh, Euler(e.x, s.targetMeshLocalRotationY, e.z), s.meshYawTurningSmoothingFactor * dt);

    // Both factors are refreshed before the speed is worked out, so this frame's movement already
    // uses them.
    UpdatePowerFactor(s, s.boosting, s.inAir, dt);
    UpdateWeightFactor(s);

    float v = s.currentFlyingSpeed;
    if (s.boosting) {
        v = Clamp(v + s.boostAcceleration * dt, 0.0f, s.maximumFlyingSpeed);
    } else if (v > s.normalFlyingSpeed) {
        // Back toward cruise without a floor: the last frame may dip just below it.
        v -= s.boostAcceleration * dt;
    } else {
        // This also lifts a dip back to cruise: with defaults and dt 0.02, 80.1 falls to 79.8,
        // then rises and is clamped to 80.
        v = Clamp(v + s.boostAcceleration * dt, 0.0f, s.normalFlyingSpeed);
    }
    s.currentFlyingSpeed = v;
    // The factors scale only the resulting speed, not the stored v, or they would compound frame
    // after frame.
    s.flyingSpeed = v * s.powerFactor * s.weightFactor;
    s.flyingVelocity = mesh.forward() * s.flyingSpeed;
    root.SetPosition(root.position() + s.flyingVelocity * dt);

    s.totalTurningDegree = TurnDemand(s.targetMeshLocalRotationY, s.targetMeshLocalRotationZ);
    // A demand of 180 or more gives the full turningSpeed; 90 gives half, 12.5 per second by
    // default.
    root.Rotate(Vec3::up, s.turningSpeed * Clamp(s.totalTurningDegree / 180.0f, -1.0f, 1.0f) * dt, Space::Self);
}

}  // namespace flight

void AircraftFlyingSystem::Describe(Schema<AircraftFlyingSystem>& s) {
    using C = AircraftFlyingSystem;
    // These three belong to the component itself; the inherited fields below go through Own
    // because a pointer to an inherited member has the base class's type.
    s.Field("rootTransform", &C::rootTransform)
        .Field("rollRootTransform", &C::rollRootTransform)
        .Field("meshRootTransform", &C::meshRootTransform);
    // AircraftFlight's fields with its power and weight blocks, in the scenes' order.
    s.Field("minimumTakeOffSpeed", Own<C>(&C::minimumTakeOffSpeed))
        .Field("normalFlyingSpeed", Own<C>(&C::normalFlyingSpeed))
        .Field("maximumFlyingSpeed", Own<C>(&C::maximumFlyingSpeed))
        .Field("boostAcceleration", Own<C>(&C::boostAcceleration))
        .Field("turningSpeed", Own<C>(&C::turningSpeed))
        .Field("meshYawTurningSpeed", Own<C>(&C::meshYawTurningSpeed))
        .Field("meshYawTurningSmoothingFactor", Own<C>(&C::meshYawTurningSmoothingFactor))
        .Field("maximumMeshYawAngle", Own<C>(&C::maximumMeshYawAngle))
        .Field("meshPitchTurningSpeed", Own<C>(&C::meshPitchTurningSpeed))
        .Field("meshPitchTurningSmoothingFactor", Own<C>(&C::meshPitchTurningSmoothingFactor))
        .Field("meshRollTurningSpeed", Own<C>(&C::meshRollTurningSpeed))
        .Field("meshRollTurningSmoothingFactor", Own<C>(&C::meshRollTurningSmoothingFactor));
    flight::PowerSupply::DescribeTuning(s);
    flight::CarriedWeight::DescribeTuning(s);
    s.Field("enabledFlyingLogic", Own<C>(&C::enabledFlyingLogic))
        .Field("inAir", Own<C>(&C::inAir))
        .Field("boosting", Own<C>(&C::boosting))
        .Field("flyingSpeed", Own<C>(&C::flyingSpeed))
        .Field("flyingVelocity", Own<C>(&C::flyingVelocity))
        .Field("powerPercentage", Own<C>(&C::powerPercentage))
        .Field("weightPercentage", Own<C>(&C::weightPercentage))
        .Field("currentFlyingSpeed", Own<C>(&C::currentFlyingSpeed))
        .Field("targetMeshLocalRotationX", Own<C>(&C::targetMeshLocalRotationX))
        .Field("targetMeshLocalRotationY", Own<C>(&C::targetMeshLocalRotationY))
        .Field("targetMeshLocalRotationZ", Own<C>(&C::targetMeshLocalRotationZ))
        .Field("totalTurningDegree", Own<C>(&C::totalTurningDegree))
        .Field("powerFactor", Own<C>(&C::powerFactor))
        .Field("weightFactor", Own<C>(&C::weightFactor));
    s.Op("TakeOff", &C::TakeOff)
        .Op("Land", &C::Land)
        .Op("AddYawInput", &C::AddYawInput)
        .Op("StopYawInput", &C::StopYawInput)
        .Op("AddPitchInput", &C::AddPitchInput)
        .Op("AddRollInput", &C::AddRollInput)
        .Op("AddWeight", &C::AddWeight);
}

// The flight:: prefix is required, since the member of the same name hides the free function.
void AircraftFlyingSystem::AddYawInput(float value) { flight::AddYawInput(*this, value, Time::deltaTime); }
void AircraftFlyingSystem::AddPitchInput(float value) { flight::AddPitchInput(*this, value, Time::deltaTime); }
void AircraftFlyingSystem::AddRollInput(float value) { flight::AddRollInput(*this, value, Time::deltaTime); }

void AircraftFlyingSystem::LateUpdate() {
    ground_.Guard(*this, rootTransform.get(), [this] {
        if (!enabledFlyingLogic || !inAir) return;
        flight::FlightRig rig{rootTransform.get(), rollRootTransform.get(), meshRootTransform.get()};
        // Step dereferences all three nodes unchecked, so it must run only after this test passes.
        if (flight::RigPresent(*this, "AircraftFlyingSystem", rig, warned_)) flight::Step(*this, rig, Time::deltaTime);
    });
}

}  // namespace zk
