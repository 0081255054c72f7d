// The drone: the rotorcraft controls, four rotors at 1080 degrees a second and no sound; it
// reads as taken off before it has ever flown.
#pragma once
#include "flight/controllers/rotorcraft_controls.h"

namespace zk {

template <class T> class Schema;

class DroneController final : public RotorcraftControls {
public:
    static void Describe(Schema<DroneController>& s);

    static constexpr float kRotorDegreesPerSecond = 1080.0f;

    Ref<Transform> rotorTransform1;
    Ref<Transform> rotorTransform2;
    Ref<Transform> rotorTransform3;
    Ref<Transform> rotorTransform4;

    DroneController() { takeOff = true; }
    void Start() override;

protected:
    void SpinRotors(float dt) override;
};

}  // namespace zk
