#include "game/tutorial.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/widgets.h"

namespace zk {

namespace {
void SetInteractable(const std::vector<Ref<Button>>& buttons, bool on) {
    for (const auto& b : buttons)
        if (b) b->interactable = on;
}
}  // namespace

void TutorialItem::Describe(Schema<TutorialItem>& s) {
    s.Field("Arrow", &TutorialItem::Arrow)
        .Field("Description", &TutorialItem::Description)
        .Field("DisableBtns", &TutorialItem::DisableBtns)
        .Field("TargetBtn", &TutorialItem::TargetBtn);
}

void Tutorial::Describe(Schema<Tutorial>& s) {
    s.Field("Tutorial1", &Tutorial::Tutorial1)
        .Field("Tutorial2", &Tutorial::Tutorial2)
        .Field("currentTutorial", &Tutorial::currentTutorial)
        .Field("currentPos", &Tutorial::currentPos)
        // The entry's id on the step's target; 0 while no step listens.
        .Property<int>("onPointerDown", [](const Tutorial& t) { return static_cast<int>(t.onPointerDown); }, nullptr)
        .Op("Init", &Tutorial::Init)
        .Op("DisplayTutorial", &Tutorial::DisplayTutorial)
        .Op("CompleteTask", &Tutorial::CompleteTask)
        .Op("NextTutorial", &Tutorial::NextTutorial);
}

void Tutorial::Awake() { instance.Register(this); }
void Tutorial::OnDestroy() {
    StopListening();
    instance.Clear(this);
}

TutorialItem* Tutorial::Step(int i) {
    if (i < 0 || static_cast<size_t>(i) >= currentTutorial.size()) return nullptr;
    return &currentTutorial[static_cast<size_t>(i)];
}

void Tutorial::StopListening() {
    if (listeningOn_ && onPointerDown) listeningOn_->Remove(onPointerDown);
    listeningOn_.reset();
    onPointerDown = 0;
}

void Tutorial::Init(int i) {
    currentTutorial = i != 0 ? Tutorial2 : Tutorial1;
    currentPos = 0;
    DisplayTutorial(0);
}

void Tutorial::DisplayTutorial(int i) {
    if (currentTutorial.empty()) return;
    TutorialItem* step = Step(i);
    if (!step) {
        Debug::LogError("Tutorial: there is no step " + std::to_string(i) + " of " +
                        std::to_string(currentTutorial.size()));
        return;
    }
    Time::timeScale = 0.0f;
    if (step->Arrow) step->Arrow->SetActive(true);
    // One step listens at a time: a step shown again drops the entry it added before.
    StopListening();
    if (step->TargetBtn) {
        listeningOn_ = step->TargetBtn;
        onPointerDown = step->TargetBtn->Add(EventTriggerType::PointerDown, this, [this] { CompleteTask(); });
    } else {
        Debug::LogError("Tutorial: step " + std::to_string(i) + " has no TargetBtn to press");
    }
    waiting_ = true;
    SetInteractable(step->DisableBtns, false);
}

void Tutorial::CompleteTask() {
    // A step ends once: a second press (or call) before the next step changes nothing.
    if (!waiting_) return;
    waiting_ = false;
    Time::timeScale = 1.0f;
    StopListening();
    if (TutorialItem* step = Step(currentPos)) {
        if (step->Arrow) step->Arrow->SetActive(false);
        SetInteractable(step->DisableBtns, true);
    }
    Invoke([this] { NextTutorial(); }, kGapSeconds);
}

void Tutorial::NextTutorial() {
    currentPos += 1;
    if (currentPos > static_cast<int>(currentTutorial.size()) - 1) {
        Time::timeScale = 1.0f;
        // Taught: it runs no further in this scene.
        Destroy(this);
        return;
    }
    Time::timeScale = 0.0f;
    DisplayTutorial(currentPos);
}

}  // namespace zk
