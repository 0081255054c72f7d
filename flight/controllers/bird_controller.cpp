/*
 * Drives the bird's glide flags from the model's diving state and lands it when it touches the
 * road in flight.
 */
#include "flight/controllers/bird_controller.h"

#include "flight/controllers/controller_common.h"

namespace zk {

// The two flags are always opposites; a model that cannot dive leaves them unwritten.
void BirdController::AnimationLogic() {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model || !model->canDive) return;
    SetFlag("FlyToGlide", model->diving);
    SetFlag("GlideToFly", !model->diving);
}

void BirdController::OnCollisionEnter(const Collision& collision) {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (flyer::Named(collision.gameObject, flyer::kRoad) && model && model->inAir) LandOnRoad();
}

}  // namespace zk
