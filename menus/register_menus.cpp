// The menus' component types, under the names scene files and scripts use; each one's fields
// and operations are described beside the class.
#include "engine/scene/describe.h"
#include "menus/controls_screen.h"
#include "menus/controls_table.h"
#include "menus/debug_components.h"
#include "menus/level_selection.h"
#include "menus/main_menu_controller.h"
#include "menus/menus.h"
#include "menus/music_controller.h"
#include "menus/setting_control.h"
#include "menus/shop_manager.h"

namespace zk {

void RegisterMenusTypes(TypeRegistry& r) {
    r.Register<GotoMain>("GotoMain");
    r.Register<MainMenuController>("MainMenuController");
    r.Register<SettingControl>("SettingControl");
    r.Register<MusicController>("MusicController");
    r.Register<MusicFallback>("MusicFallback");
    r.Register<EnableOnClick>("EnableOnClick");
    r.Register<onEnableCheck>("onEnableCheck");
    r.Register<ButtonTest>("ButtonTest");
    r.Register<PEDestoryTimed>("PEDestoryTimed");
    r.Register<LevelSelection>("LevelSelection");
    r.Register<ShopManager>("ShopManager");
    r.Register<ControlsTable>("ControlsTable");
    r.Register<ControlsScreen>("ControlsScreen");
}

}  // namespace zk
