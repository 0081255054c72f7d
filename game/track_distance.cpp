/*
 * Fills or drains a progress value according to the distance between this object and the player's
 * car, and mirrors it on the HUD bar. Update does the work each frame until the value reaches
 * TimeRequired. It then latches isCompleted, switches the target's driving off and schedules
 * completeLevel.
 */
#include "game/track_distance.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_controller.h"
#include "game/fill_bar.h"
#include "game/game_controller.h"
#include "game/ui_manager.h"

namespace zk {

void TrackDistance::Describe(Schema<TrackDistance>& s) {
    s.Field("player", &TrackDistance::player)
        .Field("minDist", &TrackDistance::minDist)
        .Field("TimeRequired", &TrackDistance::TimeRequired)
        .Field("currentTime", &TrackDistance::currentTime)
        .Field("carController", &TrackDistance::carController)
        .Field("ai", &TrackDistance::ai)
        .Field("isCompleted", &TrackDistance::isCompleted)
        .Field("slider", &TrackDistance::slider)
        .Op("completeLevel", &TrackDistance::completeLevel);
}

void TrackDistance::Start() {
    if (GameController* gc = GameController::instance) player = gc->Player;
    UI_manager* ui = UI_manager::instance;
    if (ui && ui->fillSlider) slider = ui->fillSlider->gameObject();
}

void TrackDistance::SetBar(float value) const {
    UI_manager* ui = UI_manager::instance;
    if (ui && ui->fillSlider) ui->fillSlider->SetValue(value);
}

void TrackDistance::Update() {
    // The car in use: a garage swap changes it.
    if (GameController* gc = GameController::instance; gc && gc->Player) player = gc->Player;
    // The latch ends both filling and draining, so a player who drops back during the delay loses
    // nothing and the completion is scheduled once.
    if (isCompleted || !player) return;
    const float dt = Time::deltaTime;
    const float d = Distance(transform()->position(), player->position());
    // A distance of exactly minDist counts as close. With TimeRequired 10, filling from empty
    // takes 20 seconds in range, and a full bar's worth drains in 5.
    if (d > minDist) {
        // Falling behind drains the bar; it may read below 0 for a frame before it is reset.
        if (currentTime >= 0.0f)
            currentTime -= kDrainRate * dt;
        else
            currentTime = 0.0f;
        SetBar(FillShare(currentTime, TimeRequired));
        return;
    }
    // The bar's object is switched on by coming into range, not by Start, so a bar that begins
    // hidden stays so until then.
    if (slider && !slider->activeSelf()) slider->SetActive(true);
    currentTime += kFillRate * dt;
    SetBar(FillShare(currentTime, TimeRequired));
    if (currentTime >= TimeRequired) {
        isCompleted = true;
        // The controller is switched off only together with an AI; without one it is left as it
        // is.
        if (ai) {
            ai->SetEnabled(false);
            if (carController) carController->SetEnabled(false);
        }
        Invoke([this] { completeLevel(); }, kCompleteDelay);
    }
}

void TrackDistance::completeLevel() {
    if (UI_manager* ui = UI_manager::instance) ui->LevelComplete();
}

}  // namespace zk
