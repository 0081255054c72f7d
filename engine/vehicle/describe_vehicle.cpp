// The settings, the AI and the camera of the car package, and what scenes may set on them.
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_settings.h"
#include "engine/vehicle/vehicle.h"

namespace zk {

// Looks the state up in the current world on each call, so the answer follows a change of world.
CarControllerType CarSettings::ControllerType() {
    return World::Current().GetSystem<CarSettingsState>().controllerType;
}
// Static like the getter: one call changes the type for every car that reads it in the current
// world.
void CarSettings::SetControllerType(CarControllerType type) {
    World::Current().GetSystem<CarSettingsState>().controllerType = type;
}

// A property and not a field, because the component has no member to point at. Both lambdas go
// through the accessors and so reach the world's value.
void CarSettings::Describe(Schema<CarSettings>& s) {
    s.Property<CarControllerType>("controllerType", [](const CarSettings& c) { return c.controllerType(); },
                                  [](CarSettings& c, CarControllerType t) { c.SetControllerTypeField(t); });
}

// Readouts such as nitrous and speed are listed in the same way as the tuning values, so a scene
// can start a car with, say, a half-full tank. boostKey, groundedWheels, steerAngle and wheelDrop
// are left out, so this schema gives no access to them. A new tuning value needs a line here
// before scenes can set it.
void CarController::Describe(Schema<CarController>& s) {
    s.Field("maxSpeed", &CarController::maxSpeed)
        .Field("acceleration", &CarController::acceleration)
        .Field("brakeDeceleration", &CarController::brakeDeceleration)
        .Field("reverseSpeed", &CarController::reverseSpeed)
        .Field("rollingResistance", &CarController::rollingResistance)
        .Field("maxSteerAngle", &CarController::maxSteerAngle)
        .Field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
        .Field("steerSpeed", &CarController::steerSpeed)
        .Field("grip", &CarController::grip)
        .Field("tireFriction", &CarController::tireFriction)
        .Field("wheelBase", &CarController::wheelBase)
        .Field("trackWidth", &CarController::trackWidth)
        .Field("mountHeight", &CarController::mountHeight)
        .Field("wheelRadius", &CarController::wheelRadius)
        .Field("suspensionDistance", &CarController::suspensionDistance)
        .Field("suspensionFrequency", &CarController::suspensionFrequency)
        .Field("suspensionDamping", &CarController::suspensionDamping)
        .Field("wheelLayers", &CarController::wheelLayers)
        .Field("boostAcceleration", &CarController::boostAcceleration)
        .Field("boostSpeed", &CarController::boostSpeed)
        .Field("maxNitrous", &CarController::maxNitrous)
        .Field("nitrousConsumption", &CarController::nitrousConsumption)
        .Field("nitrousRefill", &CarController::nitrousRefill)
        .Field("refillDelay", &CarController::refillDelay)
        .Field("externalController", &CarController::externalController)
        .Field("gasInput", &CarController::gasInput)
        .Field("brakeInput", &CarController::brakeInput)
        .Field("steerInput", &CarController::steerInput)
        .Field("boostInput", &CarController::boostInput)
        .Field("nitrous", &CarController::nitrous)
        .Field("speed", &CarController::speed);
}

// currentWaypoint and lapsCompleted are listed beside the tuning values, so they can be reached by
// name just as the speeds can.
void CarAI::Describe(Schema<CarAI>& s) {
    s.Field("waypoints", &CarAI::waypoints)
        .Field("targetSpeed", &CarAI::targetSpeed)
        .Field("cornerSpeed", &CarAI::cornerSpeed)
        .Field("waypointRadius", &CarAI::waypointRadius)
        .Field("currentWaypoint", &CarAI::currentWaypoint)
        .Field("lapsCompleted", &CarAI::lapsCompleted);
}

// ResetCamera is listed as an operation, so it can be called by name; the rest are plain values.
void CarCamera::Describe(Schema<CarCamera>& s) {
    s.Field("playerCar", &CarCamera::playerCar)
        .Field("distance", &CarCamera::distance)
        .Field("height", &CarCamera::height)
        .Field("lookAtHeight", &CarCamera::lookAtHeight)
        .Field("rotationDamping", &CarCamera::rotationDamping)
        .Field("followDamping", &CarCamera::followDamping)
        .Op("ResetCamera", &CarCamera::ResetCamera);
}

// The string is the name scene files use, apart from the C++ class name: renaming a class is
// harmless to scenes while its string stays the same.
void RegisterVehicleTypes(TypeRegistry& r) {
    r.Register<CarController>("CarController");
    r.Register<CarAI>("CarAI");
    r.Register<CarCamera>("CarCamera");
    r.Register<CarSettings>("CarSettings");
}

}  // namespace zk
