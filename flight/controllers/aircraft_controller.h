// The airliner and the jet: taxi on the ground under W / S and A / D (or the stick), take off on
// Space or the HUD button once the taxi speed is enough for the flight model, then fly on A / D,
// Q / E and Z / C (or the hold buttons), boost on Shift. The camera banks with the aircraft.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/effects/effects.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/flyer_controls.h"
#include "flight/controllers/flyer_input.h"
#include "flight/joystick.h"
#include "flight/models/aircraft_flying_system.h"

namespace zk {

template <class T> class Schema;

class AircraftController final : public FlyerControls {
public:
    static void Describe(Schema<AircraftController>& s);

    Ref<Transform> rootTransform;
    Ref<Transform> springArmTransform;
    Ref<Transform> rollRootTransform;
    Ref<Rigidbody> rootRigidbody;
    Ref<AircraftFlyingSystem> aircraftFlyingSystem;
    Ref<AudioSource> audioSource;
    // The jet's flame (optional): burning while the aircraft is in use, as strong as its speed
    // (and its boost) over the top speed.
    Ref<ParticleSystem> exhaustFlame;
    float cameraSpeed = 300.0f;
    bool takeOff = false;
    bool boosting = false;
    float maximumGroundMovementSpeed = 80.0f;
    float groundAcceleration = 20.0f;
    float groundTurningSpeed = 10.0f;
    float slowDownAccelerationAfterLanding = 10.0f;
    bool landed = true;
    float currentGroundMovementSpeed = 0.0f;
    float targetSpringArmRotationX = 0.0f;
    float targetSpringArmRotationY = 0.0f;
    bool movingForward = false;
    Ref<Joystick> joystick;
    float mobileCameraSpeed = 300.0f;
    float screenCenterX = 0.0f;

    void Activate() override;
    void Deactivate() override;
    void TakeOffOrLand() override;
    void Boost() override;
    void MobileTurnLeft() override;
    void MobileTurnRight() override;
    void MobilePointUp() override;
    void MobilePointDown() override;
    void MobileRollLeft() override;
    void MobileRollRight() override;
    float GetFlyingSpeed() const;
    float GetPowerPercentage() const;
    float GetWeightPercentage() const;
    void GoundMoveForward(float value);
    void GoundTurnRight(float value);
    void StopMovingForward() { movingForward = false; }

    // One frame of the activated aircraft with this input, and its parts.
    void Step(const FlyerInput& in) override;
    void PCInputStep(const FlyerInput& in);
    void MobileInputStep(const FlyerInput& in);
    void PCCameraStep(const FlyerInput& in);
    void MobileCameraStep(const FlyerInput& in);
    void RollingStep(float dt);

    bool TakeOffFlag() const override { return takeOff; }
    bool BoostingFlag() const override { return boosting; }
    float GroundMovementSpeed() const override { return currentGroundMovementSpeed; }

    void Start() override;

private:
    bool InAir() const { return aircraftFlyingSystem && aircraftFlyingSystem->inAir; }
    float RollOfRollRoot() const;
    void MoveAlongNose(float distance);
    void GroundMove(float value, float dt);
    void GroundTurn(float value, float dt);
};

}  // namespace zk
