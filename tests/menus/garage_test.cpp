// The garage on the fixture level scene with its Garage scene beside it: opening freezes play
// and shows the chosen vehicle, stepping stops at the ends, selecting switches the car (or
// only closes), flying carries over, and the level's screen, hidden under it, comes back as it
// was.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/car_functionality.h"
#include "game/flying.h"
#include "game/game_controller.h"
#include "game/timer_manager.h"
#include "game/ui_manager.h"
#include "menus/shop_manager.h"
#include "menus_test_util.h"

namespace zk::menustest {
namespace {

// Each test starts on level 0 with 450 coins, vehicle 0 driven and the garage closed. Tests open
// the garage through UI_manager, as level play does, then step or select through ShopManager and
// read the outcome from the scene and GameController. The accessors fetch the instance at each
// call, so no test has to keep a pointer to it.
class GarageTest : public MenuSceneTest {
protected:
    void SetUp() override {
        // The stored values go in before the load, so whatever the scene reads while it starts
        // finds them.
        Prefs::SetInt("Level", 0);
        Prefs::SetInt("Tutorial_1", 1);
        Prefs::SetInt("Coins", 450);
        Load("Controller");
        // Load has run one frame already; the Garage scene, added beside the level, needs this
        // second one before its ShopManager can be found.
        world.Frames(1);  // the additive loads
        // A failed assertion in SetUp makes gtest skip the test body, so the tests can use the
        // three instances without checking them again.
        ASSERT_NE(Shop(), nullptr);
        ASSERT_NE(UI_manager::instance, nullptr);
        ASSERT_NE(GameController::instance, nullptr);
    }
    static ShopManager* Shop() { return ShopManager::instance; }
    static UI_manager* Ui() { return UI_manager::instance; }
    static GameController* Gc() { return GameController::instance; }
    // name must be a slider directly under ShopPanel.
    static float Bar(const char* name) { return Get<Slider>(std::string("GarageCanvas/ShopPanel/") + name)->value(); }
};

TEST_F(GarageTest, OpeningFreezesAndShowsTheChosenVehicleWithItsStats) {
    Ui()->OpenShop(1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("ShopCam"));
    EXPECT_TRUE(Shown("GarageCanvas/ShopPanel"));
    EXPECT_TRUE(Shown("GarageCanvas/ShopPanel/SelectBtn"));
    EXPECT_FALSE(Shown("Canvas/CarControls"));
    EXPECT_FALSE(Shown("Canvas/ExtraUI"));
    EXPECT_EQ(Shop()->currentVehicle, 1);
    EXPECT_FALSE(Shown("Stand/Model0"));
    EXPECT_TRUE(Shown("Stand/Model1"));
    // Vehicle 0 has a top speed of 0.8, so 0.5 shows that the bars were filled for the vehicle
    // asked for and not for the first one.
    EXPECT_FLOAT_EQ(Bar("TopSpeed"), 0.5f);
    EXPECT_FLOAT_EQ(Bar("Handling"), 0.9f);
    EXPECT_FLOAT_EQ(Bar("Acceleration"), 0.4f);
    EXPECT_EQ(Txt("GarageCanvas/ShopPanel/Coins"), "450");
}

TEST_F(GarageTest, NextAndPreviousStopAtTheEnds) {
    Ui()->OpenShop(0);
    // There are two vehicles, 0 and 1, and the list does not wrap: going back from 0 stays at 0,
    // and going on from 1 stays at 1. The model on the stand must stay shown in both cases.
    Shop()->PreviousVehicle();
    EXPECT_EQ(Shop()->currentVehicle, 0);
    EXPECT_TRUE(Shown("Stand/Model0"));
    Shop()->NextVehicle();
    EXPECT_EQ(Shop()->currentVehicle, 1);
    EXPECT_FALSE(Shown("Stand/Model0"));
    EXPECT_TRUE(Shown("Stand/Model1"));
    EXPECT_FLOAT_EQ(Bar("TopSpeed"), 0.5f);
    Shop()->NextVehicle();
    EXPECT_EQ(Shop()->currentVehicle, 1);
    EXPECT_TRUE(Shown("Stand/Model1"));
    Shop()->PreviousVehicle();
    EXPECT_EQ(Shop()->currentVehicle, 0);
    EXPECT_TRUE(Shown("Stand/Model0"));
    EXPECT_FALSE(Shown("Stand/Model1"));
    EXPECT_FLOAT_EQ(Bar("TopSpeed"), 0.8f);
}

TEST_F(GarageTest, SelectingTheDrivenVehicleOnlyCloses) {
    // Compared after closing: choosing the car already driven must leave the same player object in
    // place, not build or switch to another.
    Transform* before = Gc()->Player;
    Ui()->OpenShop(0);
    Shop()->SelectVehicle();
    EXPECT_EQ(Gc()->carId, 0);
    EXPECT_EQ(Gc()->Player, before);
    EXPECT_TRUE(Shown("Car0"));
    EXPECT_FALSE(Shown("Car1"));
    EXPECT_FALSE(Shown("GarageCanvas/ShopPanel"));
    EXPECT_FALSE(Shown("ShopCam"));
    EXPECT_TRUE(Shown("Canvas/CarControls"));
    EXPECT_TRUE(Shown("Canvas/ExtraUI"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The stand keeps the last viewed model shown on its hidden stand.
    EXPECT_TRUE(Obj("Stand/Model0")->activeSelf());
}

TEST_F(GarageTest, SelectingAnotherVehicleSwitchesTheCarInPlace) {
    Ui()->OpenShop(0);
    Shop()->NextVehicle();
    // The button's scene binding does the selecting here; other tests call SelectVehicle directly.
    Get<Button>("GarageCanvas/ShopPanel/SelectBtn")->Press();
    EXPECT_EQ(Gc()->carId, 1);
    EXPECT_FALSE(Shown("Car0"));
    EXPECT_TRUE(Shown("Car1"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The next opening starts from the last viewed vehicle and replaces it.
    Ui()->OpenShop(0);
    // The garage still had vehicle 1 on the stand, so opening at 0 must hide that model as well as
    // show its own. Otherwise both would stand there together.
    EXPECT_FALSE(Obj("Stand/Model1")->activeSelf());
    EXPECT_TRUE(Shown("Stand/Model0"));
}

TEST_F(GarageTest, WhileFlyingTheNewCarFliesAndTheFlightControlsComeBack) {
    Gc()->ToggleFlying();
    ASSERT_TRUE(Gc()->carFunc->flyingComponent->isFlying);
    ASSERT_TRUE(Shown("Canvas/FlyControls"));
    Ui()->OpenShop(1);
    EXPECT_FALSE(Shown("Canvas/FlyControls")) << "no flight buttons over the garage";
    Shop()->SelectVehicle();
    EXPECT_EQ(Gc()->carId, 1);
    ASSERT_NE(Gc()->carFunc->flyingComponent.get(), nullptr);
    EXPECT_TRUE(Gc()->carFunc->flyingComponent->isFlying);
    // The level comes back as it was: flying, with the flight set and without the driving set.
    EXPECT_TRUE(Shown("Canvas/FlyControls"));
    EXPECT_FALSE(Shown("Canvas/CarControls"));
}

TEST_F(GarageTest, TheLevelsScreenIsHiddenUnderTheGarageAndComesBackAsItWas) {
    // Some of the level's screen shown, some not, as in play.
    Obj("Canvas/ObjectivePanel")->SetActive(true);
    Obj("Canvas/Arrow1")->SetActive(true);
    Obj("Canvas/FillSlider")->SetActive(false);
    std::vector<std::pair<std::string, bool>> before;
    for (const auto& g : Ui()->LevelHud) before.emplace_back(g->name, g->activeSelf());
    ASSERT_FALSE(before.empty());
    Ui()->OpenShop(0);
    EXPECT_TRUE(Ui()->shopOpen);
    for (const auto& g : Ui()->LevelHud) EXPECT_FALSE(g->activeSelf()) << g->name << " shows over the garage";
    Get<Button>("GarageCanvas/ShopPanel/CloseBtn")->Press();
    EXPECT_FALSE(Ui()->shopOpen);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Ui()->LevelHud[i]->activeSelf(), before[i].second) << before[i].first;
}

TEST_F(GarageTest, PlayStaysFrozenUnderTheGarageAndNothingOfTheLevelActs) {
    auto* timer = GameController::instance->timer.get();
    ASSERT_NE(timer, nullptr);
    timer->timerIsRunning = true;
    timer->timeRemaining = 30.0f;
    const Vector3 at = Obj("Car0")->transform()->position();
    Ui()->OpenShop(0);
    // Pausing and resuming under the garage would set the level running behind it.
    Ui()->PauseGame();
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    Ui()->UnPauseGame();
    world.Seconds(1.0);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FLOAT_EQ(timer->timeRemaining, 30.0f) << "the countdown waits";
    // Whatever else sets the time scale (an ad closing), the garage takes it back to 0 by the
    // next frame: one frame of play at most, not the seconds the garage stays open.
    Time::timeScale = 1.0f;
    world.Seconds(2.0);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_GT(timer->timeRemaining, 29.9f);
    EXPECT_LT(Distance(Obj("Car0")->transform()->position(), at), 0.01f) << "the hidden car does not coast";
    // The level's keys do nothing through it: T does not take off.
    Input::TapKey(KeyCode::T);
    world.Frames(2);
    EXPECT_FALSE(GameController::instance->carFunc->flyingComponent->isFlying);
    Shop()->CloseShop();
    EXPECT_EQ(Time::timeScale, 1.0f);
    Input::TapKey(KeyCode::T);
    world.Frames(2);
    EXPECT_TRUE(GameController::instance->carFunc->flyingComponent->isFlying) << "back in the level, T flies";
}

TEST_F(GarageTest, APlayFrozenBeforeTheGarageStaysFrozenAfterIt) {
    Time::timeScale = 0.0f;  // a tutorial step waiting for its press
    Ui()->OpenShop(0);
    Shop()->CloseShop();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Canvas/CarControls"));
}

TEST_F(GarageTest, ASecondOpeningOrOneOverAnEndedLevelDoesNothing) {
    Ui()->OpenShop(0);
    Ui()->OpenShop(1);
    EXPECT_EQ(Shop()->currentVehicle, 0) << "one garage at a time";
    Shop()->CloseShop();
    EXPECT_TRUE(Shown("Canvas/CarControls"));
    Ui()->LevelComplete();
    Ui()->OpenShop(1);
    EXPECT_FALSE(Ui()->shopOpen);
    EXPECT_FALSE(Shown("GarageCanvas/ShopPanel"));
    EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(GarageTest, TheCloseButtonGivesTheLevelBack) {
    Ui()->OpenShop(1);
    Get<Button>("GarageCanvas/ShopPanel/CloseBtn")->Press();
    // Vehicle 1 was on view but not selected, so closing must not switch the driven car away from
    // 0.
    EXPECT_EQ(Gc()->carId, 0);
    EXPECT_FALSE(Shown("GarageCanvas/ShopPanel"));
    EXPECT_TRUE(Shown("Canvas/CarControls"));
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(GarageTest, AVehicleTheGarageDoesNotHaveLeavesTheLevelRunning) {
    // Only 0 and 1 exist. The request has to be refused before the freeze, or the player would be
    // left in a stopped level with no panel to close.
    Ui()->OpenShop(7);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("GarageCanvas/ShopPanel"));
    EXPECT_TRUE(Shown("Canvas/CarControls"));
    EXPECT_EQ(Shop()->currentVehicle, 0);
    Shop()->SetStats(-1);  // no vehicle -1: nothing put on the bars
    EXPECT_FALSE(Shown("GarageCanvas/ShopPanel/SelectBtn"));
}

}  // namespace
}  // namespace zk::menustest
