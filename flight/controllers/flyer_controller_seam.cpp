/*
 * Changes the activated flag and switches the flyer's camera and audio listener to match; with no
 * camera or listener set, the flag still changes.
 */
#include "flight/controllers/flyer_controller_seam.h"

#include "engine/audio/audio.h"

namespace zk {

namespace {
void SwitchCamera(const Ref<Camera>& camera, bool on) {
    if (!camera) return;
    camera->SetEnabled(on);
    if (auto* listener = camera->GetComponent<AudioListener>()) listener->SetEnabled(on);
}
}  // namespace

void FlyerControllerSeam::Activate() {
    activated = true;
    SwitchCamera(characterCamera, true);
}

void FlyerControllerSeam::Deactivate() {
    activated = false;
    SwitchCamera(characterCamera, false);
}

}  // namespace zk
