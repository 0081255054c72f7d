// The menus: the start scene's wait, the main menu with its settings, the long-lived music,
// level selection and unlocking, and the garage the level scene loads beside itself. One room
// (zk_menus) over level play and the engine's UI and sound.
#pragma once

namespace zk {
class TypeRegistry;

// GotoMain, MainMenuController, SettingControl, MusicController, EnableOnClick, the debug
// components onEnableCheck, ButtonTest and PEDestoryTimed, LevelSelection, ShopManager (with
// its CarDetails records).
void RegisterMenusTypes(TypeRegistry& r);
}  // namespace zk
