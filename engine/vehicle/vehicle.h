// The car physics package: a driving controller per car (an arcade model of four wheels on a
// Bullet body), an AI car controller that drives a waypoint loop, a follow camera, and the
// global settings whose controller type the level sets to touch controls.
#pragma once

namespace zk {

class TypeRegistry;

// CarController, CarAI, CarCamera and CarSettings.
void RegisterVehicleTypes(TypeRegistry& r);

}  // namespace zk
