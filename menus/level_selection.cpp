/*
 * Shows which levels are open according to the preferences, and turns a press into a stored level
 * and a delayed scene load. Start and UnlockLvl both go through Open, so a level unlocked just now
 * looks like one read at start. SelectLevel and BackToMainMenu leave through loadNextScene, whose
 * coroutine shows the loading screen, waits and then loads.
 */
#include "menus/level_selection.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "game/ads_hook.h"
#include "keys/stored_keys.h"
#include "menus/music_controller.h"

namespace zk {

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

void LevelSelection::Start() {
    // The wait in LoadTask counts game time, so a scale of zero left over from a paused level
    // would keep it from ending.
    Time::timeScale = 1.0f;
    // Only a stored 1 opens a level; one without an entry keeps the state the scene gave it.
    for (int i = 0; i < static_cast<int>(lvlBtn.size()); ++i)
        if (Prefs::GetInt(StoredKey::LevelOpen(i), 0) == 1) Open(i);
    if (coins) coins->text = std::to_string(Prefs::GetInt(StoredKey::Coins, 0));
}

void LevelSelection::Open(int i) {
    // The two lists are checked separately, since `lvlLock` may be shorter than `lvlBtn` and
    // either may hold empty references.
    if (i >= 0 && i < static_cast<int>(lvlBtn.size()) && lvlBtn[static_cast<size_t>(i)])
        lvlBtn[static_cast<size_t>(i)]->interactable = true;
    if (i >= 0 && i < static_cast<int>(lvlLock.size()) && lvlLock[static_cast<size_t>(i)])
        lvlLock[static_cast<size_t>(i)]->SetActive(false);
}

void LevelSelection::SelectLevel(int index) {
    Time::timeScale = 1.0f;
    Prefs::SetInt(StoredKey::Level, index);
    loadNextScene("Controller");
    MusicController::Click();
}

void LevelSelection::UnlockLvl(int i) {
    // Returns before anything is stored, so without a dispatcher no level opens.
    if (!AdsHook::DispatcherPresent()) return;
    if (i < 0 || i >= static_cast<int>(lvlBtn.size())) {
        // A binding naming a level the screen has no button for unlocks nothing.
        Debug::LogWarning("LevelSelection: no level button " + std::to_string(i) + " to unlock");
        return;
    }
    AdsHook::ShowRewardedAds();
    Prefs::SetInt(StoredKey::LevelOpen(i), 1);
    Open(i);
    MusicController::Click();
}

void LevelSelection::BackToMainMenu() {
    loadNextScene("MainMenu");
    MusicController::Click();
}

void LevelSelection::loadNextScene(std::string sceneName) { StartCoroutine(LoadTask(std::move(sceneName))); }

Task LevelSelection::LoadTask(std::string sceneName) {
    if (LoadingScreen) LoadingScreen->SetActive(true);
    co_await WaitForSeconds(2.0f);
    SceneManager::LoadSceneAsync(sceneName);
}

}  // namespace zk
