#include "flight/controllers/vite_aerea_controller.h"

#include "flight/controllers/controller_common.h"

namespace zk {

void ViteAereaController::Start() {
    gliderFlyingSystem = GetComponent<GliderFlyingSystem>();
    audioSource = GetComponent<AudioSource>();
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
}

void ViteAereaController::Activate() {
    GliderControls::Activate();
    transform()->SetPosition(kLaunchPosition);
    if (AudioSource* sound = audioSource.get()) sound->Play();
}

void ViteAereaController::Deactivate() {
    GliderControls::Deactivate();
    if (AudioSource* sound = audioSource.get()) sound->Stop();
}

void ViteAereaController::Step(const FlyerInput& in) {
    GliderControls::Step(in);
    if (Transform* wing = wingTransform.get()) {
        float w = wing->localEulerAngles().y;
        wing->SetLocalRotation(Euler(-90.0f, w - kRotorDegreesPerSecond * in.dt, 0.0f));
    }
}

}  // namespace zk
