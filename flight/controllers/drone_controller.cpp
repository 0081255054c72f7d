/*
 * Sets up a four-rotor flyer on top of the shared rotorcraft controls, supplying only its scene
 * fields, its start-up and the turning of its rotors.
 */
#include "flight/controllers/drone_controller.h"

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void DroneController::Describe(Schema<DroneController>& s) {
    using C = DroneController;
    // The fields of its bases are listed in the places its scene has them.
    s.Field("springArmTransform", Own<C>(&RotorcraftControls::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", Own<C>(&RotorcraftControls::rootRigidbody))
        .Field("rotorTransform1", &C::rotorTransform1)
        .Field("rotorTransform2", &C::rotorTransform2)
        .Field("rotorTransform3", &C::rotorTransform3)
        .Field("rotorTransform4", &C::rotorTransform4)
        .Field("helicopterFlyingSystem", Own<C>(&RotorcraftControls::helicopterFlyingSystem));
    DescribeControls(s);
}

void DroneController::Start() {
    if (activated) Activate();
    // Replaces whatever model the scene bound to this field with the one GetComponent finds.
    helicopterFlyingSystem = GetComponent<HelicopterFlyingSystem>();
    screenCenterX = flyer::ScreenCenterX();
}

// Scaling by dt keeps the spin independent of the frame rate: a frame of 1/60 second turns each
// rotor by 18 degrees.
void DroneController::SpinRotors(float dt) {
    for (const Ref<Transform>* rotor : {&rotorTransform1, &rotorTransform2, &rotorTransform3, &rotorTransform4})
        Spin(*rotor, kRotorDegreesPerSecond * dt);
}

}  // namespace zk
