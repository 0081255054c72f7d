/*
 * Reacts to a collider carrying TriggerTag by hiding its own object, advancing the objective if
 * asked, and then invoking the bound event.
 */
#include "game/trigger_event.h"

#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "game/game_controller.h"

namespace zk {

void TriggerEvent::Describe(Schema<TriggerEvent>& s) {
    s.Field("onTriggerEvent", &TriggerEvent::onTriggerEvent)
        .Field("completeTask", &TriggerEvent::completeTask)
        .Field("TriggerTag", &TriggerEvent::TriggerTag);
}

void TriggerEvent::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag(TriggerTag)) return;
    // Hidden first, so both NextObjective and the bound calls run with this object already
    // inactive.
    gameObject()->SetActive(false);
    if (completeTask)
        if (GameController* gc = GameController::instance) gc->NextObjective();
    onTriggerEvent.Invoke();
}

}  // namespace zk
