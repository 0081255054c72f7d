// The car package's components under the names scene files use; each one's fields are
// described beside its class.
#include "engine/scene/describe.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_settings.h"
#include "engine/vehicle/car_wheels.h"
#include "engine/vehicle/vehicle.h"

namespace zk {

void RegisterVehicleTypes(TypeRegistry& r) {
    r.Register<CarController>("CarController");
    r.Register<CarAI>("CarAI");
    r.Register<CarCamera>("CarCamera");
    r.Register<CarSettings>("CarSettings");
    r.Register<CarWheels>("CarWheels");
}

}  // namespace zk
