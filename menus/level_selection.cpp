#include "menus/level_selection.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"
#include "game/ads_hook.h"
#include "menus/music_controller.h"

namespace zk {

namespace {
std::string FlagKey(int i) { return "Level_" + std::to_string(i); }
}  // namespace

void LevelSelection::Start() {
    Time::timeScale = 1.0f;
    for (int i = 0; i < static_cast<int>(lvlBtn.size()); ++i)
        if (Prefs::GetInt(FlagKey(i), 0) == 1) Open(i);
    if (coins) coins->text = std::to_string(Prefs::GetInt("Coins", 0));
}

void LevelSelection::Open(int i) {
    if (i >= 0 && i < static_cast<int>(lvlBtn.size()) && lvlBtn[static_cast<size_t>(i)])
        lvlBtn[static_cast<size_t>(i)]->interactable = true;
    if (i >= 0 && i < static_cast<int>(lvlLock.size()) && lvlLock[static_cast<size_t>(i)])
        lvlLock[static_cast<size_t>(i)]->SetActive(false);
}

void LevelSelection::SelectLevel(int index) {
    Time::timeScale = 1.0f;
    Prefs::SetInt("Level", index);
    loadNextScene("Controller");
    MusicController::Click();
}

void LevelSelection::UnlockLvl(int i) {
    if (!GameAds::DispatcherPresent()) return;
    if (i < 0 || i >= static_cast<int>(lvlBtn.size())) {
        // A binding naming a level the screen has no button for unlocks nothing.
        Debug::LogWarning("LevelSelection: no level button " + std::to_string(i) + " to unlock");
        return;
    }
    GameAds::ShowRewardedAds();
    Prefs::SetInt(FlagKey(i), 1);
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
