/*
 * Checks the player car's speed when it enters the trigger. Enabling the trap puts its required
 * speed on the HUD; a pass that is too slow only shows a notice, while a good one shows NextPoint
 * or ends the level, then hides the trap.
 */
#include "game/speed_trap.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_controller.h"
#include "game/ui_manager.h"

namespace zk {

void SpeedTrap::Describe(Schema<SpeedTrap>& s) {
    s.Field("NextPoint", &SpeedTrap::NextPoint).Field("targetSpeed", &SpeedTrap::targetSpeed);
}

void SpeedTrap::OnEnable() {
    UI_manager* ui = UI_manager::instance;
    if (!ui) return;
    if (ui->SpeedTarget) ui->SpeedTarget->SetActive(true);
    if (ui->speedTxt) ui->speedTxt->text = std::to_string(targetSpeed);
}

void SpeedTrap::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // Only a car can be clocked: anything else tagged as the player's passes unnoticed.
    CarController* car = other->GetComponent<CarController>();
    if (!car) return;
    // Whole km/h, as the speedometer shows them: 59.9 is 59.
    const int speed = static_cast<int>(car->speed);
    // Truncation comes before the comparison: with a target of 60, 59.9 becomes 59 and fails,
    // while exactly 60 passes.
    if (speed < targetSpeed) {
        Debug::Log("Not Enough Speed  " + std::to_string(speed));
        if (UI_manager* ui = UI_manager::instance)
            ui->ShowNotice("Too slow: " + std::to_string(speed) + " km/h, the trap wants " + std::to_string(targetSpeed));
        return;
    }
    UI_manager* ui = UI_manager::instance;
    if (ui) ui->SpeedFlash(0.85f);
    // The next point does not depend on the UI, so the chain of points goes on even without a
    // UI_manager.
    if (NextPoint)
        NextPoint->SetActive(true);
    else if (ui)
        ui->LevelComplete();
    gameObject()->SetActive(false);
}

}  // namespace zk
