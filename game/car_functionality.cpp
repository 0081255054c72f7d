/*
 * Runs the level car's fuel and its effects from one pass per frame. Update first picks the
 * controller in charge, the hover controller in flight or the car controller on the wheels, and
 * takes a throttle and a boost flag from it. Those two values then drive the boost effect, the
 * burn and the gauge, so a car without the matching controller burns nothing. Start fills the
 * tank.
 */
#include "game/car_functionality.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_controller.h"
#include "game/actual_hover_controller.h"
#include "game/flying.h"
#include "game/ui_manager.h"

namespace zk {

void CarFunctionality::Describe(Schema<CarFunctionality>& s) {
    s.Field("maxFuel", &CarFunctionality::maxFuel)
        .Field("currFuel", &CarFunctionality::currFuel)
        .Field("FuelIndicator", &CarFunctionality::FuelIndicator)
        .Field("boostParticle", &CarFunctionality::boostParticle)
        .Field("dustParticles", &CarFunctionality::dustParticles)
        .Field("dustSpeed", &CarFunctionality::dustSpeed)
        .Field("carController", &CarFunctionality::carController)
        .Field("hoverController", &CarFunctionality::hoverController)
        .Field("flyingComponent", &CarFunctionality::flyingComponent);
}

// Overwrites whatever currFuel the scene gave: the level opens on a full tank.
void CarFunctionality::Start() { currFuel = maxFuel; }

void CarFunctionality::Update() {
    const float dt = Time::deltaTime;
    bool boosting = false;
    float throttle = 0.0f;
    const bool flying = flyingComponent && flyingComponent->isFlying;
    const bool dusty = !flying && carController && carController->groundedWheels >= 2 && carController->speed > dustSpeed;
    // SetActive is called just on a change of state.
    for (const Ref<GameObject>& d : dustParticles)
        if (d && d->activeSelf() != dusty) d->SetActive(dusty);
    if (flying) {
        if (hoverController) {
            boosting = hoverController->boosting;
            throttle = hoverController->VerticalVal;
        }
    } else if (carController) {
        boosting = carController->boostInput > 0.4f && carController->nitrous > 5.0f;
        throttle = carController->gasInput;
    }
    if (boostParticle) boostParticle->SetActive(boosting);
    // At full throttle the default 60 units last 60 seconds, or 30 while boosting; half throttle
    // doubles both.
    const float multiplier = boosting ? 2.0f : 1.0f;
    // Braking, reversing and a resting stick burn nothing.
    if (throttle > 0.1f) currFuel -= multiplier * dt * std::fabs(throttle);
    // Runs on each frame that ends with an empty tank, so OutofFuel is called repeatedly until
    // currFuel is raised.
    if (currFuel <= 0.0f) {
        if (FuelIndicator) FuelIndicator->fillAmount = 0.0f;
        currFuel = 0.0f;
        if (UI_manager::instance) UI_manager::instance->OutofFuel();
    } else if (FuelIndicator) {
        FuelIndicator->fillAmount = maxFuel > 0.0f ? currFuel / maxFuel : 0.0f;
    }
}

}  // namespace zk
