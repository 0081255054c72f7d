// The winged creatures (bird, eagle, dragon): the root is moved by writing its position, the body
// turns and banks toward where the follow camera looks; cruise, boost, slow-down, dives under
// gravity, stamina, carried weight and hovering in rising air. Controllers call the operations.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"
#include "flight/models/flight_common.h"
#include "flight/models/ground_guard.h"

namespace zk {

template <class T> class Schema;
class Transform;

// Tuning and state of one creature's flight, stepped by the functions below.
struct CreatureFlight : flight::DiveTuning, flight::CarriedWeight, flight::AirflowLift {
    // The rate a dive's excess speed bleeds off at, and the load (carried, capacity), until a
    // scene sets them.
    CreatureFlight() : DiveTuning(5.0f), CarriedWeight(10.0f, 10.0f) {}

    float cameraLookAtMeshOffsetY = 0.5f;
    float takeOffAngle = 30.0f;
    float normalFlyingSpeed = 10.0f;
    float maximumFlyingSpeed = 15.0f;
    float boostAcceleration = 12.0f;
    float slowDownAcceleration = 10.0f;
    float airDrag = 2.5f;
    float meshHorizontalTurningSpeed = 2.5f;
    float meshVerticalTurningSpeed = 10.0f;
    float meshMaximumTurningRotationZ = 25.0f;
    float meshRotationZSmoothingFactor = 0.125f;
    bool resetMeshRotationAfterLanding = true;
    bool calculateStaminaConsumption = true;
    float currentStamina = 200.0f;
    float maximumStamina = 200.0f;
    float staminaDecreaseSpeed = 0.1f;
    float staminaRecoverySpeed = 4.0f;
    // Until a scene shapes it, tiredness does not slow the creature.
    ResponseCurve speedTirednessRatioAnimationCurve = ResponseCurve::Constant(1.0f);
    bool enabledFlyingLogic = true;

    // What the controllers read and partly write.
    bool inAir = false;
    bool stopFlying = false;  // hovering: no powered flight, stamina recovers
    Vector3 flyingDirection{0.0f};
    float flyingSpeed = 0.0f;
    Vector3 flyingVelocity{0.0f};
    bool boosting = false;
    bool slowingDown = false;
    bool diving = false;
    float staminaPercentage = 1.0f;

    // The model's own bookkeeping.
    float currentFlyingSpeed = 0.0f;
    Vector3 targetCharacterPosition{0.0f};
    bool alignedToTargetDirection = true;
    Quaternion targetMeshLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float relativeRotationY = 0.0f;
    float deltaRotationY = 0.0f;
    float rotationYAlignmentPercentage = 0.0f;
    float currentMeshLocalRotationY = 0.0f;
    float turningDirection = 0.0f;  // +1 turning left, -1 turning right
    float rotationYComponent = 0.0f;
    float targetMeshLocalRotationZ = 0.0f;
    float verticalAcceleration = 0.0f;
    float verticalSpeed = 0.0f;
    float increaseAngle = 0.0f;
    float staminaFactor = 1.0f;
};

// The nodes a creature's flight moves: the root it positions, the body it turns, and the
// follow camera whose position sets the flight direction at each yaw input.
struct CreatureRig {
    Transform* root = nullptr;
    Transform* mesh = nullptr;
    Transform* camera = nullptr;  // only yaw input needs it
};

namespace flight {
void TakeOff(CreatureFlight& s, const CreatureRig& rig);
void Land(CreatureFlight& s, const CreatureRig& rig);
void FlyForward(CreatureFlight& s);
void SlowDown(CreatureFlight& s);
void StopSlowingDown(CreatureFlight& s);
// Steers toward where the camera looks; only the size and sign of `value` matter.
void AddYawInput(CreatureFlight& s, const CreatureRig& rig, float value);
void AddAirflowForce(CreatureFlight& s, float intensity, float acceleration, float fadeOutAcceleration);
void EndAirflowForce(CreatureFlight& s);
void Step(CreatureFlight& s, const CreatureRig& rig, float dt);
}  // namespace flight

class CreatureFlyingSystem final : public Component, public CreatureFlight {
public:
    static void Describe(Schema<CreatureFlyingSystem>& s);

    Ref<Transform> rootTransform;
    Ref<Transform> meshRootTransform;
    Ref<Transform> cameraTransform;

    void TakeOff();
    void Land();
    void FlyForward() { flight::FlyForward(*this); }
    void SlowDown() { flight::SlowDown(*this); }
    void StopSlowingDown() { flight::StopSlowingDown(*this); }
    void AddYawInput(float value);
    void AddAirflowForce(float intensity, float acceleration, float fadeOutAcceleration) {
        flight::AddAirflowForce(*this, intensity, acceleration, fadeOutAcceleration);
    }
    void EndAirflowForce() { flight::EndAirflowForce(*this); }
    void AddWeight(float increaseValue);

    void Start() override;
    // The flight step runs after every Update of the frame, so it consumes the inputs that the
    // controller, the hold buttons and the stick gave in this same frame.
    void LateUpdate() override;

private:
    // The rig, or false (said once in the log) when the scene left a node out.
    bool Rig(CreatureRig& rig, bool needCamera);
    bool warned_ = false;
    flight::GroundGuard ground_;  // keeps the flyer and its camera out of the static world
};

}  // namespace zk
