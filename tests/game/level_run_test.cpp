// The level run on the fixture level scene: which level is shown and what the first two levels
// start with, the opening of play, the objectives, the cut-scenes, and the car change.
#include "game_test_util.h"

#include <cmath>

#include "engine/math/math.h"
#include "engine/ui/hud_navigation.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_settings.h"

namespace zk::gametest {
namespace {

// Loads the fixture level scene for a stored level and tutorial flags, drives play by direct
// calls, and reads the result from which scene objects are shown, their texts, the prefs and the
// time scale. Tables cover the level choice and the upright heading used at a car change; the
// other tests take single moments of play, from the set-up at the spawn point to changing cars.
// Order matters in the opening cut-scene tests, because play there opens only after EndCutscne.
struct ChoiceCase {
    const char* name;
    int level, tutorial1, tutorial2;
    const char* shown;     // the level object shown
    bool flyToggle;        // the fly toggle button stays
    const char* arrow;     // the tutorial arrow shown, or nullptr for no tutorial
};
const ChoiceCase kChoices[] = {
    {"first level, tutorial passed", 0, 1, 0, "Levels/Level0", false, nullptr},
    {"first level, first tutorial", 0, 0, 0, "Levels/Level0", false, "Canvas/Arrow1"},
    {"second level, second tutorial", 1, 0, 0, "Levels/Level1", true, "Canvas/Arrow2"},
    {"second level, tutorial passed", 1, 0, 1, "Levels/Level1", true, nullptr},
    {"third level never has a tutorial", 2, 0, 0, "Levels/Level2", true, nullptr},
    {"-1 is the last entry", -1, 0, 0, "Levels/Bonus", true, nullptr},
};

class LevelChoice : public LevelSceneTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Looks at all five level objects, not just the expected one, so a second level left visible fails
// as well.
TEST_P(LevelChoice, ShowsTheStoredLevelWithItsTutorialAndFlyToggle) {
    const ChoiceCase& c = GetParam();
    Load(c.level, c.tutorial1, c.tutorial2);
    for (const char* l : {"Levels/Level0", "Levels/Level1", "Levels/Level2", "Levels/Level3", "Levels/Bonus"})
        EXPECT_EQ(Shown(l), std::string(l) == c.shown) << l;
    // The stored number is kept unresolved: the -1 row expects currentLevel to stay -1, while the
    // last check of the test expects the Bonus level's LevelDetail to be in play.
    EXPECT_EQ(Lm()->currentLevel, c.level);
    EXPECT_EQ(Shown("Canvas/FlyToggleBtn"), c.flyToggle);
    // The null test has to come first, since building a std::string from a null pointer is
    // undefined.
    EXPECT_EQ(Shown("Canvas/Arrow1"), c.arrow && std::string(c.arrow) == "Canvas/Arrow1");
    EXPECT_EQ(Shown("Canvas/Arrow2"), c.arrow && std::string(c.arrow) == "Canvas/Arrow2");
    auto* tutorial = Obj("Controller")->GetComponent<Tutorial>();
    if (c.arrow) {
        EXPECT_EQ(tutorial->currentPos, 0);
        ASSERT_EQ(tutorial->currentTutorial.size(), 1u);
        EXPECT_EQ(tutorial->currentTutorial[0].Arrow.get(), Obj(c.arrow));
    } else {
        EXPECT_TRUE(tutorial->currentTutorial.empty());
    }
    EXPECT_EQ(Gc()->currentLevel.get(), Obj(c.shown)->GetComponent<LevelDetail>());
}
// googletest accepts only letters, digits and underscores in a parameter name, so "-1 is the last
// entry" becomes _1_is_the_last_entry. Rows that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Stored, LevelChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(LevelSceneTest, AStoredLevelNamingNoEntryPlaysTheFirstAndSaysSo) {
    Load(42);
    EXPECT_TRUE(Shown("Levels/Level0"));
    EXPECT_TRUE(Debug::HistoryContains("the stored Level 42 names none of the 5 levels"));
    EXPECT_EQ(Prefs::GetInt("Level"), 42) << "the store is left as it is";
}

TEST_F(LevelSceneTest, CreationAndInitSetUpPlayAtTheSpawnPoint) {
    Load(0);
    EXPECT_EQ(CarSettings::ControllerType(), CarControllerType::Mobile);
    EXPECT_EQ(Time::targetFrameRate, 60);
    EXPECT_EQ(Gc()->carId, 0);
    EXPECT_EQ(Gc()->carFunc.get(), Car(0));
    EXPECT_TRUE(world.FindScene("Environment")) << "the surroundings load into the level scene";
    EXPECT_TRUE(world.FindScene("Garage"));
    EXPECT_TRUE(Shown("Canvas/Fade")) << "the fade's object is shown at start";
    EXPECT_TRUE(Obj("Canvas/Fade")->GetComponent<TweenAnimation>()->tween().IsActive()) << "and played by Init";
    EXPECT_TRUE(Shown("Canvas/CarControls"));
    EXPECT_TRUE(Shown("MainCamera"));
    EXPECT_FALSE(Shown("CutSceneCam"));
    Vector3 p = Obj("Car0")->transform()->position();
    EXPECT_NEAR(p.x, 5.0f, 0.05f);
    EXPECT_NEAR(p.z, 10.0f, 0.05f);
    EXPECT_NEAR(EulerAngles(Obj("Car0")->transform()->rotation()).y, 90.0f, 0.5f);
    EXPECT_TRUE(Shown("Canvas/ObjectivePanel"));
    EXPECT_EQ(Txt("Canvas/ObjectivePanel/Txt"), "Reach the first gate");
    EXPECT_FALSE(Obj("Controller")->GetComponent<TimerManager>()->timerIsRunning) << "this level has no countdown";
}

// The display is the whole seconds plus one: 89.98 gives 89 + 1 = 90, shown as 01:30. An exact
// whole number goes up too, so 600.0 reads 10:01, and a slightly negative rest reads 00:00.
TEST(CountdownDisplay, ShowsTheWholeSecondsLeftRoundedUp) {
    const std::pair<float, const char*> cases[] = {
        {89.98f, "01:30"}, {59.5f, "01:00"}, {0.4f, "00:01"}, {600.0f, "10:01"}, {-0.01f, "00:00"}};
    for (auto [left, shown] : cases) EXPECT_EQ(TimerManager::Display(left), shown) << left;
}

TEST_F(LevelSceneTest, ALevelWithATimerStartsTheCountdownAtInit) {
    Load(2);
    auto* timer = Obj("Controller")->GetComponent<TimerManager>();
    EXPECT_TRUE(timer->timerIsRunning);
    EXPECT_EQ(timer->timer, 5);
    // The expected value is one frame into the countdown, about 4.98, which Display turns into
    // 00:05; an untouched 5.0 would read 00:06.
    EXPECT_NEAR(timer->timeRemaining, 5.0f - 1.0f / 60.0f, 0.02f);
    EXPECT_EQ(Txt("Canvas/TimeTxt"), "00:05");
}

// Level0 has two objectives. Moving from 0 to 1 applies the show and hide lists, while moving from
// 1 to 2 goes past the last one and opens the complete panel and freezes play instead.
TEST_F(LevelSceneTest, ObjectivesAdvanceApplyTheirListsAndTheLastCompletesWithoutItsLists) {
    Load(0);
    Gc()->NextObjective();
    EXPECT_EQ(Gc()->currentObjective, 1);
    EXPECT_TRUE(Shown("Levels/Level0/Gate2"));
    EXPECT_FALSE(Shown("Levels/Level0/Gate1"));
    EXPECT_EQ(Txt("Canvas/ObjectivePanel/Txt"), "Reach the second gate");
    EXPECT_FALSE(Shown("Canvas/LevelCompletePanel"));

    Gc()->NextObjective();
    EXPECT_EQ(Gc()->currentObjective, 2);
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
    EXPECT_FALSE(Obj("Levels/Level0/Never")->activeSelf()) << "the last objective's list is not applied";
    EXPECT_EQ(Time::timeScale, 0.0f);

    // A trigger firing late never walks past the end of the list.
    Gc()->NextObjective();
    EXPECT_EQ(Gc()->currentObjective, 2);
    // Still 200 after the extra call, so a late trigger does not pay the reward again.
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
}

TEST_F(LevelSceneTest, AnEndCutsceneTakesOverWithoutAdvancingAndItsEndCompletesTheLevel) {
    Load(2);
    // Switched on first; otherwise finding the fly controls hidden later would prove nothing about
    // the cut-scene.
    Obj("Canvas/FlyControls")->SetActive(true);
    Gc()->NextObjective();
    EXPECT_EQ(Gc()->currentObjective, 0);
    EXPECT_TRUE(Shown("Levels/Level2/EndScene"));
    EXPECT_TRUE(Shown("CutSceneCam"));
    EXPECT_FALSE(Shown("MainCamera"));
    EXPECT_FALSE(Shown("Car0"));
    EXPECT_FALSE(Shown("Canvas/CarControls"));
    EXPECT_FALSE(Shown("Canvas/FlyControls"));
    EXPECT_FALSE(Shown("Canvas/LevelCompletePanel"));

    // Called by hand in place of the cut-scene's end. Until then the objective index stays where
    // it was and the complete panel stays down.
    Lm()->CompleteLevel();
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
}

// While the cut-scene runs, the car, its controls and the extra UI are off. EndCutscne swaps the
// cameras back and shows them again, and the objective text and the spawn position then show that
// Init has run.
TEST_F(LevelSceneTest, AnOpeningCutsceneHoldsPlayUntilItEnds) {
    Load(3);
    EXPECT_TRUE(Shown("Levels/Level3/Intro"));
    EXPECT_TRUE(Shown("CutSceneCam"));
    EXPECT_FALSE(Shown("MainCamera"));
    EXPECT_FALSE(Shown("Car0"));
    EXPECT_FALSE(Shown("Canvas/CarControls"));
    EXPECT_FALSE(Shown("Canvas/ExtraUI"));
    EXPECT_FALSE(Shown("Canvas/ObjectivePanel")) << "Init has not run";

    Lm()->EndCutscne();
    EXPECT_FALSE(Shown("Levels/Level3/Intro"));
    EXPECT_FALSE(Shown("CutSceneCam"));
    EXPECT_TRUE(Shown("MainCamera"));
    EXPECT_TRUE(Shown("Car0"));
    EXPECT_TRUE(Shown("Canvas/CarControls"));
    EXPECT_TRUE(Shown("Canvas/ExtraUI"));
    EXPECT_EQ(Txt("Canvas/ObjectivePanel/Txt"), "Drive away");
    EXPECT_NEAR(Obj("Car0")->transform()->position().z, 30.0f, 0.05f);
}

TEST_F(LevelSceneTest, ATutorialReadiedAtTheStartWaitsForTheEndOfTheOpeningCutscene) {
    Load(3);
    auto* tutorial = Obj("Controller")->GetComponent<Tutorial>();
    // Ready during the cut-scene only marks the tutorial as pending. EndCutscne starts it, which
    // clears the mark, shows the first arrow and freezes time.
    tutorial->Ready(0);
    EXPECT_TRUE(tutorial->pendingStart);
    world.Seconds(1.0);
    EXPECT_EQ(Time::timeScale, 1.0f) << "the cut-scene plays unfrozen";
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    Lm()->EndCutscne();
    EXPECT_TRUE(Shown("Canvas/Arrow1"));
    EXPECT_FALSE(tutorial->pendingStart);
    EXPECT_EQ(Time::timeScale, 0.0f) << "its first step freezes play";
    // Play beginning again does not show the step a second time.
    tutorial->CompleteTask();
    // With pendingStart already cleared, a second Init has nothing left to start.
    Gc()->Init();
    EXPECT_FALSE(Shown("Canvas/Arrow1"));
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// The heading with pitch and roll taken out is a turn about the vertical that keeps the old
// car's compass direction, whatever pose it was in.
struct PoseCase {
    const char* name;
    Vector3 euler;
    float heading;  // the compass direction, degrees
};
// Roll does not turn the forward axis, so a car on its roof keeps its yaw as heading. At a pitch
// of 90 or -90 that axis is vertical and has no compass direction, so for those rows the heading
// has to come from elsewhere in the pose: 45 and 300, the yaw each was built with.
const PoseCase kPoses[] = {
    {"level", {0, 30, 0}, 30},
    {"nose down on a slope", {20, 90, 0}, 90},
    {"banked and pitched", {-35, 200, 25}, 200},
    {"on its roof", {0, 90, 180}, 90},
    {"on its roof facing north", {0, 0, 180}, 0},
    {"standing on its nose", {90, 45, 0}, 45},
    {"standing on its tail", {-90, 300, 0}, 300},
};

class HeadingCase : public ::testing::TestWithParam<PoseCase> {};

TEST_P(HeadingCase, KeepsTheCompassDirectionUprightAndUnit) {
    const PoseCase& c = GetParam();
    Quaternion q = GameController::HeadingOnly(Euler(c.euler));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
    Vector3 up = q * Vec3::up;
    EXPECT_NEAR(up.y, 1.0f, 1e-3f) << "no pitch or roll left";
    Vector3 f = q * Vec3::forward;
    // atan2(x, z) measures from +z towards +x, so a forward of (1, 0, 0) is 90 degrees. DeltaAngle
    // takes care of the wrap: 359.9 against 0 differs by 0.1, not 359.9.
    float heading = NormalizeAngle(std::atan2(f.x, f.z) * kRad2Deg);
    EXPECT_NEAR(std::fabs(DeltaAngle(heading, c.heading)), 0.0f, 0.5f) << heading;
}
INSTANTIATE_TEST_SUITE_P(Poses, HeadingCase, ::testing::ValuesIn(kPoses), [](const auto& i) {
    std::string n = i.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// The swap carries over the position, the heading without pitch or roll, and the flying state; the
// old car is put back to driving and hidden.
TEST_F(LevelSceneTest, ChangingCarWhileFlyingLandsTheOldCarAndTheNewOneFliesOnFromTheSameSpot) {
    Load(1);
    Gc()->ToggleFlying();
    ASSERT_TRUE(Car(0)->flyingComponent->isFlying);
    Transform* old = Obj("Car0")->transform();
    old->SetPosition({12.0f, 7.0f, -3.0f});
    old->SetRotation(Euler(-20.0f, 135.0f, 180.0f));  // pitched, on its roof

    Ui()->ChangeVehicle(1);
    EXPECT_FALSE(Car(0)->flyingComponent->isFlying) << "switched back to driving";
    EXPECT_TRUE(Obj("Car0")->GetComponent<CarController>()->enabled());
    EXPECT_FALSE(Shown("Car0"));
    EXPECT_TRUE(Shown("Car1"));
    EXPECT_EQ(Gc()->carId, 1);
    EXPECT_EQ(Gc()->carFunc.get(), Car(1));
    // Player, the HUD and the camera each hold their own reference to the car, so each has to be
    // moved; one left behind would go on following the hidden Car0.
    EXPECT_EQ(Gc()->Player.get(), Obj("Car1")->transform());
    EXPECT_EQ(Obj("Canvas/Hud")->GetComponent<NavigationHud>()->player.get(), Obj("Car1")->transform());
    EXPECT_EQ(Obj("MainCamera")->GetComponent<CarCamera>()->playerCar.get(), Obj("Car1")->GetComponent<CarController>());
    Transform* now = Obj("Car1")->transform();
    Vector3 p = now->position();
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);
    EXPECT_NEAR(p.y, 7.0f, 1e-4f);
    EXPECT_NEAR(p.z, -3.0f, 1e-4f);
    Vector3 up = now->rotation() * Vec3::up;
    EXPECT_NEAR(up.y, 1.0f, 1e-3f) << "upright";
    EXPECT_NEAR(EulerAngles(now->rotation()).y, 135.0f, 0.5f) << "facing the old heading";
    EXPECT_TRUE(Car(1)->flyingComponent->isFlying) << "continues in flight";
    EXPECT_FALSE(Obj("Car1")->GetComponent<CarController>()->enabled());

    // The same vehicle again is no change.
    Ui()->ChangeVehicle(1);
    EXPECT_TRUE(Shown("Car1"));
    // Choosing the car already in use does not toggle its flight.
    EXPECT_TRUE(Car(1)->flyingComponent->isFlying);
}

TEST_F(LevelSceneTest, ChangingCarWhileDrivingKeepsTheNewCarDriving) {
    Load(1);
    Ui()->ChangeVehicle(1);
    EXPECT_FALSE(Car(1)->flyingComponent->isFlying);
    EXPECT_TRUE(Obj("Car1")->GetComponent<CarController>()->enabled());
    EXPECT_FALSE(Obj("Car1")->GetComponent<ActualHoverController>()->enabled());
    EXPECT_NEAR(Obj("Car1")->transform()->position().z, Obj("Car0")->transform()->position().z, 1e-4f);
    Ui()->ChangeVehicle(7);  // no such vehicle
    // An index with no vehicle is ignored: the id stays 1 and Car1 stays on screen.
    EXPECT_EQ(Gc()->carId, 1);
    EXPECT_TRUE(Shown("Car1"));
}

}  // namespace
}  // namespace zk::gametest
