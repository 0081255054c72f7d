/*
 * Keeps the controller type in the current world's CarSettingsState and none in the component, so
 * when several CarSettings load into one world the last value set wins for all of them.
 */
#include "engine/vehicle/car_settings.h"
#include "engine/scene/describe.h"

#include "engine/scene/describe.h"

#include "engine/scene/describe.h"

namespace zk {

void CarSettings::Describe(Schema<CarSettings>& s) {
    s.Property<CarControllerType>("controllerType", [](const CarSettings& c) { return c.controllerType(); },
                                  [](CarSettings& c, CarControllerType t) { c.SetControllerTypeField(t); });
}

CarControllerType CarSettings::ControllerType() {
    return World::Current().GetSystem<CarSettingsState>().controllerType;
}
void CarSettings::SetControllerType(CarControllerType type) {
    World::Current().GetSystem<CarSettingsState>().controllerType = type;
}

}  // namespace zk
