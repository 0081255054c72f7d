/*
 * Passes the player along a chain of gates by showing the next object and hiding this one, with
 * UI_manager told of the pass and of the chain's end.
 */
#include "game/check_point.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "game/feedback.h"
#include "game/ui_manager.h"

namespace zk {

void CheckPoint::Describe(Schema<CheckPoint>& s) { s.Field("NextPoint", &CheckPoint::NextPoint); }

void CheckPoint::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    UI_manager* ui = UI_manager::instance;
    Feedback::Checkpoint(transform()->position());
    if (!NextPoint) {
        if (ui) ui->LevelComplete();
    } else {
        NextPoint->SetActive(true);
    }
    // Hidden after the next gate is shown, so this one is not passed again.
    gameObject()->SetActive(false);
    if (ui) ui->SpeedFlash(0.8f);
}

}  // namespace zk
