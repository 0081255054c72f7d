/*
 * Adds weight carrying and a dive view to the shared creature controls. Collisions drive the
 * carrying: touching a weight hangs it under the body and raises the model's carried weight, and
 * Drop undoes both. The animation step drives the view, reading the model's diving flag to ease
 * the camera, set the animator flags and switch the wing trails. While isGrabbing is set, a
 * collision can neither land the eagle nor pick up a second weight.
 */
#include "flight/controllers/eagle_controller.h"

#include "engine/core/camera.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void EagleController::Describe(Schema<EagleController>& s) {
    using C = EagleController;
    // The fields of its bases are listed in the places its scene has them.
    s.Field("characterTransform", Own<C>(&CreatureController::characterTransform))
        .Field("meshRootTransform", &C::meshRootTransform)
        .Field("springArmTransform", Own<C>(&CreatureController::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("characterCameraTransform", &C::characterCameraTransform)
        .Field("animator", Own<C>(&CreatureController::animator))
        .Field("leftWingTrailRenderer", &C::leftWingTrailRenderer)
        .Field("rightWingTrailRenderer", &C::rightWingTrailRenderer)
        .Field("creatureFlyingSystem", Own<C>(&CreatureController::creatureFlyingSystem))
        .Field("audioSource", Own<C>(&CreatureController::audioSource))
        .Field("airflow", Own<C>(&CreatureController::airflow));
    DescribeFlightFields(s);
    s.Field("normalCameraY", &C::normalCameraY)
        .Field("normalCameraZ", &C::normalCameraZ)
        .Field("divingZoomOutY", &C::divingZoomOutY)
        .Field("divingZoomOutZ", &C::divingZoomOutZ)
        .Field("hideWingTrails", &C::hideWingTrails)
        .Field("targetSpringArmRotationX", Own<C>(&CreatureController::targetSpringArmRotationX))
        .Field("targetSpringArmRotationY", Own<C>(&CreatureController::targetSpringArmRotationY))
        .Field("isGrabbing", &C::isGrabbing)
        .Field("targetGrabObjectTransform", &C::targetGrabObjectTransform)
        .Field("targetGrabObjectRigidbody", &C::targetGrabObjectRigidbody);
    DescribeTouchAndOperations(s);
    s.Op("Drop", Own<C>(&C::Drop))
        .Op("LateHideWingTrails", Own<C>(&C::LateHideWingTrails))
        // A step of the frame, offered to scripts: it reads this frame's input.
        .Op("DivingLogic", ArgKind::None, [](C& c, const Json&) {
            c.DivingLogic(SampleFlyerInput());
            return Json();
        });
}

void EagleController::TakeStartParts() {
    // Caches the transform that DivingLogic moves. Without a camera the field keeps what the scene
    // gave it, and a null one only turns off the easing.
    if (Camera* cam = characterCamera.get()) characterCameraTransform = cam->transform();
}

// On the ground Space takes off, even with a weight held. In the air it lets go of a held weight
// and otherwise does nothing, so it does not land the eagle.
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
    // Covers a share of the remaining distance each frame, so the camera slows as it nears the
    // target, and the clamp stops a long frame from overshooting. With dt 0.02 and rate 0.95 the
    // share is 0.019: from z -12 towards -15 the camera moves to -12.057.
    auto ease = [&](Vector3 target, float rate) {
        if (!cam) return;
        Vector3 p = cam->localPosition();
        cam->SetLocalPosition(p + (target - p) * Clamp01(in.dt * rate));
    };
    if (model->diving) {
        ease(Vector3(0.0f, divingZoomOutY, divingZoomOutZ), 0.95f);
        SetFlag("FlyToGlide", true);
        SetFlag("GlideToFly", false);
        // The left trail stands for both. Clearing hideWingTrails here arms the delayed hide for
        // the end of this dive.
        if (leftWingTrailRenderer && !leftWingTrailRenderer->isShown()) {
            hideWingTrails = false;
            ShowTrails(true);
        }
    } else {
        ease(Vector3(0.0f, normalCameraY, normalCameraZ), 0.5f);
        SetFlag("GlideToFly", true);
        SetFlag("FlyToGlide", false);
        // A true flag means the hide has already been scheduled, which keeps this from queuing one
        // every frame. With its default of false, the first step outside a dive schedules a hide
        // even if no trail was shown.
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
            // Landing cuts the trails at once instead of waiting out kTrailHideDelay.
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
    // Physics must stop moving the body, or gravity would pull the weight away from its holder. A
    // weight without a body is still carried.
    if (body) {
        body->useGravity = false;
        body->isKinematic = true;
    }
    // A scene without the body node carries the weight on the eagle itself.
    Transform* holder = meshRootTransform ? meshRootTransform.get() : transform();
    weight->transform()->SetParent(holder, true);
    // Set after the parent, because the offset is measured in the holder's space.
    weight->transform()->SetLocalPosition(kGrabLocalPosition);
    if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) model->currentCarryingWeight += kWeightOfAWeight;
}

// The held transform, not isGrabbing, decides whether there is something to drop. It is cleared at
// the end, so a second call returns early and the weight of 3 is subtracted once per pickup.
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
    targetGrabObjectTransform = nullptr;
}

}  // namespace zk
