#include "game/fill_bar.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "game/game_controller.h"
#include "game/ui_manager.h"

namespace zk {

float FillShare(float current, float required) { return required > 0.0f ? current / required : 1.0f; }

namespace {
Slider* HudBar() {
    UI_manager* ui = UI_manager::instance;
    return ui ? ui->fillSlider.get() : nullptr;
}
void ShowHudBar(bool on) {
    if (Slider* bar = HudBar()) bar->gameObject()->SetActive(on);
}
}  // namespace

void FillBar::Describe(Schema<FillBar>& s) {
    s.Field("TimeRequired", &FillBar::TimeRequired)
        .Field("currentTime", &FillBar::currentTime)
        .Op("StartTimer", &FillBar::StartTimer);
}

void FillBar::OnTriggerEnter(Collider* other) {
    if (!other) return;
    // Whatever drives in shows the bar; only the player's car fills it.
    ShowHudBar(true);
    if (other->CompareTag("Player")) StartTimer();
}

void FillBar::OnTriggerExit(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // The bar keeps its value and stays up: the player sees how far they got.
    StopAllCoroutines();
}

void FillBar::StartTimer() { StartCoroutine(Filling()); }

Task FillBar::Filling() {
    currentTime = 0.0f;
    while (currentTime < TimeRequired) {
        currentTime += Time::deltaTime;
        if (Slider* bar = HudBar()) bar->SetValue(FillShare(currentTime, TimeRequired));
        co_await NextFrame{};
    }
    if (GameController* gc = GameController::instance) gc->NextObjective();
    gameObject()->SetActive(false);
    ShowHudBar(false);
}

}  // namespace zk
