// The rotorcraft (helicopter, drone): travel along a stick input relative to the camera heading,
// climb and sink on their own input, yaw without changing the way they travel. The body tilts into
// travel and levels out when let go; flying sideways costs speed through a curve.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"
#include "flight/models/flight_common.h"
#include "flight/models/ground_guard.h"

namespace zk {

template <class T> class Schema;

struct HelicopterFlight : flight::PowerSupply, flight::CarriedWeight {
    // Power (charge, capacity) and load (carried, capacity) until a scene sets them.
    HelicopterFlight() : PowerSupply(100.0f, 800.0f), CarriedWeight(0.5f, 600.0f) {}

    float meshYawTurningSpeed = 60.0f;
    float meshYawTurningSmoothingFactor = 2.0f;
    float normalHorizontalFlyingSpeed = 60.0f;
    float maximumHorizontalFlyingSpeed = 90.0f;
    float horizontalBoostAcceleration = 25.0f;
    float horizontalSlowDownAcceleration = 20.0f;
    float maximumMeshPitchAngle = 25.0f;
    float meshPitchTurningSmoothingFactor = 2.0f;
    float meshPitchTurningRecoverySmoothingFactor = 0.25f;
    float maximumMeshRollAngle = 25.0f;
    float meshRollTurningSmoothingFactor = 2.0f;
    float meshRollTurningRecoverySmoothingFactor = 0.25f;
    ResponseCurve speedTailRotorAngleRatioAnimationCurve = ResponseCurve::Constant(1.0f);
    float normalVerticalFlyingSpeed = 20.0f;
    float maximumVerticalFlyingSpeed = 35.0f;
    float verticalBoostAcceleration = 25.0f;
    bool enabledFlyingLogic = true;

    bool inAir = false;  // only decides whether power drains
    bool boosting = false;
    Vector3 flyingDirection{0.0f};  // horizontal, y = 0
    float horizontalFlyingSpeed = 0.0f;

    float currentHorizontalFlyingSpeed = 0.0f;
    float currentVerticalFlyingSpeed = 0.0f;  // positive climbs
    float targetMeshLocalRotationX = 0.0f;
    float targetMeshLocalRotationY = 0.0f;  // unbounded: the craft may spin round and round
    float targetMeshLocalRotationZ = 0.0f;
    bool verticalMoving = false;
    bool ascending = false;
    bool verticalSlowingDown = false;
    bool horizontalMoving = false;
    float angleFactor = 1.0f;
};

namespace flight {
void TakeOff(HelicopterFlight& s);
void Land(HelicopterFlight& s);
void AddYawInput(HelicopterFlight& s, float value, float dt);
// Ends horizontal travel (the stick was let go); the heading target stays.
void StopYawInput(HelicopterFlight& s);
// This frame's stick: x sideways (right positive), y forward, relative to the camera heading.
void AddHorizontalInput(HelicopterFlight& s, const CameraRelativeRig& rig, Vector2 direction);
void AddVerticalInput(HelicopterFlight& s, float value);
void VerticalSlowDown(HelicopterFlight& s);
void Step(HelicopterFlight& s, const FlightRig& rig, float dt);
}  // namespace flight

class HelicopterFlyingSystem final : public Component, public HelicopterFlight {
public:
    static void Describe(Schema<HelicopterFlyingSystem>& s);

    Ref<Transform> rootTransform;
    Ref<Transform> springArmTransform;
    Ref<Transform> springArmLocalReferenceTransform;
    Ref<Transform> rollRootTransform;
    Ref<Transform> meshRootTransform;

    void TakeOff() { flight::TakeOff(*this); }
    void Land() { flight::Land(*this); }
    void AddYawInput(float value);
    void StopYawInput() { flight::StopYawInput(*this); }
    void AddHorizontalInput(Vector2 direction);
    void AddVerticalInput(float value) { flight::AddVerticalInput(*this, value); }
    void VerticalSlowDown() { flight::VerticalSlowDown(*this); }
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
