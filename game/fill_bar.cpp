#include "game/fill_bar.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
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
        .Property<int>("playerCollidersInside", [](const FillBar& f) { return f.PlayerCollidersInside(); }, nullptr)
        .Op("StartTimer", &FillBar::StartTimer);
}

void FillBar::ForgetGone() {
    std::erase_if(inside_, [](const Ref<Collider>& c) {
        return !c || !c->enabled() || !c->gameObject()->activeInHierarchy();
    });
}

void FillBar::OnTriggerEnter(Collider* other) {
    if (!other) return;
    // Whatever drives in shows the bar; only the player's car fills it.
    ShowHudBar(true);
    if (!other->CompareTag("Player")) return;
    for (const auto& c : inside_)
        if (c.get() == other) return;
    inside_.emplace_back(other);
    // One filling per zone: the car's first collider in starts it, its others change nothing.
    if (!filling_) StartTimer();
}

void FillBar::OnTriggerExit(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    std::erase_if(inside_, [other](const Ref<Collider>& c) { return c.get() == other; });
    ForgetGone();
    if (!inside_.empty()) return;
    // The bar keeps its value and stays up: the player sees how far they got.
    if (filling_) StopCoroutine(filling_);
    filling_ = 0;
}

void FillBar::OnDisable() {
    // Hidden, its tasks stop; shown again, it starts empty.
    inside_.clear();
    filling_ = 0;
}

void FillBar::StartTimer() {
    if (filling_) StopCoroutine(filling_);
    filling_ = StartCoroutine(Filling());
}

Task FillBar::Filling() {
    currentTime = 0.0f;
    while (currentTime < TimeRequired) {
        currentTime += Time::deltaTime;
        if (Slider* bar = HudBar()) bar->SetValue(FillShare(currentTime, TimeRequired));
        co_await NextFrame{};
    }
    filling_ = 0;
    if (GameController* gc = GameController::instance) gc->NextObjective();
    gameObject()->SetActive(false);
    ShowHudBar(false);
}

}  // namespace zk
