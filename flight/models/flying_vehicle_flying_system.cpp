/*
 * Drives a hovering car from held inputs. The input functions only set flags and target angles;
 * once a frame Step eases the transforms toward those targets, works out the speed and moves the
 * root. Inputs stay in force until their stop call, so Step acts on the state as last left. The
 * component at the end supplies the frame time, schedules the delayed bank release and hands Step
 * to the ground guard in LateUpdate.
 */
#include "flight/models/flying_vehicle_flying_system.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"

namespace zk {
namespace flight {

namespace {
// Step compares strictly, so a held input from -0.01 to 0.01 neither speeds the vehicle up nor
// slows it: the speed stays as it is.
constexpr float kInputDeadZone = 0.01f;
}

void TakeOff(FlyingVehicleFlight& s) { s.inAir = true; }
void Land(FlyingVehicleFlight& s) { s.inAir = false; }

// Step uses the value's sign but not its size: 0.3 accelerates as hard as 1.
void AddForwardInput(FlyingVehicleFlight& s, float value) {
    s.isMovingForward = true;
    s.forwardDirection = value;
}

// forwardDirection keeps its last value, which has no effect because its readers test
// isMovingForward first.
void StopMovingForward(FlyingVehicleFlight& s) { s.isMovingForward = false; }

// The heading target accumulates without a limit, while the bank target is set outright from the
// input. With the defaults, a value of 0.5 held for a second adds 15 degrees of heading and holds
// the bank target at -15.
void AddYawInput(FlyingVehicleFlight& s, float value, float dt) {
    s.isTurning = true;
    // Steering reverses in reverse, as a car's does; hovering steers like driving ahead.
    const float turn = s.meshYawTurningSpeed * value * dt;
    if (s.isMovingForward && s.forwardDirection <= 0.0f)
        s.targetMeshLocalRotationY -= turn;
    else
        s.targetMeshLocalRotationY += turn;
    s.targetMeshLocalRotationZ = -(s.maximumMeshRollAngle * value);
}

// When it returns true nothing has been changed: isTurning and the bank target stay, so Step goes
// on holding the bank until the late stop.
bool StopTurning(FlyingVehicleFlight& s) {
    if (!s.isMovingForward && !s.isLookingUp) return true;
    s.isTurning = false;
    s.targetMeshLocalRotationZ = 0.0f;
    return false;
}

void LateStopTurning(FlyingVehicleFlight& s) {
    s.isTurning = false;
    s.targetMeshLocalRotationZ = 0.0f;
}

// Only the target moves here; Step turns the mesh toward it. At the default 45 degrees a second, a
// full input over a 0.02 s frame adds 0.9 degrees.
void AddPitchInput(FlyingVehicleFlight& s, float value, float dt) {
    s.isLookingUp = true;
    s.targetMeshLocalRotationX += s.meshPitchTurningSpeed * value * dt;
}

// The pitch target stays where it is, so the vehicle keeps climbing or descending until Step's
// hover recovery levels it.
void StopPitchInput(FlyingVehicleFlight& s) { s.isLookingUp = false; }

// The three rig pointers must be set, as they are dereferenced unchecked. Rotation comes first so
// that the move follows this frame's nose direction.
void Step(FlyingVehicleFlight& s, const FlightRig& rig, float dt) {
    if (!s.enabledFlyingLogic) return;
    Transform& root = *rig.root;
    Transform& roll = *rig.roll;
    Transform& mesh = *rig.mesh;

    // Heading and bank share one transform, so each ease passes the other's current angle through.
    // The angles are read again in between because the first ease has just changed the heading;
    // the old value would pull it back.
    Vector3 e = roll.localEulerAngles();
    EaseLocal(roll, Euler(0.0f, s.targetMeshLocalRotationY, e.z), s.meshYawTurningSmoothingFactor * dt);
    e = roll.localEulerAngles();
    if (s.isTurning)
        EaseLocal(roll, Euler(0.0f, e.y, s.targetMeshLocalRotationZ), s.meshRollTurningSmoothingFactor * dt);
    else
        EaseLocal(roll, Euler(0.0f, e.y, 0.0f), s.meshRollTurningRecoverySmoothingFactor * dt);

    // This fades the target, not the mesh, which follows by its own easing. With a factor of 0.5
    // and a 0.02 s frame, 20 degrees becomes 19.8. A turn released while hovering keeps isTurning
    // set for the delay, so levelling waits for that too.
    if (!s.isMovingForward && !s.isTurning && !s.isLookingUp && s.remainPitchZeroWhenHovering)
        s.targetMeshLocalRotationX += (0.0f - s.targetMeshLocalRotationX) *
                                      Clamp01(s.meshPitchTurningRecoverySmoothingFactor * dt);
    EaseLocal(mesh, Euler(s.targetMeshLocalRotationX, 0.0f, 0.0f), s.meshPitchTurningSmoothingFactor * dt);

    UpdatePowerFactor(s, s.boosting, s.inAir, dt);
    UpdateWeightFactor(s);

    float v = s.currentFlyingSpeed;
    // One rate serves normal acceleration, boosting, easing down from a boost, and braking into
    // reverse.
    const float a = s.boostAcceleration * dt;
    if (s.isMovingForward) {
        if (s.forwardDirection > kInputDeadZone) {
            // With boost released but forward still held, the excess runs off gradually: from 75
            // to 60 at 10 a second takes 1.5 seconds. The last subtraction may land just under
            // cruise, and the clamped branch brings it back next frame.
            if (s.boosting)
                v = Clamp(v + a, -s.backwardSpeed, s.maximumForwardSpeed);
            else if (v > s.normalForwardSpeed)
                v -= a;
            else
                v = Clamp(v + a, -s.backwardSpeed, s.normalForwardSpeed);
        } else if (s.forwardDirection < -kInputDeadZone) {
            // Braking and reversing are one subtraction: from 60 at the default rate the vehicle
            // stops after 6 seconds and reaches -30 after 3 more. The upper bound is the boosted
            // maximum so that braking from a boost doesn't cut the speed to cruise at once.
            v = Clamp(v - a, -s.backwardSpeed, s.maximumForwardSpeed);
        }
    } else if (v > 0.0f) {
        // Coasting: a boosted speed drops to cruise at once, then runs down.
        v = Clamp(v - s.slowDownAcceleration * dt, 0.0f, s.normalForwardSpeed);
    } else if (v < 0.0f) {
        // The upper bound of zero keeps a coasting reverse from overshooting into forward flight.
        v = Clamp(v + s.slowDownAcceleration * dt, -s.backwardSpeed, 0.0f);
    }
    // The unscaled speed is what carries over to the next frame. Storing the scaled one would
    // apply the power and weight factors again every frame.
    s.currentFlyingSpeed = v;
    s.flyingSpeed = v * s.powerFactor * s.weightFactor;
    s.flyingVelocity = mesh.forward() * s.flyingSpeed;
    root.SetPosition(root.position() + s.flyingVelocity * dt);
}

}  // namespace flight

// The flight fields are inherited, so &C::name yields a pointer to a base struct's member, and
// Own<C> adapts it. The three transforms are declared in the class itself and need no adapting.
void FlyingVehicleFlyingSystem::Describe(Schema<FlyingVehicleFlyingSystem>& s) {
    using C = FlyingVehicleFlyingSystem;
    s.Field("rootTransform", &C::rootTransform)
        .Field("rollRootTransform", &C::rollRootTransform)
        .Field("meshRootTransform", &C::meshRootTransform);
    // FlyingVehicleFlight's fields with its power and weight blocks, in the scenes' order.
    s.Field("normalForwardSpeed", Own<C>(&C::normalForwardSpeed))
        .Field("maximumForwardSpeed", Own<C>(&C::maximumForwardSpeed))
        .Field("boostAcceleration", Own<C>(&C::boostAcceleration))
        .Field("backwardSpeed", Own<C>(&C::backwardSpeed))
        .Field("slowDownAcceleration", Own<C>(&C::slowDownAcceleration))
        .Field("remainPitchZeroWhenHovering", Own<C>(&C::remainPitchZeroWhenHovering))
        .Field("meshYawTurningSpeed", Own<C>(&C::meshYawTurningSpeed))
        .Field("meshYawTurningSmoothingFactor", Own<C>(&C::meshYawTurningSmoothingFactor))
        .Field("meshPitchTurningSpeed", Own<C>(&C::meshPitchTurningSpeed))
        .Field("meshPitchTurningSmoothingFactor", Own<C>(&C::meshPitchTurningSmoothingFactor))
        .Field("meshPitchTurningRecoverySmoothingFactor", Own<C>(&C::meshPitchTurningRecoverySmoothingFactor))
        .Field("maximumMeshRollAngle", Own<C>(&C::maximumMeshRollAngle))
        .Field("meshRollTurningSmoothingFactor", Own<C>(&C::meshRollTurningSmoothingFactor))
        .Field("meshRollTurningRecoverySmoothingFactor", Own<C>(&C::meshRollTurningRecoverySmoothingFactor))
        .Field("meshTurningRecoveryDelay", Own<C>(&C::meshTurningRecoveryDelay));
    // These calls sit between the two field chains to hold the order the scenes use.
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
        .Field("isMovingForward", Own<C>(&C::isMovingForward))
        .Field("forwardDirection", Own<C>(&C::forwardDirection))
        .Field("isTurning", Own<C>(&C::isTurning))
        .Field("isLookingUp", Own<C>(&C::isLookingUp))
        .Field("targetMeshLocalRotationX", Own<C>(&C::targetMeshLocalRotationX))
        .Field("targetMeshLocalRotationY", Own<C>(&C::targetMeshLocalRotationY))
        .Field("targetMeshLocalRotationZ", Own<C>(&C::targetMeshLocalRotationZ))
        .Field("powerFactor", Own<C>(&C::powerFactor))
        .Field("weightFactor", Own<C>(&C::weightFactor));
    // The ops bind the component's own methods, not the flight functions, so yaw and pitch callers
    // pass only a value.
    s.Op("TakeOff", &C::TakeOff)
        .Op("Land", &C::Land)
        .Op("AddForwardInput", &C::AddForwardInput)
        .Op("StopMovingForward", &C::StopMovingForward)
        .Op("AddYawInput", &C::AddYawInput)
        .Op("StopTurning", &C::StopTurning)
        .Op("LateStopTurning", &C::LateStopTurning)
        .Op("AddPitchInput", &C::AddPitchInput)
        .Op("StopPitchInput", &C::StopPitchInput)
        .Op("AddWeight", &C::AddWeight);
}

// The change is scaled by frame time, so a held input has to call this every frame to turn at the
// full rate.
void FlyingVehicleFlyingSystem::AddYawInput(float value) { flight::AddYawInput(*this, value, Time::deltaTime); }
void FlyingVehicleFlyingSystem::AddPitchInput(float value) { flight::AddPitchInput(*this, value, Time::deltaTime); }

void FlyingVehicleFlyingSystem::StopTurning() {
    if (flight::StopTurning(*this)) Invoke([this] { LateStopTurning(); }, meshTurningRecoveryDelay);
}

void FlyingVehicleFlyingSystem::LateUpdate() {
    // The move runs as a callback inside the guard, whose KeepOut compares the root's position
    // before and after it. RigPresent has to pass first because Step dereferences the rig.
    ground_.Guard(*this, rootTransform.get(), [this] {
        if (!enabledFlyingLogic) return;
        flight::FlightRig rig{rootTransform.get(), rollRootTransform.get(), meshRootTransform.get()};
        if (flight::RigPresent(*this, "FlyingVehicleFlyingSystem", rig, warned_)) flight::Step(*this, rig, Time::deltaTime);
    });
}

}  // namespace zk
