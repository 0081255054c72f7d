// The flyer controllers' registration, called from RegisterFlightTypes.
#pragma once

namespace zk {

class TypeRegistry;

// BirdController, EagleController, AircraftController, GliderController, ViteAereaController,
// HelicopterController, DroneController, FlyingCarController, HumanoidAircraftController and
// the stick axes they read (JoystickAxes).
void RegisterFlyerControllerTypes(TypeRegistry& r);

}  // namespace zk
