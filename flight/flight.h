// The free-flight systems: the six flight models that move the parked flyers (creature,
// aircraft, glider, helicopter, humanoid aircraft, flying vehicle), the rising-air volume and
// the controllers that turn the player's input into flight.
// They use the engine alone; nothing of the car game, the menus or the ads.
#pragma once

namespace zk {

class TypeRegistry;

// Airflow, the six flying systems and the flyer controllers, each under its own name.
void RegisterFlightTypes(TypeRegistry& r);

}  // namespace zk
