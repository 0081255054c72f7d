// Event triggers: entries appended and removed while the event runs, as the tutorial does.
#include "ui_test_util.h"

#include <stdexcept>

#include "engine/core/log.h"

namespace zk::uitest {
namespace {

class EventTriggerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        target = MakeRect(canvas, "GasBtn", {0, 0}, {100, 100});
        target->AddComponent<Image>();
        trigger = target->AddComponent<EventTrigger>();
    }
    GameObject* target = nullptr;
    EventTrigger* trigger = nullptr;
};

TEST_F(EventTriggerTest, ListenerRemovedInsideItsOwnCallIsNotCalledAgain) {
    int calls = 0;
    EventTrigger::EntryId self = 0;
    self = trigger->Add(EventTriggerType::PointerDown, nullptr, [&] {
        ++calls;
        EXPECT_TRUE(trigger->Remove(self));
    });
    ui::Click(target);
    ui::Click(target);
    Input::SetPointerPosition({640, 360});
    Input::SetKeyState(KeyCode::Mouse0, true);
    world.Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(trigger->Contains(self));
    EXPECT_FALSE(trigger->Remove(self));
}

TEST_F(EventTriggerTest, EntriesAddedDuringAnEventWaitForTheNextAndRemovalsTakeEffectAtOnce) {
    std::vector<std::string> calls;
    EventTrigger::EntryId second = 0;
    trigger->Add(EventTriggerType::PointerDown, nullptr, [&] {
        calls.push_back("first");
        trigger->Remove(second);  // removes a later entry of this same event
        trigger->Add(EventTriggerType::PointerDown, nullptr, [&] { calls.push_back("added"); });
    });
    second = trigger->Add(EventTriggerType::PointerDown, nullptr, [&] { calls.push_back("second"); });
    trigger->Add(EventTriggerType::PointerUp, nullptr, [&] { calls.push_back("up"); });
    ui::Press(target);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    ui::Release(target);
    ui::Press(target);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "up", "first", "added"}));
    EXPECT_EQ(trigger->Count(EventTriggerType::PointerDown), 3u);
}

// The tutorial's round: each step appends its entry to the target's trigger and removes it
// when pressed, next to the control's own handling of the same press.
TEST_F(EventTriggerTest, TutorialStepsAppendAndRemoveTheirEntries) {
    int clicks = 0;
    auto* button = target->AddComponent<Button>();
    button->onClick.AddListener(nullptr, [&] { ++clicks; });
    int completed = 0;
    EventTrigger::EntryId current = 0;
    std::function<void()> display = [&] {
        current = trigger->Add(EventTriggerType::PointerDown, nullptr, [&] {
            ++completed;
            trigger->Remove(current);
            if (completed < 3) display();  // the next step waits for the next press
        });
    };
    display();
    for (int i = 0; i < 5; ++i) ui::Click(target);
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(clicks, 5) << "the press reaches the control itself too";
    EXPECT_EQ(trigger->triggers.size(), 0u);
}

// A tutorial step that adds its entry to the target's trigger and counts the presses; the
// step may be destroyed (the tutorial closed) with its entry still on the trigger.
class TutorialStep : public Component {
public:
    int* presses = nullptr;
    void Display(EventTrigger* on) {
        on->Add(EventTriggerType::PointerDown, this, [this] { ++*presses; });
    }
};

// Throws from its pointer handler, as a broken control might.
class BrokenControl : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("no sound"); }
};

TEST_F(EventTriggerTest, AnEntryOfADestroyedStepIsNotCalledAndAThrowingHandlerIsLogged) {
    int closedPresses = 0, openPresses = 0;
    auto* closed = GameObject::Create("step1")->AddComponent<TutorialStep>();
    auto* open = GameObject::Create("step2")->AddComponent<TutorialStep>();
    closed->presses = &closedPresses;
    open->presses = &openPresses;
    closed->Display(trigger);
    open->Display(trigger);
    target->AddComponent<BrokenControl>();
    ui::Click(target);
    Destroy(closed->gameObject());
    world.Frames(1);
    EXPECT_NO_THROW(ui::Click(target));
    EXPECT_EQ(closedPresses, 1);
    EXPECT_EQ(openPresses, 2);
    int lines = 0;
    for (const LogLine& l : Debug::History())
        lines += l.text == "OnPointerDown of BrokenControl on \"Canvas/GasBtn\" failed: no sound";
    EXPECT_EQ(lines, 2);
}

TEST_F(EventTriggerTest, EntriesFromASceneFileCallTheirBindings) {
    Json triggers = Json::array({Json{{"eventID", "PointerDown"}, {"callback", Json::array({"@Canvas/GasBtn:GameObject.SetActive(false)"})}}});
    std::string why;
    // Bindings resolve against the scene when set by path from a script.
    ASSERT_TRUE(SetField(trigger, "triggers", triggers, why)) << why;
    ASSERT_EQ(trigger->triggers.size(), 1u);
    int codeCalls = 0;
    trigger->Add(EventTriggerType::PointerDown, nullptr, [&] { ++codeCalls; });
    ui::Press(target);
    EXPECT_EQ(codeCalls, 1);
    EXPECT_FALSE(target->activeSelf()) << "the file's binding ran";
}

}  // namespace
}  // namespace zk::uitest
