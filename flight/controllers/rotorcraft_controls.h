// What the helicopter and the drone controllers share: any steering lifts a grounded craft off
// first; W / S climb and sink, A / D turn, Space takes off or lands, Shift boosts, and holding
// the left mouse button (or the stick in touch mode) flies it sideways and forward by the
// motion gathered over the drag. The rotors spin while it is in use.
#pragma once
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/flyer_controls.h"
#include "flight/controllers/flyer_input.h"
#include "flight/joystick.h"
#include "flight/models/helicopter_flying_system.h"

namespace zk {

template <class T> class Schema;

class RotorcraftControls : public FlyerControls {
public:
    Ref<Transform> springArmTransform;
    Ref<Rigidbody> rootRigidbody;
    Ref<HelicopterFlyingSystem> helicopterFlyingSystem;
    float cameraSpeed = 300.0f;
    bool takeOff = false;
    bool boosting = false;
    bool draggingMouse = false;
    float accumulatedDeltaMousePositionX = 0.0f;
    float accumulatedDeltaMousePositionY = 0.0f;
    Ref<Joystick> joystick;
    float mobileCameraSpeed = 300.0f;
    float screenCenterX = 0.0f;

    void TakeOffOrLand() override;
    void TakeOff() override;
    void Ascend() override;
    void Descend() override;
    void MobileTurnLeft() override;
    void MobileTurnRight() override;
    void MobileStopAscendOrDescend() override;
    void Boost() override;
    float GetFlyingSpeed() const;
    float GetPowerPercentage() const;
    float GetWeightPercentage() const;

    // One frame of the activated craft with this input, and its parts.
    void Step(const FlyerInput& in) override;
    void PCInputStep(const FlyerInput& in);
    void MobileInputStep(const FlyerInput& in);
    void PCCameraStep(const FlyerInput& in);  // still while the mouse flies the craft
    void MobileCameraStep(const FlyerInput& in);

    // How hard the rotors turn, 0..1 of their full speed: an idle on the ground, more with the
    // climb, the speed and the boost; it spools towards that rather than jumping.
    float rotorPower = 0.0f;
    static constexpr float kRotorIdle = 0.3f;
    static constexpr float kRotorSpool = 1.5f;  // of full speed a second

    bool TakeOffFlag() const override { return takeOff; }
    bool BoostingFlag() const override { return boosting; }

protected:
    // What the helicopter and the drone show scene files and scripts after their nodes and
    // rotors, for their Describe: the controls' fields and every operation.
    template <class C>
    static void DescribeControls(Schema<C>& s);

    // The rotors and how fast they turn, degrees per second about their own Z axes.
    virtual void SpinRotors(float dt) = 0;
    static void Spin(const Ref<Transform>& rotor, float degrees);

private:
    void EndDrag();
};

}  // namespace zk
