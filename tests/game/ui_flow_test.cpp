// The in-level screens on the fixture level scene: what a completed level stores and pays, the
// next button, the failed, pause and refuel panels, the garage and flash calls, and the scene
// loads that leave the level. A level ends once, and a load never hangs on a frozen game.
#include "game_test_util.h"

namespace zk::gametest {
namespace {

// Drives the level scene by calling the UI, damaging cars or letting simulated time pass, then
// reads the result back from stored values, shown objects, the time scale and the counters. The
// constructor points the click and link hooks at the fixture's own members, so the sounds and
// opened pages of a test can be counted. A test calls Load first, since that gives it the objects
// it looks up. Many tests then set the time scale back to 1 by hand, so that work still pending
// from before the freeze gets its chance to run and must prove harmless.
class UiFlowTest : public LevelSceneTest {
protected:
    UiFlowTest() {
        MenuHook& h = world.GetSystem<MenuHook>();
        h.clickSound = [this] { ++clicks; };
        h.openUrl = [this](const std::string& url) { urls.push_back(url); };
    }
    int clicks = 0;
    std::vector<std::string> urls;
};

struct UnlockCase {
    const char* name;
    size_t levels;
    int level;
    std::vector<std::string> set;  // the keys stored as 1; every other Level_n and Tutorial_n stays absent
};
// Level_(n+1) is stored only while n + 1 lies below the last entry: of ten levels, 7 stores
// Level_8 (8 < 9) but 8 stores nothing (9 is not below 9). The tutorial flags follow levels 0 and
// 1 alone, so the second of three still stores Tutorial_2 although Level_2 is held back.
const UnlockCase kUnlocks[] = {
    {"first level of ten", 10, 0, {"Tutorial_1", "Level_1"}},
    {"second level of ten", 10, 1, {"Tutorial_2", "Level_2"}},
    {"level seven unlocks eight", 10, 7, {"Level_8"}},
    {"level eight unlocks nothing", 10, 8, {}},
    {"the last entry unlocks nothing", 10, 9, {}},
    {"a negative level sets no tutorial flag", 10, -1, {"Level_0"}},
    {"first level of three", 3, 0, {"Tutorial_1", "Level_1"}},
    {"second level of three unlocks nothing", 3, 1, {"Tutorial_2"}},
};

class Unlocking : public UiFlowTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlocking, CompletingALevelStoresItsFlagsAndPays200) {
    const UnlockCase& c = GetParam();
    Load(0);
    SetLevelCount(c.levels);
    // Cleared after Load, so that a flag found below was stored by LevelComplete and not by the
    // setup.
    Prefs::DeleteKey("Tutorial_1");
    Prefs::DeleteKey("Tutorial_2");
    Prefs::SetInt("Level", c.level);
    Prefs::SetInt("Coins", 50);
    Ui()->LevelComplete();
    // Runs past both ends of the largest table, so an off-by-one that stored Level_10 or Level_-1
    // would be seen too.
    for (int n = -1; n <= 11; ++n) {
        for (std::string key : {"Level_" + std::to_string(n), "Tutorial_" + std::to_string(n)}) {
            bool want = std::find(c.set.begin(), c.set.end(), key) != c.set.end();
            // Presence is checked apart from the value: a key wrongly stored as 0 would look
            // absent to GetInt alone.
            EXPECT_EQ(Prefs::HasKey(key), want) << key;
            if (want) {
                EXPECT_EQ(Prefs::GetInt(key), 1) << key;
            }
        }
    }
    EXPECT_EQ(Prefs::GetInt("Coins"), 250);
    EXPECT_EQ(Prefs::GetInt("Level"), c.level) << "only next moves on";
}
// GoogleTest takes only letters, digits and underscores in a parameter name, and each must be
// unique: "first level of ten" becomes first_level_of_ten.
INSTANTIATE_TEST_SUITE_P(Levels, Unlocking, ::testing::ValuesIn(kUnlocks), [](const auto& i) {
    std::string n = i.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(UiFlowTest, LevelCompleteShowsThePanelHidesTheLevelAndFreezes) {
    Load(0);
    Prefs::SetInt("Coins", 1000);
    Ui()->LevelComplete();
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 1200) << "paid at once, whatever the panel shows";
    // The panel's coins count up from nothing, in real time behind the frozen game.
    EXPECT_EQ(Txt("Canvas/LevelCompletePanel/Coins"), "0");
    // Starts from the balance before the payment, although the stored coins already hold 1200.
    EXPECT_EQ(Txt("Canvas/LevelCompletePanel/Total"), "1000");
    world.Seconds(0.8);
    const int midway = std::stoi(Txt("Canvas/LevelCompletePanel/Coins"));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 200);
    // Both texts must follow one count: when Coins reads 80, Total must read 1080.
    EXPECT_EQ(std::stoi(Txt("Canvas/LevelCompletePanel/Total")), 1000 + midway);
    // 2.3 seconds in all, enough for the count to finish and stop exactly at 200.
    world.Seconds(1.5);
    EXPECT_EQ(Txt("Canvas/LevelCompletePanel/Coins"), "200");
    EXPECT_EQ(Txt("Canvas/LevelCompletePanel/Total"), "1200");
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
    EXPECT_FALSE(Shown("Levels/Level0"));
    EXPECT_FALSE(Shown("Car0"));
    EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(UiFlowTest, LevelFailedShowsTheTotalAndStoresNothing) {
    Load(2);
    Prefs::SetInt("Coins", 340);
    world.Seconds(5.2);  // the countdown of 5 runs out
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_EQ(Txt("Canvas/LevelFailedPanel/Total"), "340");
    EXPECT_FALSE(Shown("Levels/Level2"));
    EXPECT_FALSE(Shown("Car0"));
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 340);
    // Level_3 is the key that completing level 2 would have stored.
    EXPECT_FALSE(Prefs::HasKey("Level_3"));
}

// Two wrecks within 2 seconds, a wreck racing the last objective, or the countdown running on
// behind the complete panel once an ad has set the game going again: one end, one payment.
TEST_F(UiFlowTest, TwoWrecksWithinTwoSecondsPayOnce) {
    Load(1);
    auto* a = Obj("Levels/Level1/TargetA")->GetComponent<CarHealth>();
    auto* b = Obj("Levels/Level1/TargetB")->GetComponent<CarHealth>();
    // TargetA is wrecked by three hits, TargetB by two; the assertion below confirms both, as one
    // wreck alone could not show a double payment.
    for (int i = 0; i < 3; ++i) a->Damage();
    world.Seconds(1.0);
    for (int i = 0; i < 2; ++i) b->Damage();
    ASSERT_TRUE(a->disabled && b->disabled);
    // 2.1 seconds after A's wreck but only 1.1 after B's, so the panel is A's doing while B's
    // completion is still pending.
    world.Seconds(1.1);
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
    Time::timeScale = 1.0f;  // an ad closed
    // B has now had 1.0 second of play before the freeze and 1.5 after it, past its own 2 seconds;
    // a second payment would make 400.
    world.Seconds(1.5);
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
    EXPECT_EQ(ads, 1);
}

TEST_F(UiFlowTest, AWreckCompletingAfterTheLastObjectiveChangesNothing) {
    Load(1);
    auto* a = Obj("Levels/Level1/TargetA")->GetComponent<CarHealth>();
    for (int i = 0; i < 3; ++i) a->Damage();
    Gc()->NextObjective();  // the last objective met first
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
    Time::timeScale = 1.0f;
    // Outlasts the 2 seconds between a wreck and its completion, so A's late one has come due.
    world.Seconds(2.5);
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
    EXPECT_EQ(ads, 1);
}

TEST_F(UiFlowTest, TheCountdownStopsBehindTheCompletePanel) {
    Load(2);
    Lm()->CompleteLevel();
    EXPECT_FALSE(Obj("Controller")->GetComponent<TimerManager>()->timerIsRunning);
    Time::timeScale = 1.0f;  // an ad closed
    // Longer than the level's countdown of 5, which would bring up the failed panel if it were
    // still running.
    world.Seconds(6.0);
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_EQ(ads, 1);
}

TEST_F(UiFlowTest, AFailedLevelIsNotPaidByALateWreck) {
    Load(1);
    auto* b = Obj("Levels/Level1/TargetB")->GetComponent<CarHealth>();
    for (int i = 0; i < 2; ++i) b->Damage();
    // The failure comes inside the wait that follows the wreck, so the wreck's completion finds
    // the level already ended.
    Ui()->LevelFailed();
    Time::timeScale = 1.0f;
    world.Seconds(2.5);
    EXPECT_FALSE(Shown("Canvas/LevelCompletePanel"));
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    // A late payment would read 200 here.
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
}

struct NextCase {
    const char* name;
    size_t levels;
    int level;
    const char* scene;
};
// Both rows that go to the level selection have level equal to levels - 2 (8 of 10, 3 of 5), the
// same place where completing unlocks nothing. Level 3 appears with two counts to show that the
// count decides, not the level number.
const NextCase kNext[] = {
    {"after level 8 of 10 the level selection", 10, 8, "LevelSelection"},
    {"after level 3 of 10 the next level", 10, 3, "Controller"},
    {"after level 3 of 5 the level selection", 5, 3, "LevelSelection"},
    {"after the last of 5 the level scene", 5, 4, "Controller"},
};

class NextButton : public UiFlowTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextButton, StoresTheNextLevelAndLoadsAfterTwoSeconds) {
    const NextCase& c = GetParam();
    Load(0);
    SetLevelCount(c.levels);
    Prefs::SetInt("Level", c.level);
    Ui()->LevelComplete();
    Ui()->NextBtn();
    EXPECT_EQ(Prefs::GetInt("Level"), c.level + 1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
    EXPECT_EQ(clicks, 1);
    // Compared as a std::string because == on two char pointers would compare addresses, not text.
    const bool reload = std::string(c.scene) == "Controller";
    world.Seconds(1.9);
    ASSERT_NE(Ui(), nullptr);
    // The reloaded scene has the same name as the old one, so FindScene cannot tell them apart;
    // levelEnded can, being true only on the scene that was completed.
    EXPECT_TRUE(Ui()->levelEnded) << "not before 2 seconds: still the old level scene";
    if (!reload) {
        EXPECT_EQ(world.FindScene(c.scene), nullptr);
    }
    // 2.1 seconds in all, just past the wait.
    world.Seconds(0.2);
    EXPECT_NE(world.FindScene(c.scene), nullptr);
    if (reload) {
        ASSERT_NE(Ui(), nullptr);
        EXPECT_FALSE(Ui()->levelEnded) << "a fresh level scene";
        EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    } else {
        EXPECT_EQ(world.FindScene("Controller"), nullptr) << "the load replaces the level scene";
    }
}
INSTANTIATE_TEST_SUITE_P(Levels, NextButton, ::testing::ValuesIn(kNext), [](const auto& i) {
    std::string n = i.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(UiFlowTest, ALoadStartedBeforeTheGameFreezesStillHappens) {
    Load(0);
    Ui()->PauseGame();
    ASSERT_EQ(Time::timeScale, 0.0f);
    Ui()->HomeBtn();
    EXPECT_EQ(Time::timeScale, 1.0f) << "the load sets the game running first";
    EXPECT_FLOAT_EQ(Obj("Canvas/LoadingPanel/Bar")->GetComponent<Image>()->fillAmount, 0.0f);
    world.Seconds(1.0);
    Car(0)->currFuel = 0.0f;  // the tank runs dry in the wait: the refuel panel freezes the game
    world.Frames(1);
    ASSERT_EQ(Time::timeScale, 0.0f);
    // Again 2.1 seconds in all, about half of them frozen: the load arrives only if its wait
    // counts real time and not game time.
    world.Seconds(1.1);
    EXPECT_NE(world.FindScene("MainMenu"), nullptr);
    EXPECT_EQ(world.FindScene("Controller"), nullptr);
}

TEST_F(UiFlowTest, RestartReloadsTheLevelScene) {
    Load(0);
    // Kept only to compare with the new canvas; the load replaces the scene it belongs to, so it
    // is not dereferenced afterwards.
    GameObject* oldCanvas = Obj("Canvas");
    Ui()->RestartLevel();
    world.Seconds(2.1);
    EXPECT_NE(Obj("Canvas"), oldCanvas);
    EXPECT_NE(Ui(), nullptr) << "the reloaded scene registers afresh";
    EXPECT_EQ(Ui()->gameObject(), Obj("Canvas"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFlowTest, AnEmptyTankOpensTheRefuelPanelOnceAndContinueFillsItForFree) {
    Load(0);
    Car(0)->currFuel = 0.0f;
    world.Frames(1);
    EXPECT_TRUE(Shown("Canvas/outofFuelPanel"));
    EXPECT_FALSE(Shown("Canvas/outofFuelPanel/ContinueBtn"));
    EXPECT_FALSE(Ui()->fuelAvailable);
    EXPECT_EQ(Time::timeScale, 0.0f);
    auto* bar = Obj("Canvas/outofFuelPanel/Bar")->GetComponent<Image>();
    world.Seconds(1.0);
    // One second into a fill that ends by about 2.1; the wide bounds leave the exact curve free.
    const float halfway = bar->fillAmount;
    EXPECT_GT(halfway, 0.3f) << "real time: it fills while the game is frozen";
    EXPECT_LT(halfway, 0.95f);
    Ui()->OutofFuel();  // the empty tank asks again
    world.Frames(1);
    EXPECT_GE(bar->fillAmount, halfway) << "the bar does not restart";
    EXPECT_FALSE(Shown("Canvas/outofFuelPanel/ContinueBtn"));
    // A bar restarted by the second call would be only 1.1 seconds along here, neither full nor
    // showing the button.
    world.Seconds(1.1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_TRUE(Shown("Canvas/outofFuelPanel/ContinueBtn"));

    // Pressed through the Button, so the scene's wiring of the handler is tested along with its
    // effect.
    Obj("Canvas/outofFuelPanel/ContinueBtn")->GetComponent<Button>()->Press();
    EXPECT_FALSE(Shown("Canvas/outofFuelPanel"));
    EXPECT_TRUE(Ui()->fuelAvailable);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(ads, 1);
    EXPECT_FLOAT_EQ(Car(0)->currFuel, 60.0f);
}

TEST_F(UiFlowTest, PauseAndResume) {
    Load(0);
    Ui()->PauseGame();
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    Ui()->UnPauseGame();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    // One click for the pause and one for the resume.
    EXPECT_EQ(clicks, 2);

    testsupport::NoAdDispatcher(world);  // no dispatcher: the ad call is skipped, the pause still happens
    Ui()->PauseGame();
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(ads, 1);
}

TEST_F(UiFlowTest, TheGarageOpensOnlyWhenItIsThere) {
    Load(0);
    // This test has not yet supplied garageReady, so the call must neither freeze play nor hide
    // the controls.
    Ui()->OpenShop(1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Shown("Canvas/CarControls"));

    std::vector<int> opened;
    MenuHook& h = world.GetSystem<MenuHook>();
    h.garageReady = [] { return true; };
    h.openShop = [&](int id) { opened.push_back(id); };
    Ui()->OpenShop(1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(Shown("Canvas/CarControls"));
    EXPECT_FALSE(Shown("Canvas/ExtraUI"));
    EXPECT_EQ(opened, std::vector<int>{1});
}

TEST_F(UiFlowTest, TheFlashShowsForItsTweenAndRewinds) {
    Load(0);
    Ui()->SpeedFlash(0.8f);
    EXPECT_TRUE(Shown("Canvas/Flash"));
    EXPECT_EQ(clicks, 1);
    auto* img = Obj("Canvas/Flash")->GetComponent<Image>();
    // Sampled twice, at 0.1 seconds while the flash is visible and at 0.3 when it must be over.
    world.Seconds(0.1);
    EXPECT_GT(img->color.a, 0.1f);
    world.Seconds(0.2);
    EXPECT_FALSE(Shown("Canvas/Flash"));
    EXPECT_FLOAT_EQ(img->color.a, 0.0f) << "rewound to its start";
}

TEST_F(UiFlowTest, RateUsOpensTheStorePage) {
    Load(0);
    Ui()->rateUsId = "com.example.other";
    Ui()->RateUs();
    // Asserted, not expected, because the next line reads urls[0].
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("store/apps/details?id=com.example.other"), std::string::npos) << urls[0];
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace zk::gametest
