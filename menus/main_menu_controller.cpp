/*
 * Runs the main menu: Start fits the buttons to the platform and the build, the panel buttons
 * switch whole panels, and the link buttons open addresses taken from AppSettings. Panels are
 * switched through Show, which skips an unset reference, so a scene may leave one out. Play ends
 * in a coroutine that waits and then loads level selection. Two small components stand beside it,
 * a timed jump to the main menu and a show-or-hide switch for one object.
 */
#include "menus/main_menu_controller.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/device.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/ads_hook.h"
#include "keys/stored_keys.h"
#include "menus/music_controller.h"
#include "menus/setting_control.h"

namespace zk {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void MainMenuController::Describe(Schema<MainMenuController>& s) {
    s.Field("loading", &MainMenuController::loading)
        .Field("MainPanel", &MainMenuController::MainPanel)
        .Field("SettingPanel", &MainMenuController::SettingPanel)
        .Field("ExitPanel", &MainMenuController::ExitPanel)
        .Field("Coins", &MainMenuController::Coins)
        .Field("settingControl", &MainMenuController::settingControl)
        .Field("PrivacyButton", &MainMenuController::PrivacyButton)
        .Field("ExitButton", &MainMenuController::ExitButton)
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

void MainMenuController::Start() {
    if (settingControl) settingControl->Init();
    if (AppSettings::Current().privacyUrl.empty()) Show(PrivacyButton, false);
    if (Device::InPage()) {
        Show(ExitButton, false);
        Show(ExitPanel, false);
    }
    // Comes after the hiding above, because it decides by which of the two buttons is still
    // active.
    LayOutBottomRow();
    // The wait before level selection counts game time, so the scale must not stay at zero after a
    // paused level.
    Time::timeScale = 1.0f;
    if (Coins) Coins->text = std::to_string(Prefs::GetInt(StoredKey::Coins, 0));
}

void MainMenuController::PlayBtn() {
    AdsHook::ShowAds();
    // Shown before the wait starts, so the panel covers the whole delay.
    Show(loading, true);
    MusicController::Click();
    LoadNextScene();
}

void MainMenuController::SettingBtn() {
    MusicController::Click();
    // CloseSettingBtn reverses exactly this pair, so a panel added to one belongs in the other.
    Show(MainPanel, false);
    Show(SettingPanel, true);
}

void MainMenuController::CloseSettingBtn() {
    MusicController::Click();
    Show(MainPanel, true);
    Show(SettingPanel, false);
}

void MainMenuController::RateUs() {
    MusicController::Click();
    const AppSettings& app = AppSettings::Current();
    // StorePage takes a page path and an id: the package's here, the developer's in MoreGames.
    Application::OpenURL(app.StorePage("store/apps/details", app.packageId));
}

void MainMenuController::MoreGames() {
    MusicController::Click();
    const AppSettings& app = AppSettings::Current();
    Application::OpenURL(app.StorePage("store/apps/dev", app.developerId));
}

void MainMenuController::PrivacyBtn() {
    MusicController::Click();
    // Start hides PrivacyButton when this address is empty, so a press of that button comes with
    // an address to open.
    Application::OpenURL(AppSettings::Current().privacyUrl);
}

void MainMenuController::ExitBtn() { Show(ExitPanel, true); }

void MainMenuController::ExitYes() {
    // Start has already hidden the Exit button and its panel in a page; this covers a call that
    // arrives by another binding.
    if (Device::InPage()) {
        Show(ExitPanel, false);
        return;
    }
    world().Quit();
}

void MainMenuController::LayOutBottomRow() {
    // Privacy and Exit share the bottom row, one each side of the middle; one of them alone
    // sits in the middle.
    GameObject* privacy = PrivacyButton.get();
    GameObject* exit = ExitButton.get();
    // Equal states need no move: with both shown each keeps its side, with both hidden there is
    // nothing to place. With Privacy hidden and Exit shown, Exit is the one moved to x = 0.
    if (!privacy || !exit || privacy->activeSelf() == exit->activeSelf()) return;
    GameObject* alone = privacy->activeSelf() ? privacy : exit;
    // Only x changes, so the button keeps its height in the row.
    if (auto* r = alone->GetComponent<RectTransform>()) r->anchoredPosition.x = 0.0f;
}

void MainMenuController::LoadNextScene() { StartCoroutine(LoadNextSceneTask()); }

Task MainMenuController::LoadNextSceneTask() {
    co_await WaitForSeconds(2.0f);
    SceneManager::LoadSceneAsync("LevelSelection");
}

// --- GotoMain ------------------------------------------------------------------------------

void GotoMain::Describe(Schema<GotoMain>& s) { s.Field("waitTime", &GotoMain::waitTime); }

void GotoMain::Start() { StartCoroutine(Wait()); }

Task GotoMain::Wait() {
    // A negative `waitTime` counts as zero: 4 waits 4 seconds, -3 waits none.
    co_await WaitForSeconds(static_cast<float>(waitTime > 0 ? waitTime : 0));
    SceneManager::LoadSceneAsync("MainMenu");
}

// --- EnableOnClick -------------------------------------------------------------------------

void EnableOnClick::Describe(Schema<EnableOnClick>& s) {
    s.Field("enable", &EnableOnClick::enable).Field("target", &EnableOnClick::target).Op("OnClick", &EnableOnClick::OnClick);
}

// With no target set, Show makes the click do nothing.
void EnableOnClick::OnClick() { Show(target, enable); }

}  // namespace zk
