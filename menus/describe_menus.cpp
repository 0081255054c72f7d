// What scene files, button bindings and scripts reach of the menus, under the game's names.
#include "engine/audio/audio.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "menus/debug_components.h"
#include "menus/level_selection.h"
#include "menus/main_menu_controller.h"
#include "menus/menus.h"
#include "menus/music_controller.h"
#include "menus/setting_control.h"
#include "menus/shop_manager.h"

namespace zk {

// Each string is the name used from outside and the pointer beside it is what it reaches, so a C++
// member can be renamed freely while a changed string breaks the data that uses it. ClickSound
// acts on one component; the static Click is left to C++ callers.
void MusicController::Describe(Schema<MusicController>& s) {
    s.Field("musicSource", &MusicController::musicSource)
        .Field("clickSource", &MusicController::clickSource)
        .Op("ClickSound", &MusicController::ClickSound);
}

// The template's name is scene data: a scene can name another one, or leave it empty to make
// MusicFallback::Awake do nothing.
void MusicFallback::Describe(Schema<MusicFallback>& s) { s.Field("musicTemplate", &MusicFallback::musicTemplate); }

// Init can be reached from a binding as well as from MainMenuController::Start, so it may run more
// than once in a scene.
void SettingControl::Describe(Schema<SettingControl>& s) {
    s.Field("SoundSlider", &SettingControl::SoundSlider)
        .Field("MusicSlider", &SettingControl::MusicSlider)
        .Field("SoundPercentage", &SettingControl::SoundPercentage)
        .Field("MusicPercentage", &SettingControl::MusicPercentage)
        .Op("Init", &SettingControl::Init)
        .Op("SetSound", &SettingControl::SetSound)
        .Op("SetMusic", &SettingControl::SetMusic);
}

// LoadNextScene is offered beside PlayBtn: bound directly, it starts the wait and the load without
// the ad, the loading panel or the click.
void MainMenuController::Describe(Schema<MainMenuController>& s) {
    s.Field("loading", &MainMenuController::loading)
        .Field("MainPanel", &MainMenuController::MainPanel)
        .Field("SettingPanel", &MainMenuController::SettingPanel)
        .Field("ExitPanel", &MainMenuController::ExitPanel)
        .Field("Coins", &MainMenuController::Coins)
        .Field("settingControl", &MainMenuController::settingControl)
        .Op("PlayBtn", &MainMenuController::PlayBtn)
        .Op("SettingBtn", &MainMenuController::SettingBtn)
        .Op("CloseSettingBtn", &MainMenuController::CloseSettingBtn)
        .Op("RateUs", &MainMenuController::RateUs)
        .Op("MoreGames", &MainMenuController::MoreGames)
        .Op("PrivacyBtn", &MainMenuController::PrivacyBtn)
        .Op("ExitBtn", &MainMenuController::ExitBtn)
        .Op("ExitYes", &MainMenuController::ExitYes)
        .Op("LoadNextScene", &MainMenuController::LoadNextScene);
}

// Whole seconds; GotoMain::Wait takes a negative value from the scene as zero.
void GotoMain::Describe(Schema<GotoMain>& s) { s.Field("waitTime", &GotoMain::waitTime); }

// A component holds one target and one direction, so a button that hides one panel and shows
// another needs two of them, each with its OnClick bound.
void EnableOnClick::Describe(Schema<EnableOnClick>& s) {
    s.Field("enable", &EnableOnClick::enable).Field("target", &EnableOnClick::target).Op("OnClick", &EnableOnClick::OnClick);
}

void onEnableCheck::Describe(Schema<onEnableCheck>&) {}
void ButtonTest::Describe(Schema<ButtonTest>& s) { s.Field("btn", &ButtonTest::btn); }
void PEDestoryTimed::Describe(Schema<PEDestoryTimed>&) {}

// SelectLevel and UnlockLvl need a level index from their binding and loadNextScene a scene name.
// `lvlBtn` and `lvlLock` are read with the same index, so a button and its lock must stand at the
// same position in the two lists.
void LevelSelection::Describe(Schema<LevelSelection>& s) {
    s.Field("coins", &LevelSelection::coins)
        .Field("LoadingScreen", &LevelSelection::LoadingScreen)
        .Field("lvlBtn", &LevelSelection::lvlBtn)
        .Field("lvlLock", &LevelSelection::lvlLock)
        .Op("SelectLevel", &LevelSelection::SelectLevel)
        .Op("UnlockLvl", &LevelSelection::UnlockLvl)
        .Op("BackToMainMenu", &LevelSelection::BackToMainMenu)
        .Op("loadNextScene", &LevelSelection::loadNextScene);
}

// A record with a schema of its own, which lets the entries of `carDetails` be described field by
// field. It has no entry in RegisterMenusTypes.
void ShopManager::CarDetails::Describe(Schema<CarDetails>& s) {
    s.Field("CarObj", &CarDetails::CarObj)
        .Field("TopSpeed", &CarDetails::TopSpeed)
        .Field("Handling", &CarDetails::Handling)
        .Field("Acceleration", &CarDetails::Acceleration);
}

// TopSpeed, Handling and Acceleration are names here and in CarDetails as well. Each schema ties
// them to members of its own type, so the two sets don't clash.
void ShopManager::Describe(Schema<ShopManager>& s) {
    s.Field("coins", &ShopManager::coins)
        .Field("carDetails", &ShopManager::carDetails)
        .Field("ShopPanel", &ShopManager::ShopPanel)
        .Field("SelectBtn", &ShopManager::SelectBtn)
        .Field("TopSpeed", &ShopManager::TopSpeed)
        .Field("Handling", &ShopManager::Handling)
        .Field("Acceleration", &ShopManager::Acceleration)
        .Field("ShopCam", &ShopManager::ShopCam)
        .Field("currentVehicle", &ShopManager::currentVehicle)
        .Op("OpenShop", &ShopManager::OpenShop)
        .Op("SetStats", &ShopManager::SetStats)
        .Op("NextVehicle", &ShopManager::NextVehicle)
        .Op("PreviousVehicle", &ShopManager::PreviousVehicle)
        .Op("SelectVehicle", &ShopManager::SelectVehicle)
        .Op("CloseShop", &ShopManager::CloseShop);
}

// The strings are the type names that data outside the code refers to, the spelling of
// "PEDestoryTimed" included, so changing one here means changing that data too.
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
}

}  // namespace zk
