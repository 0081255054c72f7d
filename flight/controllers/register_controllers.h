// The flyer controllers' registration, called from RegisterFlightTypes.
#pragma once

namespace zk {

class TypeRegistry;

// BirdController, EagleController, AircraftController, GliderController, ViteAereaController,
// HelicopterController, DroneController, FlyingCarController and HumanoidAircraftController.
void RegisterFlyerControllerTypes(TypeRegistry& r);

}  // namespace zk
