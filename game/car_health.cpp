/*
 * Counts a target car's hits and turns the fatal one into the end of the level. DamageAICar calls
 * Damage on a collision; the wreck switches off both drivers, shows the damage effect and leaves
 * CompleteLevel to a delayed call, which passes the news to UI_manager.
 */
#include "game/car_health.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_controller.h"
#include "game/feedback.h"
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
    // Sparks fly off the body, a metre up, where the ram landed.
    const Vector3 at = transform()->position() + transform()->up();
    // Exactly 0 still drives: the wreck takes one hit more.
    if (Health >= 0.0f) Feedback::Hit(at);
    // From the default 30 the hits leave 15, then 0, then -15, so the third one wrecks.
    if (Health < 0.0f) {
        Feedback::Wreck(at);
        // Set at once, so rams during the delay cannot queue a second CompleteLevel.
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
