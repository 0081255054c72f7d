// The tutorial on the objective-course fixture: two steps on the first level, each freezing the
// game, pointing its arrow, disabling its buttons and waiting for its target's press; none on
// the second level, whose list is empty.
#include <functional>

#include "engine/input/touch_buttons.h"
#include "engine/ui/event_trigger.h"
#include "objectives_test_util.h"

namespace zk::gametest {
namespace {

// The helpers look their object up by path at each call and keep nothing, so they stay right after
// a new Load and once the tutorial component has been removed.
class TutorialTest : public ObjectivesTest {
protected:
    static Tutorial* Tut() { return Obj("Controller")->GetComponent<Tutorial>(); }
    static EventTrigger* Target(const std::string& path) { return Obj(path)->GetComponent<EventTrigger>(); }
    static bool Interactable(const std::string& path) { return Obj(path)->GetComponent<Button>()->interactable; }
    // A full press and release, of which the press is what a step waits for. A failed ASSERT
    // leaves only this helper; the test that called it goes on.
    static void Tap(const std::string& path) {
        ASSERT_TRUE(ui::Press(Obj(path))) << path;
        ASSERT_TRUE(ui::Release(Obj(path))) << path;
    }
};

TEST_F(TutorialTest, AStepFreezesTheGamePointsItsArrowAndWaitsForItsTarget) {
    // Started on a level that plays without it, so that nothing of the level start runs after.
    Load(2);
    ASSERT_NE(Tut(), nullptr);
    EXPECT_EQ(Tutorial::instance.get(), Tut());
    // Starts the first list by hand. Its first step targets the gas button, which stays usable
    // while the other two buttons are disabled.
    Tut()->Init(0);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Shown("Canvas/Arrow2"));
    EXPECT_FALSE(Interactable("Canvas/BoostBtn"));
    EXPECT_FALSE(Interactable("Canvas/FlyToggleBtn"));
    EXPECT_TRUE(Interactable("Canvas/GasBtn"));
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 1u);
    // onPointerDown is the id of the entry the step added to its target, kept so that the same
    // entry can be removed later; it is 0 when no step waits.
    EXPECT_TRUE(Target("Canvas/GasBtn")->Contains(Tut()->onPointerDown));
    // Longer than the 2 seconds between steps, so a step that moved on by time alone would be
    // caught.
    world.Seconds(3.0);
    EXPECT_EQ(Tut()->currentPos, 0) << "frozen, it waits as long as it takes";
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
}

TEST_F(TutorialTest, TheFirstLevelStartsItsTutorialAtItsFirstStep) {
    Load(0, 0);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Interactable("Canvas/BoostBtn"));
    EXPECT_TRUE(Target("Canvas/GasBtn")->Contains(Tut()->onPointerDown));
}

TEST_F(TutorialTest, TwoQuickPressesCompleteAStepOnceAndTheNextFollowsAfterTwoSeconds) {
    Load(0, 0);
    Tap("Canvas/GasBtn");
    // The first press has already removed the entry, so this one finds no listener.
    Tap("Canvas/GasBtn");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    EXPECT_TRUE(Interactable("Canvas/BoostBtn"));
    EXPECT_TRUE(Interactable("Canvas/FlyToggleBtn"));
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 0u) << "the step's entry is gone";
    EXPECT_EQ(Tut()->onPointerDown, 0u);
    // The step is complete, but the position moves on only when the next step starts.
    EXPECT_EQ(Tut()->currentPos, 0);

    world.Seconds(1.9);
    EXPECT_EQ(Tut()->currentPos, 0) << "2 seconds of play first";
    // 1.9 and 0.2 make 2.1 seconds, just past the 2 second gap.
    world.Seconds(0.2);
    EXPECT_EQ(Tut()->currentPos, 1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Canvas/Arrow2"));
    EXPECT_FALSE(Interactable("Canvas/GasBtn"));
    EXPECT_EQ(Target("Canvas/BoostBtn")->Count(EventTriggerType::PointerDown), 1u);
    // Had the second press started a wait of its own, it would have run out by now and moved the
    // position again.
    world.Seconds(3.0);
    EXPECT_EQ(Tut()->currentPos, 1) << "the second press did not skip this step";
}

TEST_F(TutorialTest, AfterTheLastStepTheGameRunsTheButtonsWorkAndTheTutorialIsGone) {
    Load(0, 0);
    Tap("Canvas/GasBtn");
    world.Seconds(2.1);
    Tap("Canvas/BoostBtn");
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The tutorial is looked for only after another full gap, the time in which a further step
    // would have appeared.
    world.Seconds(2.1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    for (const char* b : {"Canvas/GasBtn", "Canvas/BoostBtn", "Canvas/FlyToggleBtn"}) EXPECT_TRUE(Interactable(b)) << b;
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Shown("Canvas/Arrow2"));
    EXPECT_EQ(Obj("Controller")->GetComponent<Tutorial>(), nullptr);
    // The static instance and the game controller's reference must both read as null, or later
    // code would reach for a removed component.
    EXPECT_EQ(Tutorial::instance.get(), nullptr);
    EXPECT_EQ(Gc()->tutorialManager.get(), nullptr);
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 0u);
    EXPECT_EQ(Target("Canvas/BoostBtn")->Count(EventTriggerType::PointerDown), 0u);
    Tap("Canvas/BoostBtn");  // nothing listens any more
    world.Frames(2);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(TutorialTest, AnEmptyStepListDoesNothing) {
    Load(1, 1, 0);
    ASSERT_NE(Tut(), nullptr);
    EXPECT_TRUE(Tut()->currentTutorial.empty());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Shown("Canvas/Arrow2"));
    // A direct call with the empty list must be as harmless as the level start: no freeze, no
    // arrow, no entry on a button.
    Tut()->Init(1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 0u);
}

TEST_F(TutorialTest, InitPicksTheListByLevelAndACallToCompleteWithNoStepWaitingDoesNothing) {
    Load(1, 1, 1);
    // The second level is loaded but list 0 is asked for, so the argument decides and not the
    // level being played.
    Tut()->Init(0);
    EXPECT_EQ(Tut()->currentTutorial.size(), 2u);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    EXPECT_EQ(Time::timeScale, 0.0f);
    Tut()->CompleteTask();
    // The first call has completed the step and none is waiting, so this one must not count.
    // Otherwise the position could pass 1 after the gap.
    Tut()->CompleteTask();
    world.Seconds(2.1);
    EXPECT_EQ(Tut()->currentPos, 1) << "one step, not two";
    EXPECT_TRUE(Shown("Canvas/Arrow2"));
}

TEST_F(TutorialTest, TheFirstStepFreezesPlayOnceTheLevelHasBegun) {
    Load(0, 0);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Tut()->pendingStart);
    EXPECT_EQ(Time::timeScale, 0.0f) << "the level's start must not set the game running under the step";
    // Taken while play is frozen; two seconds of frames later the car must still be within a
    // thousandth of a unit of it.
    const Vector3 spawn = Obj("Car0")->transform()->position();
    world.Seconds(2.0);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_LT(Distance(Obj("Car0")->transform()->position(), spawn), 1e-3f) << "frozen play: the car stays put";
}

// The keys and pad controls that do what a step's target does pass the step; others leave it.
struct KeyCase {
    const char* name;
    bool gasAxis;     // the gas button pushes "Vertical" +1 (as the shipped one does)
    KeyCode boostKey; // the boost button holds this key (None: it maps none)
    KeyCode stepKey;  // the gas step's TargetKey
    // Functions rather than key codes, so that one table covers keys, sticks and pad buttons.
    std::function<void()> press, release;
    bool passes;
};

// Runs each control against a newly loaded first step and checks whether the arrow goes and time
// runs again. The small lambdas capture by value, since the table calls them later; their pad
// number, 7, must match the pad plugged in below.
TEST_F(TutorialTest, TheTargetsKeyOrPadButtonPassesTheStep) {
    auto key = [](KeyCode k, bool down) { return [k, down] { Input::SetKeyState(k, down); }; };
    auto padAxis = [](PadAxis a, float v) { return [a, v] { Input::SetPadAxis(7, a, v); }; };
    auto padButton = [](PadButton b, bool down) { return [b, down] { Input::SetPadButton(7, b, down); }; };
    // S drives the same axis as W but towards -1 while the button pushes +1, so it must not pass.
    // In the last case F does belong to a button, just not to the one this step waits for.
    const KeyCase cases[] = {
        {"W on the gas axis", true, KeyCode::None, KeyCode::None, key(KeyCode::W, true), key(KeyCode::W, false), true},
        {"the up arrow", true, KeyCode::None, KeyCode::None, key(KeyCode::UpArrow, true), key(KeyCode::UpArrow, false), true},
        {"the left stick forward", true, KeyCode::None, KeyCode::None, padAxis(PadAxis::LeftY, 1.0f), padAxis(PadAxis::LeftY, 0.0f), true},
        {"the d-pad up", true, KeyCode::None, KeyCode::None, padButton(PadButton::DPadUp, true), padButton(PadButton::DPadUp, false), true},
        {"S pushes the other way", true, KeyCode::None, KeyCode::None, key(KeyCode::S, true), key(KeyCode::S, false), false},
        {"W with no axis on the button", false, KeyCode::None, KeyCode::None, key(KeyCode::W, true), key(KeyCode::W, false), false},
        {"the step's own key", false, KeyCode::None, KeyCode::T, key(KeyCode::T, true), key(KeyCode::T, false), true},
        {"another step's key", false, KeyCode::F, KeyCode::T, key(KeyCode::F, true), key(KeyCode::F, false), false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without an axis follows five that add one, so it relies on each load bringing
        // back a plain gas button.
        Load(0, 0);
        Input::PlugPad(7);
        if (c.gasAxis) {
            auto* axis = Obj("Canvas/GasBtn")->AddComponent<AxisButton>();
            axis->axisName = "Vertical";
            axis->axisValue = 1.0f;
        }
        if (c.boostKey != KeyCode::None) Obj("Canvas/BoostBtn")->AddComponent<KeyButton>()->key = c.boostKey;
        // Set after the step has begun, so the waiting step must read its key from the list as it
        // goes and not from a copy made at the start.
        Tut()->currentTutorial[0].TargetKey = c.stepKey;
        ASSERT_TRUE(Shown("Canvas/Arrow1"));
        c.press();
        world.Frames(2);
        // Three frames in all, far less than the 2 second gap, so a passed step still shows time
        // running and the next one has not frozen it again.
        c.release();
        world.Frames(1);
        EXPECT_EQ(!Shown("Canvas/Arrow1"), c.passes);
        EXPECT_EQ(Time::timeScale, c.passes ? 1.0f : 0.0f);
        // Leaves no pad or held key behind to act on the case that follows.
        Input::UnplugPad(7);
        Input::ReleaseAll();
    }
}

TEST_F(TutorialTest, TheBoostKeyPassesTheBoostStepAndNotTheGasStep) {
    Load(0, 0);
    Obj("Canvas/BoostBtn")->AddComponent<KeyButton>()->key = KeyCode::F;
    // The same key is tried in both steps: ignored while the gas step waits, accepted once the
    // boost button is the target.
    Input::TapKey(KeyCode::F);
    world.Frames(2);
    EXPECT_TRUE(Shown("Canvas/Arrow1")) << "F is not the gas";
    Tap("Canvas/GasBtn");
    world.Seconds(2.1);
    ASSERT_TRUE(Shown("Canvas/Arrow2"));
    Input::TapKey(KeyCode::F);
    world.Frames(1);
    EXPECT_FALSE(Shown("Canvas/Arrow2"));
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(TutorialTest, NoKeyPassesAStepUnderThePausePanel) {
    Load(0, 0);
    Tut()->currentTutorial[0].TargetKey = KeyCode::T;
    Ui()->PauseGame();
    ASSERT_TRUE(Shown("Canvas/PausePanel"));
    Input::TapKey(KeyCode::T);
    world.Frames(2);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    // Time was already stopped by the step, so the arrow is what shows that T was ignored; this
    // line shows that the key did not set play running under the panel.
    EXPECT_EQ(Time::timeScale, 0.0f) << "the pause holds";
}

TEST_F(TutorialTest, NoKeyPassesAStepWhileTheGarageCoversTheLevel) {
    Load(0, 0);
    // The flag is set directly, without opening the garage, as it is the only part the test needs.
    Ui()->shopOpen = true;
    Input::SetKeyState(KeyCode::T, true);
    Tut()->currentTutorial[0].TargetKey = KeyCode::T;
    world.Frames(2);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    // T is let go before the garage closes, so no key is down when the level returns. The new tap
    // then passes the step, which shows that it was held back and not lost.
    Input::SetKeyState(KeyCode::T, false);
    Ui()->shopOpen = false;
    world.Frames(1);
    Input::TapKey(KeyCode::T);
    world.Frames(1);
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
}

}  // namespace
}  // namespace zk::gametest
