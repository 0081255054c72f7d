/*
 * Sets up the drone and turns its four rotors by one shared angle per call: at 1080 degrees a
 * second, a dt of 1/60 gives 18.
 */
#include "flight/controllers/drone_controller.h"

#include "flight/controllers/controller_common.h"

namespace zk {

void DroneController::Start() {
    if (activated) Activate();
    helicopterFlyingSystem = GetComponent<HelicopterFlyingSystem>();
    screenCenterX = flyer::ScreenCenterX();
}

void DroneController::SpinRotors(float dt) {
    for (const Ref<Transform>* rotor : {&rotorTransform1, &rotorTransform2, &rotorTransform3, &rotorTransform4})
        Spin(*rotor, kRotorDegreesPerSecond * dt);
}

}  // namespace zk
