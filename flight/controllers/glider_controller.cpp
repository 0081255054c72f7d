/*
 * Finds the flight model before the optional launch at autoTakeOffSpeed, because TakeOff does
 * nothing without it.
 */
#include "flight/controllers/glider_controller.h"

#include "flight/controllers/controller_common.h"

namespace zk {

void GliderController::Start() {
    gliderFlyingSystem = GetComponent<GliderFlyingSystem>();
    if (autoTakeOff) TakeOff(autoTakeOffSpeed);
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
}

}  // namespace zk
