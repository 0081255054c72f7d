// The objective triggers on the objective-course fixture: the gate chain, the speed trap, the
// zone to hold, the target car to stay close to, the countdown, and the pick-up and drop.
#include <cctype>
#include <cmath>
#include <string>

#include "objectives_test_util.h"

namespace zk::gametest {
namespace {

// Checks the objectives by putting a car or another body on a trigger, running the world for a set
// time and reading the objective index, the shown objects and the bars. Positions are distances
// along z: Level0 has the gates, Level1 the zone and then the speed trap, Level2 the delivery and
// the bell, Level3 the car to follow, Level4 the countdown. Some tests call OnTriggerEnter
// directly, which leaves physics out of the decision. CaseName turns row texts into names
// googletest accepts: letters, digits and underscores.
std::string CaseName(std::string n) {
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// --- checkpoints --------------------------------------------------------------------------------

TEST_F(ObjectivesTest, AGateChainShowsEachNextGateAndTheLastCompletesTheLevel) {
    Load(0);
    EXPECT_TRUE(Shown("Levels/Level0/Gate1"));
    EXPECT_FALSE(Shown("Levels/Level0/Gate2"));

    // Placing the car on the gate stands for driving through it; the few frames after it let the
    // physics step report the overlap.
    PlaceCar(20);
    world.Frames(3);
    EXPECT_FALSE(Shown("Levels/Level0/Gate1"));
    EXPECT_TRUE(Shown("Levels/Level0/Gate2"));
    EXPECT_FALSE(Shown("Levels/Level0/Gate3"));
    EXPECT_TRUE(Shown("Canvas/Flash")) << "each gate flashes the screen";
    EXPECT_FALSE(Shown("Canvas/LevelCompletePanel"));

    PlaceCar(40);
    world.Frames(3);
    EXPECT_FALSE(Shown("Levels/Level0/Gate2"));
    EXPECT_TRUE(Shown("Levels/Level0/Gate3"));

    PlaceCar(60);
    world.Frames(3);
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel")) << "the gate without a next one ends the chain";
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
    EXPECT_EQ(Time::timeScale, 0.0f);
}

// The truck has a body and a collider and stands where the player's car sets off Gate1, so its tag
// is what the gate turns down.
TEST_F(ObjectivesTest, AGateIgnoresWhatIsNotThePlayers) {
    Load(0);
    GameObject* other = GameObject::Create("Truck");
    other->tag = "AI";
    other->AddComponent<Rigidbody>();
    other->AddComponent<BoxCollider>();
    other->transform()->SetPosition(Vector3(0, 1, 20));
    world.Frames(3);
    EXPECT_TRUE(Shown("Levels/Level0/Gate1"));
    EXPECT_FALSE(Shown("Levels/Level0/Gate2"));
}

// completeTask decides only whether the objective advances. With it off, the trigger still hides
// and runs its bound call, so fires is true while the index stays 0.
struct TagCase {
    const char* name;
    const char* tag;  // of what enters
    bool completeTask;
    bool fires;
};
const TagCase kTags[] = {
    {"its tag meets the objective", "Player", true, true},
    {"without completeTask only its calls run", "Player", false, true},
    {"another tag passes unnoticed", "AI", true, false},
};

class TriggerEventCases : public ObjectivesTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TriggerEventCases, FiresOnItsTagOnly) {
    const TagCase& c = GetParam();
    Load(2);
    auto* bell = Obj("Levels/Level2/Bell")->GetComponent<TriggerEvent>();
    bell->completeTask = c.completeTask;
    GameObject* visitor = GameObject::Create("Visitor");
    visitor->tag = c.tag;
    // Called directly, so the visitor needs neither a Rigidbody nor a place near the bell, and the
    // results can be read without running a frame.
    bell->OnTriggerEnter(visitor->AddComponent<BoxCollider>());
    EXPECT_EQ(Shown("Levels/Level2/Bell"), !c.fires);
    EXPECT_EQ(Obj("Levels/Level2/Lamp")->activeSelf(), c.fires) << "the bound call";
    EXPECT_EQ(Gc()->currentObjective, c.fires && c.completeTask ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Tags, TriggerEventCases, ::testing::ValuesIn(kTags),
                         [](const auto& i) { return CaseName(i.param.name); });

// --- the speed trap -----------------------------------------------------------------------------

struct TrapCase {
    const char* name;
    float speed;  // km/h on the car's speedometer as it enters
    bool passes;
    const char* log;  // what a failed try writes, or nullptr
};
// The logged speed is cut to whole km/h, not rounded: 59.9 is written as 59. Rounded up to 60 it
// would have met the target, since 60.0 itself passes.
const TrapCase kTraps[] = {
    {"just below the target is too slow", 59.9f, false, "Not Enough Speed  59"},
    {"the target itself passes", 60.0f, true, nullptr},
    {"well above passes", 120.5f, true, nullptr},
    {"standing still", 0.0f, false, "Not Enough Speed  0"},
};

class SpeedTrapCases : public ObjectivesTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(SpeedTrapCases, ComparesTheWholeSpeedWithTheTarget) {
    const TrapCase& c = GetParam();
    Load(1);
    // The trap belongs to the second objective and is hidden at load, so the test switches it on
    // itself.
    Obj("Levels/Level1/Trap")->SetActive(true);
    auto* trap = Obj("Levels/Level1/Trap")->GetComponent<SpeedTrap>();
    auto* car = Obj("Car0")->GetComponent<CarController>();
    // No frame runs between setting the speed and the trigger, so the car cannot replace the value
    // with one of its own.
    car->speed = c.speed;
    trap->OnTriggerEnter(Obj("Car0")->GetComponent<Collider>());
    EXPECT_EQ(Shown("Levels/Level1/Trap"), !c.passes);
    EXPECT_EQ(Shown("Canvas/LevelCompletePanel"), c.passes) << "the trap without a next point ends the level";
    EXPECT_EQ(Shown("Canvas/Flash"), c.passes);
    if (c.log) EXPECT_TRUE(Debug::HistoryContains(c.log)) << c.log;
    else EXPECT_FALSE(Debug::HistoryContains("Not Enough Speed"));
}
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTrapCases, ::testing::ValuesIn(kTraps),
                         [](const auto& i) { return CaseName(i.param.name); });

// What the screen says after a pass: the too-slow notice with the speed and the target, or none.
struct NoticeCase {
    const char* name;
    float speed;
    const char* notice;  // nullptr: no notice
};
const NoticeCase kNotices[] = {
    {"just below", 59.9f, "Too slow: 59 km/h, the trap wants 60"},
    {"standing still", 0.0f, "Too slow: 0 km/h, the trap wants 60"},
    {"at the target", 60.0f, nullptr},
};

class TrapNotices : public ObjectivesTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(TrapNotices, ATooSlowPassSaysSoOnScreenForAMoment) {
    const NoticeCase& c = GetParam();
    Load(1);
    Obj("Levels/Level1/Trap")->SetActive(true);
    Obj("Car0")->GetComponent<CarController>()->speed = c.speed;
    Obj("Levels/Level1/Trap")->GetComponent<SpeedTrap>()->OnTriggerEnter(Obj("Car0")->GetComponent<Collider>());
    EXPECT_EQ(Shown("Canvas/Notice"), c.notice != nullptr);
    if (!c.notice) return;
    EXPECT_EQ(Txt("Canvas/Notice"), c.notice);
    // 1.5 s falls inside the notice's two seconds, and the further 0.6 s makes 2.1, just past its
    // end.
    world.Seconds(1.5);
    EXPECT_TRUE(Shown("Canvas/Notice")) << "up for a moment";
    world.Seconds(0.6);
    EXPECT_FALSE(Shown("Canvas/Notice")) << "and gone after two seconds";
}
INSTANTIATE_TEST_SUITE_P(Passes, TrapNotices, ::testing::ValuesIn(kNotices),
                         [](const auto& i) { return CaseName(i.param.name); });

// The first notice would go at 2.0 s and the second, shown at 1.5 s, at 3.5 s. The look at 3.0 s
// would find nothing if the first one's hiding still took effect, and the look at 3.6 s finds the
// second gone on time.
TEST_F(ObjectivesTest, ALaterNoticeReplacesTheFirstAndStaysItsOwnTwoSeconds) {
    Load(1);
    Ui()->ShowNotice("first");
    world.Seconds(1.5);
    Ui()->ShowNotice("second");
    world.Seconds(1.5);
    EXPECT_TRUE(Shown("Canvas/Notice"));
    EXPECT_EQ(Txt("Canvas/Notice"), "second");
    world.Seconds(0.6);
    EXPECT_FALSE(Shown("Canvas/Notice"));
}

TEST_F(ObjectivesTest, ASpeedTrapShowsItsTargetAndLetsABodyWithoutACarControllerBy) {
    Load(1);
    EXPECT_FALSE(Shown("Canvas/SpeedTarget"));
    Obj("Levels/Level1/Trap")->SetActive(true);
    EXPECT_TRUE(Shown("Canvas/SpeedTarget"));
    EXPECT_EQ(Txt("Canvas/SpeedTarget/Txt"), "60");

    GameObject* crate = GameObject::Create("Box");
    // The Player tag alone is not enough: with no CarController there is no speed to read, so the
    // trap neither passes the box nor logs it as too slow.
    crate->tag = "Player";
    auto* box = crate->AddComponent<BoxCollider>();
    Obj("Levels/Level1/Trap")->GetComponent<SpeedTrap>()->OnTriggerEnter(box);
    EXPECT_TRUE(Shown("Levels/Level1/Trap"));
    EXPECT_FALSE(Shown("Canvas/LevelCompletePanel"));
    EXPECT_FALSE(Debug::HistoryContains("Not Enough Speed"));
}

TEST_F(ObjectivesTest, ACarDrivingThroughATrapIsClockedAsItEnters) {
    Load(1);
    Obj("Levels/Level1/Trap")->SetActive(true);
    auto* rb = Obj("Car0")->GetComponent<Rigidbody>();
    // Coasting at 18 km/h: too slow, and the trap stays for another try.
    PlaceCar(54);
    rb->SetVelocity(Vector3(0, 0, 5));
    world.Seconds(1.0);
    // 5 m/s is 18 km/h, but only the leading digit is matched, so a car that has lost a little
    // speed by the time it enters still fits.
    EXPECT_TRUE(Debug::HistoryContains("Not Enough Speed  1"));
    EXPECT_TRUE(Shown("Levels/Level1/Trap"));
    // Back and again at 90 km/h.
    PlaceCar(50);
    // 25 m/s times 3.6 is 90 km/h, and in 0.6 s the car covers up to 15 m, enough to reach the
    // trap from z 50.
    rb->SetVelocity(Vector3(0, 0, 25));
    world.Seconds(0.6);
    EXPECT_FALSE(Shown("Levels/Level1/Trap"));
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
}

// --- the zone to hold -----------------------------------------------------------------------------

TEST_F(ObjectivesTest, HoldingAZoneForItsTimeMeetsTheObjective) {
    Load(1);
    PlaceCar(30);
    // The zone needs 3 s, so 2.8 s leaves it just short, and the further 0.3 s below brings it to
    // 3.1.
    world.Seconds(2.8);
    auto* zone = Obj("Levels/Level1/Zone")->GetComponent<FillBar>();
    EXPECT_TRUE(Shown("Canvas/FillSlider"));
    EXPECT_NEAR(zone->currentTime, 2.8f, 0.1f);
    EXPECT_NEAR(HudBar()->value(), zone->currentTime / 3.0f, 1e-4f);
    EXPECT_EQ(Gc()->currentObjective, 0);

    world.Seconds(0.3);
    EXPECT_EQ(Gc()->currentObjective, 1);
    EXPECT_FALSE(Shown("Levels/Level1/Zone"));
    EXPECT_FALSE(Shown("Canvas/FillSlider"));
    EXPECT_TRUE(Shown("Levels/Level1/Trap")) << "the next objective's trap";
    EXPECT_EQ(Txt("Canvas/ObjectivePanel/Txt"), "Pass the trap");
}

// Leaving freezes the count; the reset to 0 comes with the next entry, not with the exit.
TEST_F(ObjectivesTest, LeavingAZoneStopsTheFillingAndComingBackStartsItOver) {
    Load(1);
    auto* zone = Obj("Levels/Level1/Zone")->GetComponent<FillBar>();
    PlaceCar(30);
    world.Seconds(2.0);
    PlaceCar(0);
    world.Seconds(1.5);
    EXPECT_NEAR(zone->currentTime, 2.0f, 0.1f) << "the bar keeps its value";
    EXPECT_TRUE(Shown("Canvas/FillSlider")) << "and stays up";
    EXPECT_EQ(Gc()->currentObjective, 0);

    PlaceCar(30);
    // Had the count gone on from 2.0, another 2.5 s would have reached 4.5 and met the objective;
    // started over, it stands near 2.5.
    world.Seconds(2.5);
    EXPECT_EQ(Gc()->currentObjective, 0) << "2.5 more seconds are not 3";
    EXPECT_LT(zone->currentTime, 2.7f);
    world.Seconds(0.7);
    EXPECT_EQ(Gc()->currentObjective, 1);
}

// The bar appears for a car with another tag too, but does not fill. Four seconds is longer than
// the 3 the zone needs, so a wrong filling would have met the objective.
TEST_F(ObjectivesTest, AnotherCarInAZoneShowsTheBarWithoutFillingIt) {
    Load(1);
    GameObject* other = GameObject::Create("Traffic");
    other->tag = "AI";
    other->AddComponent<Rigidbody>()->useGravity = false;
    other->AddComponent<BoxCollider>();
    other->transform()->SetPosition(Vector3(0, 1, 30));
    world.Seconds(4.0);
    EXPECT_TRUE(Shown("Canvas/FillSlider"));
    EXPECT_EQ(Obj("Levels/Level1/Zone")->GetComponent<FillBar>()->currentTime, 0.0f);
    EXPECT_EQ(Gc()->currentObjective, 0);
}

// A car with two "Player" colliders (the fixture's second car: body and roof) counts once.
TEST_F(ObjectivesTest, ACarWithTwoPlayerCollidersFillsAZoneAtTheSameRateAsWithOne) {
    Load(1);
    Gc()->ChangeCar(1);
    auto* zone = Obj("Levels/Level1/Zone")->GetComponent<FillBar>();
    Place("Car1", 30);
    world.Seconds(1.5);
    // Both colliders are counted, but the count only tells whether the car is inside. Filling per
    // collider would have reached 3.0 in these 1.5 s and met the objective.
    EXPECT_EQ(zone->PlayerCollidersInside(), 2);
    EXPECT_NEAR(zone->currentTime, 1.5f, 0.1f) << "one filling, not one per collider";
    world.Seconds(1.0);
    EXPECT_EQ(Gc()->currentObjective, 0);
    world.Seconds(0.7);
    EXPECT_EQ(Gc()->currentObjective, 1);
}

// Filling runs while at least one of the car's colliders is inside, so the exit of a single
// collider must not stop it.
TEST_F(ObjectivesTest, AZoneFillsOnUntilTheLastColliderOfTheCarHasLeft) {
    Load(1);
    Gc()->ChangeCar(1);
    auto* zone = Obj("Levels/Level1/Zone")->GetComponent<FillBar>();
    Place("Car1", 30);
    world.Seconds(1.0);
    // One collider leaves: at the zone's near edge (z 26) the body still reaches in, the roof
    // (2 m long against the body's 4) is out. The car is still inside.
    Place("Car1", 24.5f);
    world.Seconds(1.0);
    // With the car at z 24.5 the body reaches 2 m ahead to 26.5, past the edge at 26, while the
    // roof reaches 1 m to 25.5 and is out.
    EXPECT_EQ(zone->PlayerCollidersInside(), 1);
    EXPECT_NEAR(zone->currentTime, 2.0f, 0.1f) << "still filling";
    // The last one leaves: the filling stops with its value; back in, it starts from 0.
    Place("Car1", 0);
    world.Seconds(0.5);
    EXPECT_EQ(zone->PlayerCollidersInside(), 0);
    // Sampled after the exit has been seen and compared exactly half a second later, so neither
    // filling nor draining goes unnoticed.
    const float kept = zone->currentTime;
    EXPECT_NEAR(kept, 2.0f, 0.1f);
    world.Seconds(0.5);
    EXPECT_EQ(zone->currentTime, kept);
    Place("Car1", 30);
    world.Seconds(1.0);
    EXPECT_NEAR(zone->currentTime, 1.0f, 0.1f) << "re-entry starts from 0";
}

// The swap puts Car1 where Car0 stood and hides Car0. The hidden car's collider has to come off
// the count, or the zone would stay held after the new car drives away; a count of 3 would show it
// had been left in.
TEST_F(ObjectivesTest, ASwapInsideAZoneIsALeaveAndAnEntryAndTheHiddenCarHoldsNothing) {
    Load(1);
    auto* zone = Obj("Levels/Level1/Zone")->GetComponent<FillBar>();
    PlaceCar(30);
    world.Seconds(1.0);
    Gc()->ChangeCar(1);
    world.Seconds(1.0);
    EXPECT_EQ(zone->PlayerCollidersInside(), 2) << "the new car's two, not the hidden one's";
    EXPECT_NEAR(zone->currentTime, 1.0f, 0.1f) << "the new car starts its own filling";
    Place("Car1", 0);
    world.Seconds(0.5);
    const float kept = zone->currentTime;
    world.Seconds(0.5);
    EXPECT_EQ(zone->currentTime, kept) << "the hidden old car does not hold the zone";
    EXPECT_EQ(Gc()->currentObjective, 0);
}

// --- the target car to stay close to ------------------------------------------------------------

TEST_F(ObjectivesTest, StayingCloseFillsAtHalfSpeedThenStopsTheTargetAndCompletesLater) {
    Load(3);
    auto* track = Obj("Levels/Level3/Target")->GetComponent<TrackDistance>();
    EXPECT_EQ(track->player.get(), Obj("Car0")->transform());
    EXPECT_EQ(track->slider.get(), Obj("Canvas/FillSlider"));
    world.Seconds(2.0);
    EXPECT_TRUE(Shown("Canvas/FillSlider"));
    // The bar gains 0.5 for each second close and needs 2, so the goal is met after 4 s; this wait
    // and the next make 4.1.
    EXPECT_NEAR(track->currentTime, 1.0f, 0.05f) << "2 seconds close fill 1";
    EXPECT_NEAR(HudBar()->value(), track->currentTime / 2.0f, 1e-4f);
    world.Seconds(2.1);
    EXPECT_TRUE(track->isCompleted);
    EXPECT_FALSE(Obj("Levels/Level3/Target")->GetComponent<CarAI>()->enabled());
    EXPECT_FALSE(Obj("Levels/Level3/Target")->GetComponent<CarController>()->enabled());
    EXPECT_FALSE(Shown("Canvas/LevelCompletePanel")) << "the level completes 2 seconds later";
    // Brings the time to 6.2 s, past the two-second delay that began at about 4 s.
    world.Seconds(2.1);
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
}

TEST_F(ObjectivesTest, FallingBehindDrainsFourTimesAsFastAndDipsBelowZeroOnlyForAFrame) {
    Load(3);
    auto* track = Obj("Levels/Level3/Target")->GetComponent<TrackDistance>();
    // Raised from 2 so that ten seconds close, which fill 5, cannot meet the goal before the drain
    // is tried.
    track->TimeRequired = 10.0f;
    world.Seconds(10.0);
    EXPECT_NEAR(track->currentTime, 5.0f, 0.05f);
    EXPECT_FALSE(track->isCompleted);
    PlaceCar(-40);
    world.Seconds(2.0);
    // Draining runs at 2 per second against a gain of 0.5, so two seconds away leave 5 - 2 * 2 =
    // 1.
    EXPECT_NEAR(track->currentTime, 1.0f, 0.1f) << "2 seconds away undo 8 seconds close";
    world.Seconds(1.0);
    // Now at the bottom: it goes below 0 by one frame's drain and is set back to 0 the next.
    const float step = 2.0f / 60.0f;
    float low = track->currentTime, high = track->currentTime;
    for (int i = 0; i < 4; ++i) {
        world.Frames(1);
        low = std::min(low, track->currentTime);
        high = std::max(high, track->currentTime);
    }
    // A high of exactly 0 shows that the reset was seen and that nothing stood above it; the low
    // is a single frame's drain, so the dips do not add up.
    EXPECT_EQ(high, 0.0f);
    EXPECT_NEAR(low, -step, 1e-3f);
    EXPECT_FALSE(track->isCompleted);
}

TEST_F(ObjectivesTest, TheDistanceGoalMeasuresTheCarInUseAfterASwap) {
    Load(3);
    auto* track = Obj("Levels/Level3/Target")->GetComponent<TrackDistance>();
    Gc()->ChangeCar(1);
    // The old car, hidden, stays next to the target; the new one is far behind: nothing fills.
    Place("Car1", -60);
    world.Seconds(1.0);
    EXPECT_EQ(track->player.get(), Obj("Car1")->transform());
    // Not compared with 0 exactly, because an empty bar drops below 0 by one frame's drain between
    // resets.
    EXPECT_LE(track->currentTime, 0.0f);
    // Close with the new car: the bar fills and the level completes.
    Place("Car1", 2);
    // 4.2 s at 0.5 per second gives 2.1, enough for the required 2 even from slightly below 0.
    world.Seconds(4.2);
    EXPECT_TRUE(track->isCompleted);
    world.Seconds(2.1);
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
}

// --- the countdown ------------------------------------------------------------------------------

struct ClockCase {
    float left;
    const char* shown;
};
// The whole seconds plus one are split into minutes and seconds: 58.99 gives 59, while 59.0 gives
// 60 and so 01:00. Minutes do not roll over into hours: 5999.0 gives 6000 s, shown as 100:00.
const ClockCase kClock[] = {
    {90.0f, "01:31"}, {59.0f, "01:00"}, {58.99f, "00:59"}, {0.0f, "00:01"},
    {3599.5f, "60:00"}, {5999.0f, "100:00"},
};

TEST(CountdownClock, CountsWholeSecondsRoundedUpWithTwoDigitsAtLeast) {
    for (const ClockCase& c : kClock) EXPECT_EQ(TimerManager::Display(c.left), c.shown) << c.left;
}

TEST_F(ObjectivesTest, ACountdownRunningOutFailsTheLevelOnce) {
    Load(4);
    auto* timer = Obj("Controller")->GetComponent<TimerManager>();
    EXPECT_TRUE(timer->timerIsRunning);
    EXPECT_EQ(Txt("Canvas/TimeTxt"), "00:03");
    // A little under 0.5 s is left, which still shows as 00:01: the clock does not read zero while
    // time remains.
    world.Seconds(2.5);
    EXPECT_EQ(Txt("Canvas/TimeTxt"), "00:01");
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    world.Seconds(0.6);
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_FALSE(timer->timerIsRunning);
    EXPECT_EQ(timer->timeRemaining, 0.0f);
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Still 1 after the frames that run on past the end, so the failure is not repeated frame by
    // frame.
    EXPECT_EQ(ads, 1);
}

// --- pick-up and drop -----------------------------------------------------------------------------

TEST_F(ObjectivesTest, ADeliveryIsAPickUpAndADropEachMeetingAnObjective) {
    Load(2);
    // The hand looks for items every quarter of a second, so 0.3 s makes sure that a look has
    // happened.
    world.Seconds(0.3);
    ObjectDetect* hand = Hand();
    GameObject* crate = Obj("Levels/Level2/Crate");
    ASSERT_TRUE(hand->CanPick) << "the crate lies within reach";
    ASSERT_EQ(hand->col.size(), 1u);
    EXPECT_EQ(hand->col[0].get(), crate->GetComponent<Collider>());
    EXPECT_TRUE(Shown("Canvas/GrabBtn"));

    Grab();
    EXPECT_TRUE(hand->itemPicked);
    EXPECT_EQ(Gc()->currentObjective, 1);
    EXPECT_EQ(crate->parent(), Obj("Car0")) << "it rides with the car";
    // While carried, the crate is moved by its parent: kinematic keeps physics forces from pulling
    // it away, and with its collider off it cannot push against the car.
    EXPECT_TRUE(crate->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(crate->GetComponent<Collider>()->enabled());
    EXPECT_EQ(hand->rb.get(), crate->GetComponent<Rigidbody>());
    EXPECT_EQ(hand->c.get(), crate->GetComponent<Collider>());
    EXPECT_FALSE(Shown("Canvas/FlyToggleBtn")) << "no flight while carrying";

    // Outside the yard the grab drops nothing.
    Grab();
    // With an item held, the same grab asks for a drop, and that takes effect only where CanDrop
    // is set.
    EXPECT_TRUE(hand->itemPicked);
    EXPECT_EQ(Gc()->currentObjective, 1);

    PlaceCar(40);
    world.Seconds(0.3);
    EXPECT_TRUE(hand->CanDrop);
    EXPECT_TRUE(Shown("Canvas/GrabBtn"));
    EXPECT_NEAR(crate->transform()->position().z, 41.0f, 0.3f);
    Grab();
    EXPECT_FALSE(hand->itemPicked);
    // The drop clears CanDrop even though the car is still standing in the zone.
    EXPECT_FALSE(hand->CanDrop);
    EXPECT_EQ(Gc()->currentObjective, 2);
    EXPECT_EQ(crate->parent(), nullptr) << "back at the scene root";
    EXPECT_FALSE(crate->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(crate->GetComponent<Collider>()->enabled()) << "its collider stays off";
    EXPECT_TRUE(Shown("Canvas/FlyToggleBtn"));
    EXPECT_EQ(Txt("Canvas/ObjectivePanel/Txt"), "Ring the bell");

    // The bell: a tagged trigger that meets the last objective and runs its bound calls.
    PlaceCar(80);
    world.Frames(3);
    EXPECT_FALSE(Shown("Levels/Level2/Bell"));
    EXPECT_TRUE(Obj("Levels/Level2/Lamp")->activeSelf());
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
}

TEST_F(ObjectivesTest, ASwapHandsTheCarriedItemToTheNewCarWhichDeliversIt) {
    Load(2);
    world.Seconds(0.3);
    GameObject* crate = Obj("Levels/Level2/Crate");
    Grab();
    ASSERT_TRUE(Hand()->itemPicked);
    const Vector3 held = crate->transform()->localPosition();
    Gc()->ChangeCar(1);
    auto* newHand = Obj("Car1")->GetComponent<ObjectDetect>();
    EXPECT_TRUE(newHand->itemPicked);
    EXPECT_EQ(newHand->c.get(), crate->GetComponent<Collider>());
    EXPECT_EQ(newHand->rb.get(), crate->GetComponent<Rigidbody>());
    EXPECT_EQ(crate->parent(), Obj("Car1")) << "it rides with the new car";
    // As a child of Car0 the crate would be inactive together with it, so it has to be given its
    // new parent to stay visible.
    EXPECT_TRUE(crate->activeInHierarchy()) << "not hidden with the old car";
    EXPECT_LT(Distance(crate->transform()->localPosition(), held), 1e-4f) << "attached as before";
    EXPECT_FALSE(Hand()->itemPicked) << "the old car's hand is empty";
    EXPECT_EQ(Hand()->c.get(), nullptr);
    EXPECT_FALSE(Shown("Canvas/FlyToggleBtn")) << "still no flight while carrying";

    Place("Car1", 40);
    world.Seconds(0.3);
    EXPECT_TRUE(newHand->CanDrop);
    Grab();
    EXPECT_FALSE(newHand->itemPicked);
    EXPECT_EQ(Gc()->currentObjective, 2);
    EXPECT_EQ(crate->parent(), nullptr);
    EXPECT_TRUE(Shown("Canvas/FlyToggleBtn"));
}

// A drop gives the fly toggle back the visibility it had at the pick-up.
class DropFlyToggle : public ObjectivesTest, public ::testing::WithParamInterface<bool> {};

// The button is hidden while carrying in both cases, so the pick-up has to remember its earlier
// state. A drop that simply showed it would offer flight where it had not been offered before.
TEST_P(DropFlyToggle, TheDropRestoresTheFlyToggleAsItWasAtThePickUp) {
    const bool shownBefore = GetParam();
    Load(2);
    Obj("Canvas/FlyToggleBtn")->SetActive(shownBefore);
    world.Seconds(0.3);
    Grab();
    ASSERT_TRUE(Hand()->itemPicked);
    EXPECT_FALSE(Shown("Canvas/FlyToggleBtn"));
    EXPECT_EQ(Hand()->flyToggleWasShown, shownBefore);
    PlaceCar(40);
    world.Seconds(0.3);
    Grab();
    ASSERT_FALSE(Hand()->itemPicked);
    EXPECT_EQ(Shown("Canvas/FlyToggleBtn"), shownBefore);
}
INSTANTIATE_TEST_SUITE_P(FlightOffered, DropFlyToggle, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Offered" : "NotOffered"); });

TEST_F(ObjectivesTest, GrabbingWithNothingNearChangesNothingInsideADropZoneToo) {
    Load(2);
    PlaceCar(20);
    world.Seconds(0.3);
    ObjectDetect* hand = Hand();
    EXPECT_FALSE(hand->CanPick);
    EXPECT_FALSE(Shown("Canvas/GrabBtn"));
    Grab();
    EXPECT_FALSE(hand->itemPicked);
    EXPECT_EQ(Gc()->currentObjective, 0);

    PlaceCar(40);
    world.Seconds(0.3);
    // An empty hand in the zone still gets CanDrop and the button; the grab then does nothing and,
    // unlike a real drop, leaves CanDrop set.
    EXPECT_TRUE(hand->CanDrop);
    EXPECT_TRUE(Shown("Canvas/GrabBtn"));
    Grab();
    EXPECT_FALSE(hand->itemPicked);
    EXPECT_TRUE(hand->CanDrop);
    EXPECT_EQ(Gc()->currentObjective, 0);

    PlaceCar(20);
    world.Seconds(0.3);
    EXPECT_FALSE(hand->CanDrop) << "leaving the zone";
    EXPECT_FALSE(Shown("Canvas/GrabBtn"));
}

TEST_F(ObjectivesTest, TheGrabButtonPressesTheGrabKey) {
    Load(2);
    world.Seconds(0.3);
    ASSERT_TRUE(Shown("Canvas/GrabBtn"));
    ASSERT_TRUE(ui::Click(Obj("Canvas/GrabBtn")));
    // The click only presses the key; the hand acts on it when the next frame runs.
    world.Frames(1);
    EXPECT_TRUE(Hand()->itemPicked);
    EXPECT_EQ(Gc()->currentObjective, 1);
}

// Looks fall 0.25 s apart: three frames are 0.05 s, too short to reach the next one, while 0.3 s
// is sure to include one.
TEST_F(ObjectivesTest, TheHandLooksFourTimesASecondAndStopsWhenHidden) {
    Load(2);
    world.Seconds(0.3);
    ObjectDetect* hand = Hand();
    ASSERT_TRUE(hand->CanPick);
    PlaceCar(20);
    world.Frames(3);
    EXPECT_TRUE(hand->CanPick) << "until the next look";
    world.Seconds(0.3);
    EXPECT_FALSE(hand->CanPick);
    hand->SetEnabled(false);
    PlaceCar(0);
    world.Seconds(0.6);
    EXPECT_FALSE(hand->CanPick) << "a hidden hand does not look";
    hand->SetEnabled(true);
    // Read without running a frame, so enabling the hand does the look itself.
    EXPECT_TRUE(hand->CanPick) << "shown again, it looks at once";
}

struct StrayCase {
    const char* name;
    bool withFlying;  // a flight component without a hand
};
const StrayCase kStrays[] = {{"no flight component", false}, {"flight component without a hand", true}};

class DropZoneStrays : public ObjectivesTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(DropZoneStrays, ACarWithoutAHandInADropZoneIsLetBe) {
    Load(2);
    if (GetParam().withFlying) Obj("Levels/Level2/Stray")->AddComponent<Flying>();
    Place("Levels/Level2/Stray", 40);
    world.Seconds(0.5);
    // Moved out again so that leaving the zone is tried with the same car as well as entering it.
    Place("Levels/Level2/Stray", 0, 30);
    world.Seconds(0.5);
    EXPECT_FALSE(Hand()->CanDrop);
    // The log is searched for a failed reference and for either callback's name, so trouble on
    // entering or on leaving would be noticed.
    EXPECT_FALSE(Debug::HistoryContains("EmptyRef"));
    EXPECT_FALSE(Debug::HistoryContains("OnTriggerEnter"));
    EXPECT_FALSE(Debug::HistoryContains("OnTriggerExit"));
}
INSTANTIATE_TEST_SUITE_P(Strays, DropZoneStrays, ::testing::ValuesIn(kStrays),
                         [](const auto& i) { return CaseName(i.param.name); });

}  // namespace
}  // namespace zk::gametest
