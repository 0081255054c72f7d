// The flyer controllers as scene files and scripts name them, in the order they are registered;
// each describes its fields and operations beside its own code.
#include "flight/controllers/register_controllers.h"

#include "engine/scene/describe.h"
#include "flight/controllers/aircraft_controller.h"
#include "flight/controllers/bird_controller.h"
#include "flight/controllers/drone_controller.h"
#include "flight/controllers/eagle_controller.h"
#include "flight/controllers/flying_car_controller.h"
#include "flight/controllers/glider_controller.h"
#include "flight/controllers/helicopter_controller.h"
#include "flight/controllers/humanoid_aircraft_controller.h"
#include "flight/controllers/vite_aerea_controller.h"

namespace zk {

void RegisterFlyerControllerTypes(TypeRegistry& r) {
    r.Register<BirdController>("BirdController");
    r.Register<EagleController>("EagleController");
    r.Register<AircraftController>("AircraftController");
    r.Register<GliderController>("GliderController");
    r.Register<ViteAereaController>("ViteAereaController");
    r.Register<HelicopterController>("HelicopterController");
    r.Register<DroneController>("DroneController");
    r.Register<FlyingCarController>("FlyingCarController");
    r.Register<HumanoidAircraftController>("HumanoidAircraftController");
}

}  // namespace zk
