// The flight room's component types as scene files and scripts name them, in the order they
// are registered; each describes its fields and operations beside its own code.
#include "engine/scene/describe.h"
#include "flight/controllers/register_controllers.h"
#include "flight/flight.h"
#include "flight/flyer_controller.h"
#include "flight/hold_buttons.h"
#include "flight/joystick.h"
#include "flight/manager.h"
#include "flight/models/aircraft_flying_system.h"
#include "flight/models/airflow.h"
#include "flight/models/creature_flying_system.h"
#include "flight/models/flying_vehicle_flying_system.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/models/humanoid_aircraft_flying_system.h"
#include "flight/third_person_character.h"
#include "flight/trigger_volume.h"

namespace zk {

// The string is given apart from the C++ type, so renaming a class leaves existing files readable,
// while changing the string breaks those that use it: a script's
// `Eagle:CreatureFlyingSystem.AddAirflowForce` depends on the exact text "CreatureFlyingSystem".
// Nothing here discovers types by itself, so a new component needs its own line.
void RegisterFlightTypes(TypeRegistry& r) {
    r.Register<Airflow>("Airflow");
    r.Register<CreatureFlyingSystem>("CreatureFlyingSystem");
    r.Register<AircraftFlyingSystem>("AircraftFlyingSystem");
    r.Register<GliderFlyingSystem>("GliderFlyingSystem");
    r.Register<HelicopterFlyingSystem>("HelicopterFlyingSystem");
    r.Register<HumanoidAircraftFlyingSystem>("HumanoidAircraftFlyingSystem");
    r.Register<FlyingVehicleFlyingSystem>("FlyingVehicleFlyingSystem");
    r.Register<FlyerController>("FlyerController");
    r.Register<Manager>("Manager");
    r.Register<TriggerVolume>("TriggerVolume");
    // These six are separate types, each with its own entry, not one type with a direction field.
    r.Register<Up>("Up");
    r.Register<Down>("Down");
    r.Register<TurnLeft>("TurnLeft");
    r.Register<TurnRight>("TurnRight");
    r.Register<RollLeft>("RollLeft");
    r.Register<RollRight>("RollRight");
    r.Register<Joystick>("Joystick");
    r.Register<ThirdPersonCharacter>("ThirdPersonCharacter");
    // The same registry is passed on, so the controllers' own types follow the eighteen above.
    RegisterFlyerControllerTypes(r);
}

}  // namespace zk
