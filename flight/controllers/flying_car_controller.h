// The flying car: starts in the air, drives through it on W / S and A / D (or the stick), points
// its nose with Q / E (or the hold buttons), lands and lifts off on Space, boosts on Shift. In
// the air its body is held with heavy drag; landed it is free to settle.
#pragma once
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/flyer_controls.h"
#include "flight/controllers/flyer_input.h"
#include "flight/joystick.h"
#include "flight/models/flying_vehicle_flying_system.h"

namespace zk {

template <class T> class Schema;

class FlyingCarController final : public FlyerControls {
public:
    static void Describe(Schema<FlyingCarController>& s);

    // Drag and angular drag of the held body in the air.
    static constexpr float kAirborneDrag = 1000.0f;

    Ref<Transform> springArmTransform;
    Ref<Rigidbody> rootRigidbody;
    Ref<FlyingVehicleFlyingSystem> flyingVehicleFlyingSystem;
    float cameraSpeed = 300.0f;
    bool takeOff = false;
    bool boosting = false;
    Ref<Joystick> joystick;
    float mobileCameraSpeed = 300.0f;
    float screenCenterX = 0.0f;
    float targetSpringArmRotationX = 0.0f;
    float targetSpringArmRotationY = 0.0f;

    void TakeOffOrLand() override;
    void MobilePointUp() override;
    void MobilePointDown() override;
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

    void Start() override;
};

}  // namespace zk
