// What the winged creatures' two controllers share: keyboard-and-mouse or touch input turned
// into calls on the creature's flight model, the spring-arm follow camera, take-off with its
// animation flags and sound, boost, and rising-air volumes handed to the model.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/effects/effects.h"
#include "flight/controllers/flyer_controls.h"
#include "flight/controllers/flyer_input.h"
#include "flight/joystick.h"
#include "flight/models/airflow.h"
#include "flight/models/creature_flying_system.h"

namespace zk {

template <class T> class Schema;

class CreatureController : public FlyerControls {
public:
    Ref<Transform> characterTransform;
    Ref<Transform> springArmTransform;
    Ref<Animator> animator;
    Ref<CreatureFlyingSystem> creatureFlyingSystem;
    Ref<AudioSource> audioSource;
    Ref<Airflow> airflow;
    bool takeOff = false;
    bool boosting = false;
    float cameraSpeed = 300.0f;
    float springArmSmoothingFactor = 0.25f;
    float targetSpringArmRotationX = 0.0f;
    float targetSpringArmRotationY = 0.0f;
    Ref<Joystick> joystick;
    float mobileCameraSpeed = 300.0f;
    float screenCenterX = 0.0f;

    void TakeOff() override;
    void Boost() override;
    float GetFlyingSpeed() const;
    float GetStaminaPercentage() const;
    float GetWeightPercentage() const;

    // One frame of the activated creature with this input: the controls, then the camera.
    void Step(const FlyerInput& in) override;
    void PCInputControlLogic(const FlyerInput& in);
    void CameraControlLogic(const FlyerInput& in);
    void MobileInputControlLogic(const FlyerInput& in);
    void MobileCameraControlLogic(const FlyerInput& in);

    bool TakeOffFlag() const override { return takeOff; }
    bool BoostingFlag() const override { return boosting; }

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

protected:
    // What both creatures show scene files and scripts, for their Describe: the flight flags and
    // camera tuning after the nodes, and at the end the touch fields, the operations and steps.
    template <class C>
    static void DescribeFlightFields(Schema<C>& s);
    template <class C>
    static void DescribeTouchAndOperations(Schema<C>& s);

    // The per-frame animation step of each kind (bird: glide flags; eagle: dive zoom too).
    virtual void AnimationStep(const FlyerInput& in) = 0;
    // Space let go in PC mode.
    virtual void SpaceReleased() { TakeOff(); }
    // The yaw the touch camera drag hands the model.
    virtual float TouchYawInput(const FlyerInput& in) const = 0;
    virtual void TakeStartParts() {}

    void SetFlag(const char* name, bool value);
    // Back on the ground: the model lands and the landing flags are set.
    void LandOnRoad();
};

}  // namespace zk
