// The per-car flight switch: unfolds or folds the wings, re-tunes the body, hands the car
// between its driving controller and its hover controller, swaps the on-screen controls and the
// engine sounds, and while flying slowly raises the hover controller's responsiveness as long
// as thrust is held. The HUD button and the T key switch it.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class CarController;
class CarCamera;
class ActualHoverController;
class ObjectDetect;
class GameObject;
class Rigidbody;
class Transform;

class Flying final : public Component {
public:
    static void Describe(Schema<Flying>& s);

    // The body in each mode.
    static constexpr float kDriveMass = 1500.0f, kDriveDrag = 0.01f, kDriveAngularDrag = 0.5f;
    static constexpr float kFlyMass = 70.0f, kFlyDrag = 3.0f, kFlyAngularDrag = 8.0f;
    static constexpr float kWingSeconds = 0.75f;
    // The thrust-hold ramp: climbs ten times slower than it falls.
    static constexpr float kRampUp = 0.02f, kRampDown = 0.2f, kRampThrust = 0.1f;

    Ref<CarController> carController;          // on while driving
    Ref<ActualHoverController> hoverControls;  // on while flying
    Ref<ObjectDetect> objectControl;           // the car's pick-up hand, reached by drop zones
    Ref<CarCamera> carCam;                     // reset on every switch
    Ref<Rigidbody> rb;
    bool isFlying = false;
    std::vector<Ref<GameObject>> ThrustParticles;  // shown while flying
    Ref<Transform> Wings;                          // scale 0 folded, 1 unfolded
    float currentV = 0.0f;
    float minV = 0.0f, maxV = 0.0f;

    void ToggleFlying();
    // One frame of the ramp for thrust `v` over `dt`; bounds tested before the step.
    void Ramp(float v, float dt);

    void Update() override;
};

}  // namespace zk
