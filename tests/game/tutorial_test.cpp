// The tutorial on the objective-course fixture: two steps on the first level, each freezing the
// game, pointing its arrow, disabling its buttons and waiting for its target's press; none on
// the second level, whose list is empty.
#include "engine/ui/event_trigger.h"
#include "objectives_test_util.h"

namespace zk::gametest {
namespace {

// Walks the tutorial through its steps by pressing the buttons it points at, and checks the time
// scale, the arrows, the disabled buttons and the listeners on each target. A press completes the
// waiting step and sets the game running, and 2 seconds later the next step freezes it again. The
// tests therefore alternate between Tap and a wait of just over 2 seconds, and after the last step
// they check that the tutorial has removed itself.
class TutorialTest : public ObjectivesTest {
protected:
    static Tutorial* Tut() { return Obj("Controller")->GetComponent<Tutorial>(); }
    static EventTrigger* Target(const std::string& path) { return Obj(path)->GetComponent<EventTrigger>(); }
    static bool Interactable(const std::string& path) { return Obj(path)->GetComponent<Button>()->interactable; }
    // Returns void because the ASSERT macros need it. A failure leaves only Tap, and the calling
    // test carries on.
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
    Tut()->Init(0);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Shown("Canvas/Arrow2"));
    EXPECT_FALSE(Interactable("Canvas/BoostBtn"));
    EXPECT_FALSE(Interactable("Canvas/FlyToggleBtn"));
    // The button the step waits for has to stay usable, or the player could never get past the
    // freeze.
    EXPECT_TRUE(Interactable("Canvas/GasBtn"));
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 1u);
    // onPointerDown holds the id of the entry the step added, which is how the step later removes
    // its own listener and no other.
    EXPECT_TRUE(Target("Canvas/GasBtn")->Contains(Tut()->onPointerDown));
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
    // Tapped again with no frame in between, when the first press has already taken the step's
    // listener away.
    Tap("Canvas/GasBtn");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    EXPECT_TRUE(Interactable("Canvas/BoostBtn"));
    EXPECT_TRUE(Interactable("Canvas/FlyToggleBtn"));
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 0u) << "the step's entry is gone";
    // An id of 0 means that no step is waiting.
    EXPECT_EQ(Tut()->onPointerDown, 0u);
    EXPECT_EQ(Tut()->currentPos, 0);

    world.Seconds(1.9);
    EXPECT_EQ(Tut()->currentPos, 0) << "2 seconds of play first";
    // 2.1 seconds in all since the press, just past the pause between steps.
    world.Seconds(0.2);
    EXPECT_EQ(Tut()->currentPos, 1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Canvas/Arrow2"));
    EXPECT_FALSE(Interactable("Canvas/GasBtn"));
    EXPECT_EQ(Target("Canvas/BoostBtn")->Count(EventTriggerType::PointerDown), 1u);
    world.Seconds(3.0);
    EXPECT_EQ(Tut()->currentPos, 1) << "the second press did not skip this step";
}

TEST_F(TutorialTest, AfterTheLastStepTheGameRunsTheButtonsWorkAndTheTutorialIsGone) {
    Load(0, 0);
    Tap("Canvas/GasBtn");
    world.Seconds(2.1);
    Tap("Canvas/BoostBtn");
    EXPECT_EQ(Time::timeScale, 1.0f);
    world.Seconds(2.1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    for (const char* b : {"Canvas/GasBtn", "Canvas/BoostBtn", "Canvas/FlyToggleBtn"}) EXPECT_TRUE(Interactable(b)) << b;
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Shown("Canvas/Arrow2"));
    // The component is gone, so the static instance and the game controller's reference must both
    // read as empty rather than point at it.
    EXPECT_EQ(Obj("Controller")->GetComponent<Tutorial>(), nullptr);
    EXPECT_EQ(Tutorial::instance.get(), nullptr);
    EXPECT_EQ(Gc()->tutorialManager.get(), nullptr);
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 0u);
    EXPECT_EQ(Target("Canvas/BoostBtn")->Count(EventTriggerType::PointerDown), 0u);
    Tap("Canvas/BoostBtn");  // nothing listens any more
    world.Frames(2);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(TutorialTest, AnEmptyStepListDoesNothing) {
    // The second tutorial is not marked as passed, so it is the empty list that keeps the game
    // running.
    Load(1, 1, 0);
    ASSERT_NE(Tut(), nullptr);
    EXPECT_TRUE(Tut()->currentTutorial.empty());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(Shown("Canvas/Arrow2"));
    Tut()->Init(1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Target("Canvas/GasBtn")->Count(EventTriggerType::PointerDown), 0u);
}

TEST_F(TutorialTest, InitPicksTheListByLevelAndACallToCompleteWithNoStepWaitingDoesNothing) {
    // Both tutorials are marked as passed, so loading starts none and Init is the first to pick a
    // list. It goes by its argument, not by the level loaded.
    Load(1, 1, 1);
    Tut()->Init(0);
    EXPECT_EQ(Tut()->currentTutorial.size(), 2u);
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    EXPECT_EQ(Time::timeScale, 0.0f);
    Tut()->CompleteTask();
    // The first call has ended the step, so this one finds nothing waiting. If it counted, the
    // index below would be past 1.
    Tut()->CompleteTask();
    world.Seconds(2.1);
    EXPECT_EQ(Tut()->currentPos, 1) << "one step, not two";
    EXPECT_TRUE(Shown("Canvas/Arrow2"));
}

}  // namespace
}  // namespace zk::gametest
