// Level play: the level run, the in-level screens, the car's fuel and health, flight, the
// countdown, the objective triggers and the tutorial. One room (zk_game) over the engine; the
// menus sit above it and reach in, the ad dispatcher is reached only through game/ads_hook.h.
#pragma once

namespace zk {
class TypeRegistry;

// LevelManager, LevelDetail, GameController, UI_manager, CarFunctionality, CarHealth,
// DamageAICar, and the level-play pieces they call: Flying, ActualHoverController,
// InspectorRotation, FollowCamera, TimerManager, Tutorial, and the objective triggers:
// CheckPoint, SpeedTrap, FillBar, TrackDistance, TriggerEvent, ObjectDetect, DropItemTrigger,
// PickUpItem, TrafficData.
void RegisterGameTypes(TypeRegistry& r);
}  // namespace zk
