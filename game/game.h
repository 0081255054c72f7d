// Level play: the level run, the in-level screens, the car's fuel and health, and the pieces of
// flight, countdown and tutorial those call. One room (zk_game) over the engine; the menus sit
// above it and reach in, the ad dispatcher is reached only through game/ads_hook.h.
#pragma once

namespace zk {
class TypeRegistry;

// LevelManager, LevelDetail, GameController, UI_manager, CarFunctionality, CarHealth,
// DamageAICar, and the level-play pieces they call: Flying, ActualHoverController,
// InspectorRotation, FollowCamera, TimerManager, Tutorial.
void RegisterGameTypes(TypeRegistry& r);
}  // namespace zk
