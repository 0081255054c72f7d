/*
 * Adds two rotors and a sound to the shared rotorcraft controls. Start finds the sound and the
 * flight model, while Activate and Deactivate run the base version first and then play or stop the
 * sound. The base's Step calls SpinRotors at its end, with the frame time already scaled by the
 * rotor power.
 */
#include "flight/controllers/helicopter_controller.h"

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void HelicopterController::Describe(Schema<HelicopterController>& s) {
    using C = HelicopterController;
    // The fields of its bases are listed in the places its scene has them.
    s.Field("springArmTransform", Own<C>(&RotorcraftControls::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", Own<C>(&RotorcraftControls::rootRigidbody))
        .Field("topRotorTransform", &C::topRotorTransform)
        .Field("tailRotorTransform", &C::tailRotorTransform)
        .Field("helicopterFlyingSystem", Own<C>(&RotorcraftControls::helicopterFlyingSystem))
        .Field("audioSource", &C::audioSource);
    DescribeControls(s);
}

void HelicopterController::Start() {
    // Fetched before the activation check because Activate plays it; the other way round, a craft
    // that starts activated could begin without its sound.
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

// At the idle power of 0.3 a 0.02 s frame arrives as 0.006, so each rotor turns 1280 * 0.006 =
// 7.68 degrees.
void HelicopterController::SpinRotors(float dt) {
    Spin(topRotorTransform, kRotorDegreesPerSecond * dt);
    Spin(tailRotorTransform, kRotorDegreesPerSecond * dt);
}

}  // namespace zk
