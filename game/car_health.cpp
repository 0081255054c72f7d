#include "game/car_health.h"

#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_controller.h"
#include "game/ui_manager.h"

namespace zk {

void CarHealth::Describe(Schema<CarHealth>& s) {
    s.Field("Health", &CarHealth::Health)
        .Field("damageParticle", &CarHealth::damageParticle)
        .Field("CarAI", &CarHealth::CarAI)
        .Field("carController", &CarHealth::carController)
        .Field("disabled", &CarHealth::disabled)
        .Op("Damage", &CarHealth::Damage)
        .Op("CompleteLevel", &CarHealth::CompleteLevel);
}

void CarHealth::Damage() {
    if (disabled) return;
    Health -= 15.0f;
    // Exactly 0 still drives: the wreck takes one hit more.
    if (Health < 0.0f) {
        disabled = true;
        Health = 0.0f;
        if (CarAI) CarAI->SetEnabled(false);
        if (carController) carController->SetEnabled(false);
        if (damageParticle) damageParticle->SetActive(true);
        Invoke([this] { CompleteLevel(); }, 2.0f);
    }
}

void CarHealth::CompleteLevel() {
    if (UI_manager::instance) UI_manager::instance->LevelComplete();
}

}  // namespace zk
