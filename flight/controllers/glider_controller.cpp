/*
 * Lists the glider's scene fields and starts it up; steering and flight come from the shared
 * glider controls.
 */
#include "flight/controllers/glider_controller.h"

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void GliderController::Describe(Schema<GliderController>& s) {
    using C = GliderController;
    // The fields of its bases are listed in the places its scene has them.
    DescribeArmAndCamera(s);
    s.Field("rootRigidbody", Own<C>(&GliderControls::rootRigidbody))
        .Field("gliderFlyingSystem", Own<C>(&GliderControls::gliderFlyingSystem))
        .Field("airflow", Own<C>(&GliderControls::airflow))
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("autoTakeOff", &C::autoTakeOff)
        .Field("autoTakeOffSpeed", &C::autoTakeOffSpeed)
        .Field("cameraSpeed", Own<C>(&GliderControls::cameraSpeed));
    DescribeTouchAndOperations(s);
}

void GliderController::Start() {
    gliderFlyingSystem = GetComponent<GliderFlyingSystem>();
    // Comes after the model is fetched and does not depend on activated: a glider that nobody is
    // flying still launches when the scene asks for it, at autoTakeOffSpeed, 10 by default.
    if (autoTakeOff) TakeOff(autoTakeOffSpeed);
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
}

}  // namespace zk
