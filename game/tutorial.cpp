/*
 * Runs a list of tutorial steps, freezing game time while each waits for its control. Ready picks
 * the list and StartPending, or Init at once, shows the first step. A pointer press on the target
 * and the key check in Update both end in CompleteTask, which unfreezes play and schedules
 * NextTutorial. That shows the following step or destroys the component. waiting_ is the shared
 * gate that lets one press through per step.
 */
#include "game/tutorial.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/touch_buttons.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/widgets.h"
#include "game/ui_manager.h"

namespace zk {

namespace {
void SetInteractable(const std::vector<Ref<Button>>& buttons, bool on) {
    for (const auto& b : buttons)
        if (b) b->interactable = on;
}
}  // namespace

bool TargetPressedByKeys(const EventTrigger* target, KeyCode extraKey) {
    // Tested before the target, so a step with no target can still be passed by its key.
    if (extraKey != KeyCode::None && Input::GetKeyDown(extraKey)) return true;
    if (!target) return false;
    if (const KeyButton* k = target->GetComponent<KeyButton>(); k && k->key != KeyCode::None && Input::GetKeyDown(k->key))
        return true;
    // The product is positive when both signs agree: an axisValue of -1 with a reading of -0.3
    // gives 0.3. Unlike the key tests this looks at the held state, so an axis already pushed
    // counts at once.
    if (const AxisButton* a = target->GetComponent<AxisButton>(); a && a->axisValue != 0.0f)
        return Input::GetAxisRaw(a->axisName) * a->axisValue > 0.0f;
    return false;
}

void TutorialItem::Describe(Schema<TutorialItem>& s) {
    s.Field("Arrow", &TutorialItem::Arrow)
        .Field("Description", &TutorialItem::Description)
        .Field("DisableBtns", &TutorialItem::DisableBtns)
        .Field("TargetBtn", &TutorialItem::TargetBtn)
        .Field("TargetKey", &TutorialItem::TargetKey);
}

void Tutorial::Describe(Schema<Tutorial>& s) {
    s.Field("Tutorial1", &Tutorial::Tutorial1)
        .Field("Tutorial2", &Tutorial::Tutorial2)
        .Field("currentTutorial", &Tutorial::currentTutorial)
        .Field("currentPos", &Tutorial::currentPos)
        .Field("pendingStart", &Tutorial::pendingStart)
        // The entry's id on the step's target; 0 while no step listens.
        .Property<int>("onPointerDown", [](const Tutorial& t) { return static_cast<int>(t.onPointerDown); }, nullptr)
        .Op("Init", &Tutorial::Init)
        .Op("Ready", &Tutorial::Ready)
        .Op("StartPending", &Tutorial::StartPending)
        .Op("DisplayTutorial", &Tutorial::DisplayTutorial)
        .Op("CompleteTask", &Tutorial::CompleteTask)
        .Op("NextTutorial", &Tutorial::NextTutorial);
}

void Tutorial::Awake() { instance.Register(this); }
void Tutorial::OnDestroy() {
    StopListening();
    instance.Clear(this);
}

// The pointer leads into currentTutorial, so it must not be kept across Ready, which replaces that
// list.
TutorialItem* Tutorial::Step(int i) {
    if (i < 0 || static_cast<size_t>(i) >= currentTutorial.size()) return nullptr;
    return &currentTutorial[static_cast<size_t>(i)];
}

// The target and its entry id are dropped together. Calling this with nothing registered does no
// harm, which DisplayTutorial and OnDestroy rely on.
void Tutorial::StopListening() {
    if (listeningOn_ && onPointerDown) listeningOn_->Remove(onPointerDown);
    listeningOn_.reset();
    onPointerDown = 0;
}

void Tutorial::Init(int i) {
    Ready(i);
    // Ready has just set the flag; clearing it keeps a later StartPending from showing the first
    // step again.
    pendingStart = false;
    DisplayTutorial(0);
}

void Tutorial::Ready(int i) {
    // Any index but 0 picks Tutorial2. The list is copied, so the two source lists stay as they
    // were.
    currentTutorial = i != 0 ? Tutorial2 : Tutorial1;
    currentPos = 0;
    pendingStart = true;
}

void Tutorial::StartPending() {
    if (!pendingStart) return;
    pendingStart = false;
    DisplayTutorial(0);
}

void Tutorial::Update() {
    if (!waiting_) return;
    const TutorialItem* step = Step(currentPos);
    if (!step) return;
    // Not through a screen that covers the level (the garage, a pause or end panel): a key
    // pressed there is not meant for the step, and passing it would set play running behind.
    if (UI_manager* ui = UI_manager::instance; ui && (ui->LevelCovered() || ui->PanelShown())) return;
    if (TargetPressedByKeys(step->TargetBtn.get(), step->TargetKey)) CompleteTask();
}

void Tutorial::DisplayTutorial(int i) {
    // An empty list or a bad index returns before time is frozen, so play is not left stopped with
    // no step to end it.
    if (currentTutorial.empty()) return;
    TutorialItem* step = Step(i);
    if (!step) {
        Debug::LogError("Tutorial: there is no step " + std::to_string(i) + " of " +
                        std::to_string(currentTutorial.size()));
        return;
    }
    // currentPos is not set here, though Update and CompleteTask read the step from it; callers
    // pass the same index.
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
    // Cleared first, so a key and a pointer press in the same frame end the step once.
    waiting_ = false;
    Time::timeScale = 1.0f;
    StopListening();
    if (TutorialItem* step = Step(currentPos)) {
        if (step->Arrow) step->Arrow->SetActive(false);
        SetInteractable(step->DisableBtns, true);
    }
    // The gap is counted in game time, so timeScale has to be back at 1 for it to pass.
    Invoke([this] { NextTutorial(); }, kGapSeconds);
}

void Tutorial::NextTutorial() {
    currentPos += 1;
    // The size is cast to int before subtracting, so an empty list gives -1 rather than a huge
    // unsigned number. With three steps, position 3 exceeds 2 and the tutorial ends.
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
