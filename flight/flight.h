// The free-flight systems: the flyer manager that hands control between the walker and the
// parked flyers, with its view transfer, HUD, hold buttons, joystick and trigger volumes; the
// walker; the flyer controller contract and the thirteen flyers' controllers; and the six flight
// models that move the flyers (creature, aircraft, glider, helicopter, humanoid aircraft, flying
// vehicle) with the rising-air volume. They use the engine alone; nothing of the car game, the
// menus or the ads.
#pragma once

namespace zk {

class TypeRegistry;

// Airflow, the six flying systems, FlyerController, Manager, TriggerVolume, the hold buttons
// (Up, Down, TurnLeft, TurnRight, RollLeft, RollRight), Joystick, ThirdPersonCharacter and the
// flyer controllers.
void RegisterFlightTypes(TypeRegistry& r);

}  // namespace zk
