/*
 * Opens a level: Start hands it to the GameController and then either begins play at once through
 * Init or sets the stage for the opening cut-scene. In the second case play waits until
 * LevelManager::EndCutscne hides the cut-scene and calls Init.
 */
#include "game/level_detail.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/tween/tween_animation.h"
#include "game/game_controller.h"
#include "game/level_manager.h"
#include "game/ui_manager.h"

namespace zk {

void LevelDetail::Lvl_Objective::Describe(Schema<Lvl_Objective>& s) {
    s.Field("Msg", &Lvl_Objective::Msg)
        .Field("EnableOnComplete", &Lvl_Objective::EnableOnComplete)
        .Field("DisableOnComplete", &Lvl_Objective::DisableOnComplete)
        .Field("hasEndCutscene", &Lvl_Objective::hasEndCutscene)
        .Field("cutScene", &Lvl_Objective::cutScene);
}

void LevelDetail::Describe(Schema<LevelDetail>& s) {
    s.Field("SpawnPos", &LevelDetail::SpawnPos)
        .Field("Objectives", &LevelDetail::Objectives)
        .Field("hasTimer", &LevelDetail::hasTimer)
        .Field("Timer", &LevelDetail::Timer)
        .Field("hasStartCutScene", &LevelDetail::hasStartCutScene)
        .Field("cutSceneObject", &LevelDetail::cutSceneObject);
}

void LevelDetail::Start() {
    GameController* gc = GameController::instance;
    if (!gc) {
        Debug::LogError("LevelDetail: the level scene has no GameController");
        return;
    }
    // Set before either path, because Init reads the spawn point, countdown and first message from
    // currentLevel.
    gc->currentLevel = this;
    // Logged only; the level still opens, but NextObjective returns at once on an empty list.
    if (Objectives.empty()) Debug::LogError("LevelDetail \"" + gameObject()->name + "\": the level has no objectives");
    if (!hasStartCutScene) {
        gc->Init();
        return;
    }
    // Init brings the camera and the car back; EndCutscne restores the controls and ExtraUI hidden
    // below.
    if (gc->MainCamera) gc->MainCamera->SetActive(false);
    if (gc->Player) gc->Player->gameObject()->SetActive(false);
    if (UI_manager* ui = UI_manager::instance) {
        if (ui->FadeAnimation) ui->FadeAnimation->DOPlay();
        if (ui->CarControls) ui->CarControls->SetActive(false);
        if (ui->ExtraUI) ui->ExtraUI->SetActive(false);
    }
    if (cutSceneObject) cutSceneObject->SetActive(true);
    if (LevelManager::instance && LevelManager::instance->cutSceneCam) LevelManager::instance->cutSceneCam->SetActive(true);
}

}  // namespace zk
