#include "game/level_manager.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "game/game_controller.h"
#include "game/level_detail.h"
#include "game/tutorial.h"
#include "game/ui_manager.h"
#include "keys/stored_keys.h"

namespace zk {

void LevelManager::Describe(Schema<LevelManager>& s) {
    s.Field("currentLevel", &LevelManager::currentLevel)
        .Field("Levels", &LevelManager::Levels)
        .Field("cutSceneCam", &LevelManager::cutSceneCam)
        .Op("EndCutscne", &LevelManager::EndCutscne)
        .Op("CompleteLevel", &LevelManager::CompleteLevel);
}

void LevelManager::Awake() { instance.Register(this); }
void LevelManager::OnDestroy() { instance.Clear(this); }

// With five levels, -1 gives 4. With an empty list it gives -1, which the range check in Start
// catches.
int LevelManager::LevelIndex() const {
    const int n = static_cast<int>(Levels.size());
    if (currentLevel == -1) return n - 1;
    return currentLevel;
}

void LevelManager::Start() {
    currentLevel = Prefs::GetInt(StoredKey::Level, 0);
    UI_manager* ui = UI_manager::instance;
    GameController* gc = GameController::instance;
    auto hideFlyToggle = [ui] {
        if (ui && ui->FlyToggleBtn) ui->FlyToggleBtn->SetActive(false);
    };
    // The tutorial is readied here and shown when play begins (GameController.Init, after any
    // opening cut-scene): its first step then freezes play, as every step does, and a cut-scene
    // plays on with the tutorial's target controls hidden behind it.
    auto startTutorial = [&] {
        Tutorial* t = gc ? gc->tutorialManager.get() : nullptr;
        if (t) t->Ready(currentLevel == 0 ? 0 : 1);
    };
    if (currentLevel == 0) {
        // No flight in the first level.
        hideFlyToggle();
        if (Prefs::GetInt(StoredKey::TutorialPassed(1), 0) == 0) {
            startTutorial();
            hideFlyToggle();
        }
    }
    if (currentLevel == 1 && Prefs::GetInt(StoredKey::TutorialPassed(2), 0) == 0) startTutorial();

    int index = LevelIndex();
    if (index < 0 || static_cast<size_t>(index) >= Levels.size() || !Levels[static_cast<size_t>(index)]) {
        // A stored value from elsewhere (an older build, a hand edit): play the first level
        // rather than none, and leave the store as it is.
        Debug::LogError("LevelManager: the stored Level " + std::to_string(currentLevel) + " names none of the " +
                        std::to_string(Levels.size()) + " levels; playing level 0");
        index = 0;
        if (Levels.empty() || !Levels[0]) return;
    }
    Levels[static_cast<size_t>(index)]->SetActive(true);
}

// Init comes last, after the cut-scene object and camera are off. ExtraUI is shown here because
// Init brings back only the car controls.
void LevelManager::EndCutscne() {
    GameController* gc = GameController::instance;
    if (gc && gc->currentLevel && gc->currentLevel->cutSceneObject) gc->currentLevel->cutSceneObject->SetActive(false);
    if (cutSceneCam) cutSceneCam->SetActive(false);
    if (UI_manager* ui = UI_manager::instance) {
        if (ui->CarControls) ui->CarControls->SetActive(true);
        if (ui->ExtraUI) ui->ExtraUI->SetActive(true);
    }
    if (gc) gc->Init();
}

void LevelManager::CompleteLevel() {
    if (UI_manager::instance) UI_manager::instance->LevelComplete();
}

}  // namespace zk
