// What the glider controllers share: no take-off or boost of their own (the manager launches a
// glider as control passes to it), steering on A / D, Q / E and Z / C or the hold buttons, a
// follow camera that never rolls, landing on the road and rising air handed to the model.
#pragma once
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/flyer_controls.h"
#include "flight/controllers/flyer_input.h"
#include "flight/models/airflow.h"
#include "flight/models/glider_flying_system.h"

namespace zk {

template <class T> class Schema;

class GliderControls : public FlyerControls {
public:
    Ref<Transform> springArmTransform;
    Ref<Rigidbody> rootRigidbody;  // kept for the scenes that set it; nothing reads it
    Ref<GliderFlyingSystem> gliderFlyingSystem;
    Ref<Airflow> airflow;
    float cameraSpeed = 300.0f;
    float targetSpringArmRotationX = 0.0f;
    float targetSpringArmRotationY = 0.0f;
    float mobileCameraSpeed = 300.0f;
    float screenCenterX = 0.0f;

    // The launch: the flight model takes off at this speed.
    using FlyerController::TakeOff;
    void TakeOff(float takeOffSpeed);
    void MobileTurnLeft() override;
    void MobileTurnRight() override;
    void MobileReleaseTurnLeft();
    void MobileReleaseTurnRight();
    void MobilePointUp() override;
    void MobilePointDown() override;
    void MobileRollLeft() override;
    void MobileRollRight() override;
    float GetFlyingSpeed() const;
    float GetWeightPercentage() const;

    // One frame of the activated glider with this input, and its parts.
    void Step(const FlyerInput& in) override;
    void PCInputStep(const FlyerInput& in);
    // In touch mode the hold buttons steer, through the manager.
    void MobileInputStep(const FlyerInput&) {}
    void PCCameraStep(const FlyerInput& in);
    void MobileCameraStep(const FlyerInput& in);

    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

protected:
    // What both kinds of glider show scene files and scripts, for their Describe: the arm and
    // camera first, and at the end the camera targets, the touch fields and every operation.
    template <class C>
    static void DescribeArmAndCamera(Schema<C>& s);
    template <class C>
    static void DescribeTouchAndOperations(Schema<C>& s);
};

}  // namespace zk
