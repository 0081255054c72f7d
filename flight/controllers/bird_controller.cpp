/*
 * Connects a winged creature to its scene fields, glide animation and landing, while input, camera
 * and take-off run in the base controller. Each controls step there ends in AnimationStep, which
 * calls AnimationLogic here. Touching the road in the air passes control to LandOnRoad, so both
 * paths read the same flight model.
 */
#include "flight/controllers/bird_controller.h"

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void BirdController::Describe(Schema<BirdController>& s) {
    using C = BirdController;
    // The fields of its bases are listed in the places its scene has them.
    s.Field("characterTransform", Own<C>(&CreatureController::characterTransform))
        .Field("springArmTransform", Own<C>(&CreatureController::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("animator", Own<C>(&CreatureController::animator))
        .Field("creatureFlyingSystem", Own<C>(&CreatureController::creatureFlyingSystem))
        .Field("audioSource", Own<C>(&CreatureController::audioSource))
        .Field("airflow", Own<C>(&CreatureController::airflow));
    DescribeFlightFields(s);
    s.Field("targetSpringArmRotationX", Own<C>(&CreatureController::targetSpringArmRotationX))
        .Field("targetSpringArmRotationY", Own<C>(&CreatureController::targetSpringArmRotationY))
        .Field("groundMovementSpeed", &C::groundMovementSpeed);
    DescribeTouchAndOperations(s);
    s.Op("AnimationLogic", Own<C>(&C::AnimationLogic));
}

// Both flags come from the one `diving` value, so they are always written as opposites. A model
// that cannot dive leaves them as they were.
void BirdController::AnimationLogic() {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model || !model->canDive) return;
    SetFlag("FlyToGlide", model->diving);
    SetFlag("GlideToFly", !model->diving);
}

void BirdController::OnCollisionEnter(const Collision& collision) {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    // Testing inAir keeps road contacts made on the ground from running the landing again.
    if (flyer::Named(collision.gameObject, flyer::kRoad) && model && model->inAir) LandOnRoad();
}

}  // namespace zk
