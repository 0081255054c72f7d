// The free-flight systems: the six flight models that move the parked flyers (creature,
// aircraft, glider, helicopter, humanoid aircraft, flying vehicle) and the rising-air volume.
// They use the engine alone; nothing of the car game, the menus or the ads.
#pragma once

namespace zk {

class TypeRegistry;

// Airflow and the six flying systems, each under its own name.
void RegisterFlightTypes(TypeRegistry& r);

}  // namespace zk
