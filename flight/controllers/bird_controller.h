// The duck-like bird and the dragon: take off on Space or the HUD button, fly on W / S or the
// stick, steer by the mouse or a drag on the right half of the screen, glide flags while diving,
// and land on touching the road.
#pragma once
#include "flight/controllers/creature_controller.h"

namespace zk {

template <class T> class Schema;

class BirdController final : public CreatureController {
public:
    static void Describe(Schema<BirdController>& s);

    float groundMovementSpeed = 1.0f;  // kept for the scenes that set it; nothing reads it

    void AnimationLogic();
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void AnimationStep(const FlyerInput&) override { AnimationLogic(); }
    float TouchYawInput(const FlyerInput& in) const override { return in.mouseX * mobileCameraSpeed * in.dt; }
};

}  // namespace zk
