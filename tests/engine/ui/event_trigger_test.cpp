// Event triggers: entries appended and removed while the event runs, as the tutorial does.
#include "ui_test_util.h"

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
    self = trigger->Add(EventTriggerType::PointerDown, [&] {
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
    trigger->Add(EventTriggerType::PointerDown, [&] {
        calls.push_back("first");
        trigger->Remove(second);  // removes a later entry of this same event
        trigger->Add(EventTriggerType::PointerDown, [&] { calls.push_back("added"); });
    });
    second = trigger->Add(EventTriggerType::PointerDown, [&] { calls.push_back("second"); });
    trigger->Add(EventTriggerType::PointerUp, [&] { calls.push_back("up"); });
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
    button->onClick.AddListener([&] { ++clicks; });
    int completed = 0;
    EventTrigger::EntryId current = 0;
    std::function<void()> display = [&] {
        current = trigger->Add(EventTriggerType::PointerDown, [&] {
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

TEST_F(EventTriggerTest, EntriesFromASceneFileCallTheirBindings) {
    Json triggers = Json::array({Json{{"eventID", "PointerDown"}, {"callback", Json::array({"@Canvas/GasBtn:GameObject.SetActive(false)"})}}});
    std::string why;
    // Bindings resolve against the scene when set by path from a script.
    ASSERT_TRUE(SetField(trigger, "triggers", triggers, why)) << why;
    ASSERT_EQ(trigger->triggers.size(), 1u);
    int codeCalls = 0;
    trigger->Add(EventTriggerType::PointerDown, [&] { ++codeCalls; });
    ui::Press(target);
    EXPECT_EQ(codeCalls, 1);
    EXPECT_FALSE(target->activeSelf()) << "the file's binding ran";
}

}  // namespace
}  // namespace zk::uitest
