// The flying car: hovers in place and drives through the air like a car, along the nose of its
// body, steering reversed in reverse, banking into turns and climbing by its pitch. Let go, it
// coasts to a standstill and levels out; a turn released while hovering keeps its bank a moment.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"
#include "flight/models/flight_common.h"
#include "flight/models/ground_guard.h"

namespace zk {

template <class T> class Schema;

struct FlyingVehicleFlight : flight::PowerSupply, flight::CarriedWeight {
    // Power (charge, capacity) and load (carried, capacity) until a scene sets them.
    FlyingVehicleFlight() : PowerSupply(100.0f, 800.0f), CarriedWeight(0.5f, 200.0f) {}

    float normalForwardSpeed = 60.0f;
    float maximumForwardSpeed = 75.0f;
    float boostAcceleration = 10.0f;
    float backwardSpeed = 30.0f;
    float slowDownAcceleration = 25.0f;
    bool remainPitchZeroWhenHovering = true;
    float meshYawTurningSpeed = 30.0f;
    float meshYawTurningSmoothingFactor = 2.0f;
    float meshPitchTurningSpeed = 45.0f;
    float meshPitchTurningSmoothingFactor = 4.0f;
    float meshPitchTurningRecoverySmoothingFactor = 0.5f;
    float maximumMeshRollAngle = 30.0f;
    float meshRollTurningSmoothingFactor = 2.0f;
    float meshRollTurningRecoverySmoothingFactor = 0.75f;
    float meshTurningRecoveryDelay = 0.5f;  // game seconds a released turn keeps its bank
    bool enabledFlyingLogic = true;

    bool inAir = false;  // only decides whether power drains
    bool boosting = false;
    float flyingSpeed = 0.0f;  // signed: negative while reversing
    Vector3 flyingVelocity{0.0f};

    float currentFlyingSpeed = 0.0f;
    bool isMovingForward = false;
    float forwardDirection = 1.0f;  // the last forward input: positive ahead, negative back
    bool isTurning = false;
    bool isLookingUp = false;
    float targetMeshLocalRotationX = 0.0f;  // pitch, positive lowers the nose
    float targetMeshLocalRotationY = 0.0f;  // heading
    float targetMeshLocalRotationZ = 0.0f;  // bank
};

namespace flight {
void TakeOff(FlyingVehicleFlight& s);
void Land(FlyingVehicleFlight& s);
void AddForwardInput(FlyingVehicleFlight& s, float value);
void StopMovingForward(FlyingVehicleFlight& s);
void AddYawInput(FlyingVehicleFlight& s, float value, float dt);
// Levels the bank now, or returns true when the vehicle is hovering and the bank is to be
// levelled by LateStopTurning after meshTurningRecoveryDelay seconds.
bool StopTurning(FlyingVehicleFlight& s);
void LateStopTurning(FlyingVehicleFlight& s);
void AddPitchInput(FlyingVehicleFlight& s, float value, float dt);
void StopPitchInput(FlyingVehicleFlight& s);
void Step(FlyingVehicleFlight& s, const FlightRig& rig, float dt);
}  // namespace flight

class FlyingVehicleFlyingSystem final : public Component, public FlyingVehicleFlight {
public:
    static void Describe(Schema<FlyingVehicleFlyingSystem>& s);

    Ref<Transform> rootTransform;
    Ref<Transform> rollRootTransform;
    Ref<Transform> meshRootTransform;

    void TakeOff() { flight::TakeOff(*this); }
    void Land() { flight::Land(*this); }
    void AddForwardInput(float value) { flight::AddForwardInput(*this, value); }
    void StopMovingForward() { flight::StopMovingForward(*this); }
    void AddYawInput(float value);
    // Each release while hovering schedules its own late stop; none is cancelled.
    void StopTurning();
    void LateStopTurning() { flight::LateStopTurning(*this); }
    void AddPitchInput(float value);
    void StopPitchInput() { flight::StopPitchInput(*this); }
    void AddWeight(float increaseValue) { flight::AddWeight(*this, increaseValue); }

    // The flight step runs after every Update of the frame, so it consumes the inputs that the
    // controller, the hold buttons and the stick gave in this same frame.
    void LateUpdate() override;

private:
    bool warned_ = false;
    flight::GroundGuard ground_;  // keeps the flyer and its camera out of the static world
};

}  // namespace zk
