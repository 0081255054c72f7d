// The eagle: the creature controls of the bird, and it picks up a "Weight" it touches (heavier
// by 3 while it carries it), drops it on Space in the air or the HUD's drop button, does not
// land while carrying, and pulls the camera back with wing-tip trails while it dives.
#pragma once
#include "engine/effects/effects.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/creature_controller.h"

namespace zk {

template <class T> class Schema;

class EagleController final : public CreatureController {
public:
    static void Describe(Schema<EagleController>& s);

    // Where a carried weight hangs under the body, and what it adds to the carried weight.
    static constexpr Vector3 kGrabLocalPosition{0.0f, -2.25f, -2.172f};
    static constexpr float kWeightOfAWeight = 3.0f;
    // Game seconds the trails stay after a dive.
    static constexpr float kTrailHideDelay = 2.0f;

    Ref<Transform> meshRootTransform;
    Ref<Transform> characterCameraTransform;
    Ref<TrailRenderer> leftWingTrailRenderer;
    Ref<TrailRenderer> rightWingTrailRenderer;
    float normalCameraY = 3.0f;
    float normalCameraZ = -12.0f;
    float divingZoomOutY = 3.0f;
    float divingZoomOutZ = -15.0f;
    bool hideWingTrails = false;
    bool isGrabbing = false;
    Ref<Transform> targetGrabObjectTransform;
    Ref<Rigidbody> targetGrabObjectRigidbody;

    void Drop() override;
    void DivingLogic(const FlyerInput& in);
    void LateHideWingTrails();
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void AnimationStep(const FlyerInput& in) override { DivingLogic(in); }
    void SpaceReleased() override;
    float TouchYawInput(const FlyerInput& in) const override { return in.mouseX; }
    void TakeStartParts() override;

private:
    void ShowTrails(bool shown);
    void Grab(const Collision& collision);
};

}  // namespace zk
