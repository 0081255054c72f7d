/*
 * Adds the rotor sound and two turning rotors to the shared rotorcraft controls, whose Step calls
 * SpinRotors at the end of each frame in use.
 */
#include "flight/controllers/helicopter_controller.h"

#include "flight/controllers/controller_common.h"

namespace zk {

void HelicopterController::Start() {
    // Looked up before Activate, which plays it when the craft starts out activated.
    audioSource = GetComponent<AudioSource>();
    if (activated) Activate();
    helicopterFlyingSystem = GetComponent<HelicopterFlyingSystem>();
    screenCenterX = flyer::ScreenCenterX();
}

void HelicopterController::Activate() {
    RotorcraftControls::Activate();
    if (AudioSource* sound = audioSource.get()) sound->Play();
}

void HelicopterController::Deactivate() {
    RotorcraftControls::Deactivate();
    if (AudioSource* sound = audioSource.get()) sound->Stop();
}

void HelicopterController::SpinRotors(float dt) {
    Spin(topRotorTransform, kRotorDegreesPerSecond * dt);
    Spin(tailRotorTransform, kRotorDegreesPerSecond * dt);
}

}  // namespace zk
