/*
 * Takes a flyer into and out of use by setting its `activated` flag and switching its camera
 * together with the audio listener on that camera, so that view and hearing move as one.
 */
#include "flight/flyer_controller.h"

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
// A flyer without a camera still changes its flag, and a camera without a listener just switches
// the view.
void SwitchCamera(const Ref<Camera>& camera, bool on) {
    if (!camera) return;
    camera->SetEnabled(on);
    if (auto* listener = camera->GetComponent<AudioListener>()) listener->SetEnabled(on);
}
}  // namespace

void FlyerController::Describe(Schema<FlyerController>& s) {
    s.Field("activated", &FlyerController::activated)
        .Field("mobileInputControl", &FlyerController::mobileInputControl)
        .Field("characterCamera", &FlyerController::characterCamera)
        .Op("Activate", &FlyerController::Activate)
        .Op("Deactivate", &FlyerController::Deactivate);
}

void FlyerController::Activate() {
    activated = true;
    SwitchCamera(characterCamera, true);
}

void FlyerController::Deactivate() {
    activated = false;
    SwitchCamera(characterCamera, false);
}

}  // namespace zk
