// The unpowered gliders (parachute glider, glider, paper airplane, screw-rotor craft): launched at
// a speed they keep, they trade height for speed in a dive and bleed it off after, sink by a
// pitch-dependent lift model, ride rising air and turn as far as they are yawed and banked.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"
#include "flight/models/flight_common.h"
#include "flight/models/ground_guard.h"

namespace zk {

template <class T> class Schema;

struct GliderFlight : flight::DiveTuning, flight::CarriedWeight, flight::AirflowLift {
    // The rate a dive's excess speed bleeds off at, and the load (carried, capacity), until a
    // scene sets them.
    GliderFlight() : DiveTuning(2.0f), CarriedWeight(0.5f, 100.0f) {}

    float airDrag = 9.75f;
    float turningSpeed = 45.0f;
    float meshYawTurningSpeed = 45.0f;
    float meshYawTurningSmoothingFactor = 2.0f;
    float maximumMeshYawAngle = 15.0f;
    float meshPitchTurningSpeed = 60.0f;
    float meshPitchTurningSmoothingFactor = 4.0f;
    float maximumMeshRollAngle = 30.0f;
    float meshRollTurningSpeed = 30.0f;
    float meshRollTurningSmoothingFactor = 2.0f;
    float lookUpAngle = 15.0f;
    bool enabledFlyingLogic = true;

    bool inAir = false;
    float originalFlyingSpeed = 0.0f;  // launch speed, or the speed at the latest dive's start
    float flyingSpeed = 0.0f;
    Vector3 flyingVelocity{0.0f};
    bool diving = false;

    float currentFlyingSpeed = 0.0f;
    float targetMeshLocalRotationX = 0.0f;
    float targetMeshLocalRotationY = 0.0f;
    float targetMeshLocalRotationZ = 0.0f;
    float totalTurningDegree = 0.0f;
    float verticalAcceleration = 0.0f;
    float verticalSpeed = 0.0f;
};

namespace flight {
void TakeOff(GliderFlight& s, float takeOffSpeed);
void Land(GliderFlight& s);
void AddYawInput(GliderFlight& s, float value, float dt);
void StopYawInput(GliderFlight& s);
void AddPitchInput(GliderFlight& s, float value, float dt);
void AddRollInput(GliderFlight& s, float value, float dt);
// Rising air: lifts the glider and raises its nose target by lookUpAngle, on every entry.
void AddAirflowForce(GliderFlight& s, float intensity, float acceleration, float fadeOutAcceleration);
void EndAirflowForce(GliderFlight& s);
void Step(GliderFlight& s, const FlightRig& rig, float dt);
}  // namespace flight

class GliderFlyingSystem final : public Component, public GliderFlight {
public:
    static void Describe(Schema<GliderFlyingSystem>& s);

    Ref<Transform> rootTransform;
    Ref<Transform> rollRootTransform;
    Ref<Transform> meshRootTransform;

    void TakeOff(float takeOffSpeed) { flight::TakeOff(*this, takeOffSpeed); }
    void Land() { flight::Land(*this); }
    void AddYawInput(float value);
    void StopYawInput() { flight::StopYawInput(*this); }
    void AddPitchInput(float value);
    void AddRollInput(float value);
    void AddAirflowForce(float intensity, float acceleration, float fadeOutAcceleration) {
        flight::AddAirflowForce(*this, intensity, acceleration, fadeOutAcceleration);
    }
    void EndAirflowForce() { flight::EndAirflowForce(*this); }
    void AddWeight(float increaseValue) { flight::AddWeight(*this, increaseValue); }

    // The flight step runs after every Update of the frame, so it consumes the inputs that the
    // controller, the hold buttons and the stick gave in this same frame.
    void LateUpdate() override;

private:
    bool warned_ = false;
    flight::GroundGuard ground_;  // keeps the flyer and its camera out of the static world
};

}  // namespace zk
