/*
 * Runs a level from its first moment of play to its last objective and keeps the shown car, the
 * camera and the HUD in step. Init begins play, either straight from LevelDetail::Start or from
 * LevelManager::EndCutscne after an opening cut-scene. Triggers then call NextObjective, which
 * moves currentObjective through the level's list and ends in UI_manager's LevelComplete or in a
 * cut-scene. ChangeCar replaces the car in the middle of this without touching the objective.
 * Player and carFunc both stand for the shown car, so a swap has to update the two.
 */
#include "game/game_controller.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/hud_navigation.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_settings.h"
#include "game/car_functionality.h"
#include "game/flying.h"
#include "game/level_detail.h"
#include "game/level_manager.h"
#include "game/object_detect.h"
#include "game/timer_manager.h"
#include "game/tutorial.h"
#include "game/ui_manager.h"

namespace zk {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
// A car's pick-up hand: the one its flight component names, else one on the car.
ObjectDetect* HandOf(CarFunctionality& car) {
    if (car.flyingComponent && car.flyingComponent->objectControl) return car.flyingComponent->objectControl.get();
    // The search takes in inactive objects: ChangeCar asks for the old car's hand after that car
    // has been hidden.
    return car.gameObject()->GetComponentInChildren<ObjectDetect>(true);
}
}  // namespace

void GameController::Describe(Schema<GameController>& s) {
    s.Field("Player", &GameController::Player)
        .Field("CarAudio", &GameController::CarAudio)
        .Field("JetAudio", &GameController::JetAudio)
        .Field("MainCamera", &GameController::MainCamera)
        .Field("cam", &GameController::cam)
        .Field("controllerSetting", &GameController::controllerSetting)
        .Field("timer", &GameController::timer)
        .Field("tutorialManager", &GameController::tutorialManager)
        .Field("carFunc", &GameController::carFunc)
        .Field("currentLevel", &GameController::currentLevel)
        .Field("currentObjective", &GameController::currentObjective)
        .Field("carFuncList", &GameController::carFuncList)
        .Field("hud", &GameController::hud)
        .Field("carId", &GameController::carId)
        .Op("Init", &GameController::Init)
        .Op("NextObjective", &GameController::NextObjective)
        .Op("ChangeCar", &GameController::ChangeCar)
        .Op("ToggleFlying", &GameController::ToggleFlying);
}

void GameController::Awake() {
    // Registered in Awake because the Start of other components, LevelDetail's among them, looks
    // the instance up.
    instance.Register(this);
    Time::timeScale = 1.0f;
    // On-screen buttons are only ever fully on or off: the touch-control mode eases them.
    CarSettings::SetControllerType(CarControllerType::Mobile);
    Time::targetFrameRate = 60;
}

void GameController::OnDestroy() { instance.Clear(this); }

void GameController::Start() {
    // Additive, so the surroundings join the level scene instead of replacing it; the load is
    // asynchronous and Start does not wait for it.
    SceneManager::LoadSceneAsync("Environment", LoadSceneMode::Additive);
    currentObjective = 0;
    carId = 0;
    // An empty list leaves carFunc null, which ChangeCar and ToggleFlying both allow for.
    carFunc = carFuncList.empty() ? Ref<CarFunctionality>() : carFuncList[0];
}

GameObject* GameController::PlayerObject() const { return Player ? Player->gameObject() : nullptr; }

void GameController::Init() {
    UI_manager* ui = UI_manager::instance;
    Time::timeScale = 1.0f;
    if (ui) Show(ui->CarControls, true);
    // This and the next lines undo what an opening cut-scene set up: its camera goes, the main
    // camera and the car come back. Without a cut-scene they change little.
    if (LevelManager::instance) Show(LevelManager::instance->cutSceneCam, false);
    Show(MainCamera, true);
    if (GameObject* car = PlayerObject()) car->SetActive(true);
    if (ui && ui->FadeAnimation) ui->FadeAnimation->DOPlay();
    LevelDetail* level = currentLevel;
    // Camera and car are already shown by now; what follows needs the level's own data and is left
    // out without it.
    if (!level) {
        Debug::LogError("GameController.Init: no level is being played");
        return;
    }
    if (Player && level->SpawnPos) {
        Player->SetPosition(level->SpawnPos->position());
        Player->SetRotation(level->SpawnPos->rotation());
    }
    if (level->hasTimer && timer) {
        timer->timerIsRunning = true;
        timer->timer = level->Timer;
        timer->timeRemaining = static_cast<float>(level->Timer);
    }
    if (ui) {
        Show(ui->ObjectivePanel, true);
        size_t k = static_cast<size_t>(currentObjective);
        // A level with no objectives has k = 0 against a size of 0, so the text stays as it was.
        if (ui->objectiveTxt && currentObjective >= 0 && k < level->Objectives.size())
            ui->objectiveTxt->text = level->Objectives[k].Msg;
    }
    // Play has begun: a tutorial the level's start readied shows its first step now.
    if (tutorialManager) tutorialManager->StartPending();
}

void GameController::NextObjective() {
    LevelDetail* level = currentLevel;
    if (!level) return;
    const int n = static_cast<int>(level->Objectives.size());
    const int k = currentObjective;
    // Past the last objective the level has ended: a late trigger changes nothing.
    if (k < 0 || k >= n) return;
    const Lvl_Objective& met = level->Objectives[static_cast<size_t>(k)];
    UI_manager* ui = UI_manager::instance;
    // currentObjective does not advance here and the level is not yet complete:
    // LevelManager::CompleteLevel finishes it once the cut-scene has ended.
    if (met.hasEndCutscene) {
        Show(met.cutScene, true);
        if (LevelManager::instance) Show(LevelManager::instance->cutSceneCam, true);
        Show(MainCamera, false);
        if (GameObject* car = PlayerObject()) car->SetActive(false);
        if (ui) {
            Show(ui->CarControls, false);
            Show(ui->FlyControls, false);
        }
        return;
    }
    currentObjective = k + 1;
    // With three objectives, meeting k = 1 gives 2 > 2, false, and the third message is shown.
    // Meeting k = 2 gives 3 > 2: the level completes, and currentObjective stays at 3, which turns
    // later calls away above.
    if (k + 1 > n - 1) {
        if (ui) ui->LevelComplete();
        return;
    }
    for (const auto& g : met.EnableOnComplete) Show(g, true);
    for (const auto& g : met.DisableOnComplete) Show(g, false);
    if (ui) {
        Show(ui->ObjectivePanel, true);
        if (ui->objectiveTxt) ui->objectiveTxt->text = level->Objectives[static_cast<size_t>(k + 1)].Msg;
    }
}

Quaternion GameController::HeadingOnly(Quaternion rotation) {
    // Dropping the height leaves the heading: a car facing +x with its nose 60 degrees down has
    // forward (0.5, -0.87, 0), which flattens to (0.5, 0, 0) and normalizes to (1, 0, 0).
    Vector3 forward = rotation * Vec3::forward;
    Vector3 flat(forward.x, 0.0f, forward.z);
    if (Magnitude(flat) < 1e-4f) {
        // Standing on its nose the roof faces the way the car was heading, on its tail away.
        Vector3 up = rotation * Vec3::up;
        // For a car that was heading along +z, nose down gives up = (0, 0, 1), used as it is; nose
        // up gives up = (0, 0, -1), negated. Both come out as +z.
        flat = forward.y < 0.0f ? Vector3(up.x, 0.0f, up.z) : Vector3(-up.x, 0.0f, -up.z);
        if (Magnitude(flat) < 1e-4f) return IdentityRotation();
    }
    return LookRotation(Normalized(flat), Vec3::up);
}

void GameController::ChangeCar(int i) {
    // Turned away before anything changes, so a bad index leaves the present car in play.
    if (i < 0 || static_cast<size_t>(i) >= carFuncList.size() || !carFuncList[static_cast<size_t>(i)]) {
        Debug::LogWarning("GameController.ChangeCar: there is no car " + std::to_string(i));
        return;
    }
    CarFunctionality* oldCar = carFunc;
    // The pose is read before the swap, and without an old car the new one is placed at the
    // origin.
    Vector3 position = oldCar ? oldCar->transform()->position() : Vector3(0.0f);
    Quaternion rotation = oldCar ? oldCar->transform()->rotation() : IdentityRotation();
    bool wasFlying = oldCar && oldCar->flyingComponent && oldCar->flyingComponent->isFlying;
    // Back on its wheels before it goes: a hidden car could not switch its flight off.
    if (wasFlying) oldCar->flyingComponent->ToggleFlying();

    carId = i;
    if (oldCar) oldCar->gameObject()->SetActive(false);
    carFunc = carFuncList[static_cast<size_t>(i)];
    CarFunctionality* car = carFunc;

    if (hud) hud->SetPlayer(car->transform());
    if (cam) cam->SetTarget(car->carController);

    car->gameObject()->SetActive(true);
    car->transform()->SetPosition(position);
    car->transform()->SetRotation(HeadingOnly(rotation));

    bool flying = car->flyingComponent && car->flyingComponent->isFlying;
    // Toggled only when the modes differ, since ToggleFlying flips and does not set. It comes
    // after the car is shown, for the same reason the old one was switched before hiding. A car
    // with no flight component simply arrives driving.
    if (flying != wasFlying && car->flyingComponent) car->flyingComponent->ToggleFlying();
    // Init and the cut-scene code show, hide and place the car through Player, so it must follow
    // the swap.
    Player = car->transform();
    // What the old car carried goes on with the new one.
    ObjectDetect* oldHand = oldCar ? HandOf(*oldCar) : nullptr;
    if (ObjectDetect* newHand = HandOf(*car); oldHand && newHand) oldHand->HandOverTo(newHand);
}

void GameController::ToggleFlying() {
    if (carFunc && carFunc->flyingComponent) carFunc->flyingComponent->ToggleFlying();
}

}  // namespace zk
