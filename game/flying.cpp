#include "game/flying.h"

#include "engine/vehicle/car_controller.h"
#include "game/actual_hover_controller.h"

namespace zk {

void Flying::ToggleFlying() {
    isFlying = !isFlying;
    if (carController) carController->SetEnabled(!isFlying);
    if (hoverControls) hoverControls->SetEnabled(isFlying);
}

}  // namespace zk
