// The jet-suit flyer: travels along a stick input relative to the camera, flat in normal flight
// and along the full view in hover mode; turns to the camera heading, banks and pitches into the
// input, and let go levels out and coasts to a stop. Each step uses up the inputs given since.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"
#include "flight/models/flight_common.h"
#include "flight/models/ground_guard.h"

namespace zk {

template <class T> class Schema;

struct HumanoidAircraftFlight : flight::PowerSupply, flight::CarriedWeight {
    // Power (charge, capacity) and load (carried, capacity) until a scene sets them.
    HumanoidAircraftFlight() : PowerSupply(100.0f, 800.0f), CarriedWeight(0.5f, 50.0f) {}

    bool freezeMeshRotationX = false;
    float normalFlyingSpeed = 30.0f;
    float maximumFlyingSpeed = 45.0f;
    float boostAcceleration = 12.0f;
    float slowDownAcceleration = 20.0f;
    bool hoverMode = false;
    float meshYawTurningSmoothingFactor = 4.0f;
    float maximumMeshPitchAngle = 25.0f;
    float meshPitchTurningSmoothingFactor = 2.0f;
    float meshPitchTurningRecoverySmoothingFactor = 0.5f;
    float maximumMeshRollAngle = 25.0f;
    float meshRollTurningSmoothingFactor = 2.0f;
    float meshRollTurningRecoverySmoothingFactor = 0.5f;
    bool enabledFlyingLogic = true;

    bool inAir = false;  // only decides whether power drains
    bool boosting = false;
    Vector2 flyingDirection{0.0f};  // this frame's input: x sideways, y forward
    float flyingSpeed = 0.0f;       // reported: base speed scaled by power and weight
    Vector3 flyingVelocity{0.0f};   // applied: direction times base speed

    float currentFlyingSpeed = 0.0f;
    Vector3 backupFlyingDirection{0.0f};  // the last world direction flown with input
    float targetMeshLocalRotationX = 0.0f;
    float targetMeshLocalRotationY = 0.0f;
    float targetMeshLocalRotationZ = 0.0f;
};

namespace flight {
void TakeOff(HumanoidAircraftFlight& s);
void Land(HumanoidAircraftFlight& s);
void AddYawInput(HumanoidAircraftFlight& s, float value);    // sideways, -1 left .. +1 right
void AddPitchInput(HumanoidAircraftFlight& s, float value);  // forward, +1 forward .. -1 back
void Step(HumanoidAircraftFlight& s, const CameraRelativeRig& rig, float dt);
}  // namespace flight

class HumanoidAircraftFlyingSystem final : public Component, public HumanoidAircraftFlight {
public:
    static void Describe(Schema<HumanoidAircraftFlyingSystem>& s);

    Ref<Transform> rootTransform;
    Ref<Transform> springArmTransform;
    Ref<Transform> springArmLocalReferenceTransform;
    Ref<Transform> rollRootTransform;
    Ref<Transform> meshRootTransform;

    void TakeOff() { flight::TakeOff(*this); }
    void Land() { flight::Land(*this); }
    void AddYawInput(float value) { flight::AddYawInput(*this, value); }
    void AddPitchInput(float value) { flight::AddPitchInput(*this, value); }
    void AddWeight(float increaseValue) { flight::AddWeight(*this, increaseValue); }
    float DeltaAngle(float angle1, float angle2) const { return flight::SeamDeltaAngle(angle1, angle2); }

    // The flight step runs after every Update of the frame, so it consumes the inputs that the
    // controller, the hold buttons and the stick gave in this same frame.
    void LateUpdate() override;

private:
    bool warned_ = false;
    flight::GroundGuard ground_;  // keeps the flyer and its camera out of the static world
};

}  // namespace zk
