// The fixed-wing aircraft (airliner, jet): flies along the body's nose at a cruise or boost speed
// scaled by power and weight, and turns as far as it is banked and yawed. Inputs move target
// angles that the body and the roll node ease toward; on the ground it does nothing.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"
#include "flight/models/flight_common.h"
#include "flight/models/ground_guard.h"

namespace zk {

template <class T> class Schema;

struct AircraftFlight : flight::PowerSupply, flight::CarriedWeight {
    // Power (charge, capacity) and load (carried, capacity) until a scene sets them.
    AircraftFlight() : PowerSupply(1000.0f, 1000.0f), CarriedWeight(0.5f, 2000.0f) {}

    float minimumTakeOffSpeed = 79.5f;
    float normalFlyingSpeed = 80.0f;
    float maximumFlyingSpeed = 110.0f;
    float boostAcceleration = 15.0f;
    float turningSpeed = 25.0f;
    float meshYawTurningSpeed = 10.0f;
    float meshYawTurningSmoothingFactor = 0.5f;
    float maximumMeshYawAngle = 5.0f;
    float meshPitchTurningSpeed = 20.0f;
    float meshPitchTurningSmoothingFactor = 2.0f;
    float meshRollTurningSpeed = 75.0f;
    float meshRollTurningSmoothingFactor = 1.5f;
    bool enabledFlyingLogic = true;

    bool inAir = false;
    bool boosting = false;
    float flyingSpeed = 0.0f;
    Vector3 flyingVelocity{0.0f};

    float currentFlyingSpeed = 0.0f;
    float targetMeshLocalRotationX = 0.0f;
    float targetMeshLocalRotationY = 0.0f;
    float targetMeshLocalRotationZ = 0.0f;
    float totalTurningDegree = 0.0f;
};

namespace flight {
// Takes off only above minimumTakeOffSpeed; returns whether the aircraft is in the air.
bool TakeOff(AircraftFlight& s, float groundMovementSpeed);
void Land(AircraftFlight& s);
void AddYawInput(AircraftFlight& s, float value, float dt);
void StopYawInput(AircraftFlight& s);
void AddPitchInput(AircraftFlight& s, float value, float dt);
void AddRollInput(AircraftFlight& s, float value, float dt);
void Step(AircraftFlight& s, const FlightRig& rig, float dt);
}  // namespace flight

class AircraftFlyingSystem final : public Component, public AircraftFlight {
public:
    static void Describe(Schema<AircraftFlyingSystem>& s);

    Ref<Transform> rootTransform;
    Ref<Transform> rollRootTransform;
    Ref<Transform> meshRootTransform;

    bool TakeOff(float groundMovementSpeed) { return flight::TakeOff(*this, groundMovementSpeed); }
    void Land() { flight::Land(*this); }
    void AddYawInput(float value);
    void StopYawInput() { flight::StopYawInput(*this); }
    void AddPitchInput(float value);
    void AddRollInput(float value);
    void AddWeight(float increaseValue) { flight::AddWeight(*this, increaseValue); }

    // The flight step runs after every Update of the frame, so it consumes the inputs that the
    // controller, the hold buttons and the stick gave in this same frame.
    void LateUpdate() override;

private:
    bool warned_ = false;
    flight::GroundGuard ground_;  // keeps the flyer and its camera out of the static world
};

}  // namespace zk
