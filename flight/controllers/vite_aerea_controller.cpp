#include "flight/controllers/vite_aerea_controller.h"

#include <cmath>

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void ViteAereaController::Describe(Schema<ViteAereaController>& s) {
    using C = ViteAereaController;
    // The fields of its bases are listed in the places its scene has them.
    DescribeArmAndCamera(s);
    s.Field("rollRootTransform", &C::rollRootTransform)
        .Field("rootRigidbody", Own<C>(&GliderControls::rootRigidbody))
        .Field("wingTransform", &C::wingTransform)
        .Field("gliderFlyingSystem", Own<C>(&GliderControls::gliderFlyingSystem))
        .Field("audioSource", &C::audioSource)
        .Field("airflow", Own<C>(&GliderControls::airflow))
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", Own<C>(&GliderControls::cameraSpeed));
    DescribeTouchAndOperations(s);
}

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
        // Stood on end (pitch -90) the rotor's yaw cannot be read back from its rotation, which
        // would hold it still: the controller counts the turn itself, from where it stood.
        if (wing != rotor_.get()) {
            rotor_ = wing;
            rotorYaw_ = wing->localEulerAngles().y;
        }
        rotorYaw_ = std::fmod(rotorYaw_ - kRotorDegreesPerSecond * in.dt, 360.0f);
        wing->SetLocalRotation(Euler(-90.0f, rotorYaw_, 0.0f));
    }
}

}  // namespace zk
