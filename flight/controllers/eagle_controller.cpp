/*
 * Adds diving effects and weight carrying to the creature controls. AnimationStep hands each
 * frame's input to DivingLogic, which reads the diving flag from the flight model and sets the
 * camera, the animation flags and the trails from it. Touching a weight runs Grab, and isGrabbing
 * then blocks landing and a second grab until Drop clears it.
 */
#include "flight/controllers/eagle_controller.h"

#include "engine/core/camera.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void EagleController::TakeStartParts() {
    if (Camera* cam = characterCamera.get()) characterCameraTransform = cam->transform();
}

// On the ground Space takes off even with a weight held; in the air it drops the weight, if there
// is one.
void EagleController::SpaceReleased() {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model) return;
    if (!model->inAir)
        TakeOff();
    else if (isGrabbing)
        Drop();
}

void EagleController::DivingLogic(const FlyerInput& in) {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model) return;
    Transform* cam = characterCameraTransform.get();
    // Covers a fraction of the remaining gap each frame: at dt 0.02 and rate 0.95 that is 1.9%, so
    // z goes from -12 to -12.057 on the way to -15. The clamp keeps a long frame from
    // overshooting.
    auto ease = [&](Vector3 target, float rate) {
        if (!cam) return;
        Vector3 p = cam->localPosition();
        cam->SetLocalPosition(p + (target - p) * Clamp01(in.dt * rate));
    };
    if (model->diving) {
        ease(Vector3(0.0f, divingZoomOutY, divingZoomOutZ), 0.95f);
        SetFlag("FlyToGlide", true);
        SetFlag("GlideToFly", false);
        if (leftWingTrailRenderer && !leftWingTrailRenderer->isShown()) {
            hideWingTrails = false;
            ShowTrails(true);
        }
    } else {
        ease(Vector3(0.0f, normalCameraY, normalCameraZ), 0.5f);
        SetFlag("GlideToFly", true);
        SetFlag("FlyToGlide", false);
        // The flag lets one level frame schedule the hide; without it every such frame would queue
        // another call.
        if (!hideWingTrails) {
            hideWingTrails = true;
            Invoke([this] { LateHideWingTrails(); }, kTrailHideDelay);
        }
    }
}

void EagleController::LateHideWingTrails() { ShowTrails(false); }

void EagleController::ShowTrails(bool shown) {
    if (TrailRenderer* t = leftWingTrailRenderer.get()) t->SetEnabled(shown);
    if (TrailRenderer* t = rightWingTrailRenderer.get()) t->SetEnabled(shown);
}

void EagleController::OnCollisionEnter(const Collision& collision) {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (flyer::Named(collision.gameObject, flyer::kRoad)) {
        if (model && model->inAir && !isGrabbing) {
            LandOnRoad();
            ShowTrails(false);
        }
    } else if (flyer::Named(collision.gameObject, flyer::kWeight) && !isGrabbing) {
        Grab(collision);
    }
}

void EagleController::Grab(const Collision& collision) {
    GameObject* weight = collision.gameObject;
    Rigidbody* body = collision.rigidbody ? collision.rigidbody : weight->GetComponent<Rigidbody>();
    isGrabbing = true;
    targetGrabObjectTransform = weight->transform();
    targetGrabObjectRigidbody = body;
    if (body) {
        body->useGravity = false;
        body->isKinematic = true;
    }
    // A scene without the body node carries the weight on the eagle itself.
    Transform* holder = meshRootTransform ? meshRootTransform.get() : transform();
    weight->transform()->SetParent(holder, true);
    // Set after parenting, so the offset is measured from the holder.
    weight->transform()->SetLocalPosition(kGrabLocalPosition);
    if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) model->currentCarryingWeight += kWeightOfAWeight;
}

void EagleController::Drop() {
    Transform* weight = targetGrabObjectTransform.get();
    if (!weight) return;
    isGrabbing = false;
    weight->SetParent(nullptr, true);
    if (Rigidbody* body = targetGrabObjectRigidbody.get()) {
        body->useGravity = true;
        body->isKinematic = false;
    }
    if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) model->currentCarryingWeight -= kWeightOfAWeight;
    // Cleared so that a second Drop returns early and cannot subtract the 3 again.
    targetGrabObjectTransform = nullptr;
}

}  // namespace zk
