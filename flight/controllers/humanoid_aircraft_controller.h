// The jet-suit flyer: flies on W / S and A / D (or the stick) relative to the camera, hovers in
// place while hover mode is on (C or the HUD button), and with hover off falls under gravity
// unless Space fires the jet pack upward. It is landed while it touches the road and airborne
// as soon as it leaves it.
#pragma once
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/effects/effects.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/flyer_controls.h"
#include "flight/controllers/flyer_input.h"
#include "flight/joystick.h"
#include "flight/models/humanoid_aircraft_flying_system.h"

namespace zk {

template <class T> class Schema;

class HumanoidAircraftController final : public FlyerControls {
public:
    static void Describe(Schema<HumanoidAircraftController>& s);

    Ref<Transform> springArmTransform;
    Ref<Rigidbody> rootRigidbody;
    Ref<HumanoidAircraftFlyingSystem> humanoidAircraftFlyingSystem;
    Ref<ParticleSystem> jetPackParticleSystem;
    float cameraSpeed = 300.0f;
    bool takeOff = false;  // kept for the HUD's sake; nothing writes it
    bool boosting = false;
    bool hoverMode = false;
    float verticalBoostThrust = 5.0f;
    Ref<Joystick> joystick;
    float mobileCameraSpeed = 300.0f;
    float screenCenterX = 0.0f;

    void SwitchHoverModeOnOrOff() override;
    void VerticalBoost() override;
    void Ascend() override;
    void Descend() override;
    void MobileTurnLeft() override;
    void MobileTurnRight() override;
    void Boost() override;
    float GetFlyingSpeed() const;
    float GetPowerPercentage() const;
    float GetWeightPercentage() const;

    void Step(const FlyerInput& in) override;
    void PCInputStep(const FlyerInput& in);
    void MobileInputStep(const FlyerInput& in);
    void PCCameraStep(const FlyerInput& in);
    void MobileCameraStep(const FlyerInput& in);

    bool TakeOffFlag() const override { return takeOff; }
    bool BoostingFlag() const override { return boosting; }
    bool HoverModeFlag() const override { return hoverMode; }

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

private:
    void Climb(float value);
};

}  // namespace zk
