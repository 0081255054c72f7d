// The view handed between the walker and a flyer: the walker's camera glides to the flyer's
// camera and switches off as the flyer takes over, and glides back to its place behind the
// walker when the player leaves the flyer.
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "flight/flyer_controller.h"
#include "flight/manager.h"
#include "flight/models/glider_flying_system.h"
#include "flight/third_person_character.h"

namespace zk {

void Manager::CameraTransferLogic() {
    if (!enabledCameraTransfer || possessedControllerId <= 0 || possessedControllerId > kFlyerCount) return;
    FlyerController* flyer = PossessedController();
    if (!flyer || !flyer->characterCamera) {
        // The flyer (or its camera) went away on the way over: the walker takes control back.
        enabledCameraTransfer = false;
        if (flyerLayer) flyerLayer->SetActive(false);
        if (ThirdPersonCharacter* walker = thirdPersonCharacterController) walker->Activate();
        return;
    }
    Transform* target = flyer->characterCamera->transform();
    if (!CameraTransferLerp(target->position(), target->rotation())) return;
    flyer->Activate();
    if (possessedControllerId >= kFirstGlider)
        if (auto* glider = flyer->FlightModel<GliderFlyingSystem>()) glider->TakeOff(kGliderLaunchSpeed);
}

bool Manager::CameraTransferLerp(Vector3 targetPosition, Quaternion targetRotation) {
    const float dt = Time::deltaTime;
    const float t = Clamp01(kCameraLerpRate * dt);
    cameraTransferTime += dt;
    ThirdPersonCharacter* walker = thirdPersonCharacterController;
    Transform* view = walker ? walker->characterCameraTransform.get() : nullptr;
    bool close = false;
    if (view) {
        Vector3 p = view->position();
        p += (targetPosition - p) * t;
        view->SetPosition(p);
        view->SetRotation(EaseRotation(view->rotation(), targetRotation, t));
        close = Distance(p, targetPosition) < kArrivalDistance;
    }
    // The easing trails a moving target by about a quarter of its speed; past the time limit
    // the view lands on the flyer's camera, which takes over in exactly the target pose.
    if (!close && cameraTransferTime < cameraTransferTimeout) return false;
    enabledCameraTransfer = false;
    if (walker && walker->characterCamera) walker->characterCamera->SetEnabled(false);
    if (view) {
        view->SetLocalPosition(Vec3::zero);
        view->SetLocalRotation(IdentityRotation());
    }
    return true;
}

void Manager::ResetCamera() {
    if (resetCameraLogic) return;
    // Leaving a flyer before the view has reached it would let the transfer finish afterwards
    // and switch the flyer on behind the walker's back: the reset waits for the arrival, which
    // the transfer's time limit keeps short.
    if (enabledCameraTransfer) return;
    SetMobileInputControl(false);
    LockMouse();
    if (flyerLayer) flyerLayer->SetActive(false);
    ThirdPersonCharacter* walker = thirdPersonCharacterController;
    if (FlyerController* flyer = PossessedController()) {
        if (flyer->characterCamera && walker && walker->characterCameraTransform) {
            Transform* from = flyer->characterCamera->transform();
            walker->characterCameraTransform->SetPositionAndRotation(from->position(), from->rotation());
        }
        flyer->Deactivate();
    }
    if (walker) walker->Activate();
    world().GetSystem<AudioSystem>().PlayCue("leave");
    resetCameraLogic = true;
}

void Manager::ResetCameraLogic() {
    if (resetCameraLogic && ResetCameraLerp()) {
        resetCameraLogic = false;
        possessedControllerId = 0;
    }
}

bool Manager::ResetCameraLerp() {
    ThirdPersonCharacter* walker = thirdPersonCharacterController;
    Transform* view = walker ? walker->characterCameraTransform.get() : nullptr;
    if (!view) {
        // No walker camera to bring back: the return is over at once.
        resetCameraLogic = false;
        return true;
    }
    const float t = Clamp01(kCameraLerpRate * Time::deltaTime);
    Vector3 q = view->localPosition();
    q += (kWalkerCameraRest - q) * t;
    view->SetLocalPosition(q);
    view->SetLocalRotation(EaseRotation(view->localRotation(), IdentityRotation(), t));
    if (Distance(q, kWalkerCameraRest) >= kArrivalDistance) return false;
    resetCameraLogic = false;
    view->SetLocalPosition(kWalkerCameraRest);
    view->SetLocalRotation(IdentityRotation());
    return true;
}

}  // namespace zk
