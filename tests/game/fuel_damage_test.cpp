// Fuel burn in both modes, and target cars wrecked by ramming, on the fixture level scene. The
// fuel cases drive a car made here whose readouts the test sets (no body, so the car package
// leaves them as set).
#include "game_test_util.h"

#include <cmath>

#include "engine/physics/rigidbody.h"
#if defined(ZK_HAVE_AUDIO)
#include "engine/audio/audio.h"
#endif
#if defined(ZK_HAVE_EFFECTS)
#include "engine/effects/effect_bursts.h"
#endif
#include "engine/vehicle/car_ai.h"
#include "game/damage_ai_car.h"

namespace zk::gametest {
namespace {

// Checks how fuel drains and how target cars take hits, from set readouts up to a real collision.
// The fuel rows put throttle and boost straight on the controllers, run frames until the tank is
// empty and compare the time taken. The wrecking rows call Damage directly and follow the wreck to
// the complete panel and its coins. The ramming tests go through DamageAICar, first with hand-made
// collisions and then with a driven car.
struct FuelCase {
    const char* name;
    bool flying;
    float throttle;  // gas input, or the hover thrust
    float boost;     // boost input, or boosting when above 0
    float nitrous;
    float secondsToEmpty;  // 0: it never runs dry
    bool particle;
};
// A tank of 60 burns one unit a second per unit of throttle, and boost doubles that. Flying at
// thrust 2 with boost burns 2 x 2 = 4 a second, so it lasts 15 s; half throttle lasts 120 s.
const FuelCase kFuel[] = {
    {"full throttle", false, 1.0f, 0.0f, 100.0f, 60.0f, false},
    {"boost with nitrous", false, 1.0f, 0.5f, 10.0f, 30.0f, true},
    {"boost without nitrous is no boost", false, 1.0f, 0.5f, 5.0f, 60.0f, false},
    {"boost input of 0.4 is no boost", false, 1.0f, 0.4f, 100.0f, 60.0f, false},
    {"half throttle", false, 0.5f, 0.0f, 100.0f, 120.0f, false},
    {"throttle of 0.1 burns nothing", false, 0.1f, 0.0f, 100.0f, 0.0f, false},
    {"flying full thrust", true, 1.0f, 0.0f, 0.0f, 60.0f, false},
    {"flying with boost, thrust doubled", true, 2.0f, 1.0f, 0.0f, 15.0f, true},
    {"flying in reverse burns nothing", true, -1.0f, 0.0f, 0.0f, 0.0f, false},
    {"flying thrust of 0.1 burns nothing", true, 0.1f, 0.0f, 0.0f, 0.0f, false},
};

class FuelBurn : public LevelSceneTest, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(FuelBurn, RunsDryAfterItsThrottleSeconds) {
    const FuelCase& c = GetParam();
    Load(1);
    GameObject* car = GameObject::Create("TestCar");
    auto* controller = car->AddComponent<CarController>();
    auto* hover = car->AddComponent<ActualHoverController>();
    // The readouts are set by hand below: the controller must not sample the input over them.
    hover->SetEnabled(false);
    auto* flying = car->AddComponent<Flying>();
    GameObject* particle = GameObject::Create("Boost");
    // Starts in the opposite state, so the check after one frame passes only if the particle was
    // really switched.
    particle->SetActive(!c.particle);
    auto* fuel = car->AddComponent<CarFunctionality>();
    fuel->maxFuel = 60.0f;
    fuel->carController = controller;
    fuel->hoverController = hover;
    fuel->flyingComponent = flying;
    fuel->boostParticle = particle;
    fuel->FuelIndicator = Obj("Canvas/FuelGauge")->GetComponent<Image>();
    flying->isFlying = c.flying;
    // Only the active mode gets input; the other mode's readouts stay at zero, so a burn read from
    // the wrong controller shows up as a wrong time.
    controller->gasInput = c.flying ? 0.0f : c.throttle;
    controller->boostInput = c.flying ? 0.0f : c.boost;
    controller->nitrous = c.nitrous;
    hover->VerticalVal = c.flying ? c.throttle : 0.0f;
    hover->boosting = c.flying && c.boost > 0.0f;
    world.Frames(1);
    EXPECT_EQ(particle->activeSelf(), c.particle);

    // Burning rows get one second of grace, and rows that never run dry are watched for 20 s. The
    // count starts at 1 because the frame above has already burned fuel.
    const float limit = c.secondsToEmpty > 0.0f ? c.secondsToEmpty + 1.0f : 20.0f;
    int frames = 1;
    while (fuel->currFuel > 0.0f && frames < limit * 60.0f) {
        world.Frames(1);
        ++frames;
        // Five seconds in, even the fastest row, empty after 15 s, still has fuel, so the gauge is
        // compared partway down.
        if (frames == 60 * 5 && c.secondsToEmpty > 0.0f) {
            EXPECT_NEAR(fuel->FuelIndicator->fillAmount, fuel->currFuel / 60.0f, 1e-6f) << "the gauge follows";
        }
    }
    // A row that burns nothing must keep the whole tank, so even a slow leak fails here.
    if (c.secondsToEmpty == 0.0f) {
        EXPECT_FLOAT_EQ(fuel->currFuel, 60.0f);
        EXPECT_FALSE(Shown("Canvas/outofFuelPanel"));
        return;
    }
    EXPECT_NEAR(frames / 60.0f, c.secondsToEmpty, 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(fuel->currFuel, 0.0f) << "never below 0";
    EXPECT_FLOAT_EQ(fuel->FuelIndicator->fillAmount, 0.0f);
    EXPECT_TRUE(Shown("Canvas/outofFuelPanel"));
}
INSTANTIATE_TEST_SUITE_P(Modes, FuelBurn, ::testing::ValuesIn(kFuel), [](const auto& i) {
    std::string n = i.param.name;
    // GoogleTest accepts only letters, digits and underscores in these names, so spaces, commas
    // and dots are replaced. Two rows must not become the same name.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(LevelSceneTest, AHiddenCarBurnsNothingAndAStartedCarHasAFullTank) {
    Load(0);
    EXPECT_FLOAT_EQ(Car(0)->currFuel, 60.0f);
    Car(1)->currFuel = 10.0f;
    // Full gas would take about one unit in the second below if the hidden car were burning.
    Obj("Car1")->GetComponent<CarController>()->gasInput = 1.0f;
    world.Seconds(1.0);
    EXPECT_FLOAT_EQ(Car(1)->currFuel, 10.0f);
}

struct HitCase {
    float health;
    int hitsToWreck;
};
// Each hit takes 15 and a wreck needs health below zero, so landing on exactly 0 is survived: 30
// goes to 15, 0, then -15 on the third hit, while 14 falls at the first.
const HitCase kHits[] = {{30.0f, 3}, {15.0f, 2}, {14.0f, 1}, {0.0f, 1}, {45.0f, 4}};

class Wrecking : public LevelSceneTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Wrecking, ATargetIsWreckedStrictlyBelowZeroAndTheLevelEndsTwoSecondsLater) {
    Load(1);
    GameObject* target = Obj("Levels/Level1/TargetA");
    auto* h = target->GetComponent<CarHealth>();
    h->Health = GetParam().health;
    // Starts at 1 to stop one hit short; rows wrecked by a single hit skip the loop.
    for (int i = 1; i < GetParam().hitsToWreck; ++i) h->Damage();
    EXPECT_FALSE(h->disabled) << "one hit short";
    EXPECT_TRUE(target->GetComponent<CarAI>()->enabled());
    h->Damage();
    EXPECT_TRUE(h->disabled);
    // The wrecking hit would leave 30 at -15, but the stored health stops at 0.
    EXPECT_FLOAT_EQ(h->Health, 0.0f);
    EXPECT_FALSE(target->GetComponent<CarAI>()->enabled());
    EXPECT_FALSE(target->GetComponent<CarController>()->enabled());
    EXPECT_TRUE(Shown("Levels/Level1/TargetA/Smoke"));
#if defined(ZK_HAVE_AUDIO)
    AudioSystem& audio = world.GetSystem<AudioSystem>();
    EXPECT_EQ(audio.lastCue(), "wreck");
    EXPECT_EQ(audio.RecentCues("hit"), GetParam().hitsToWreck - 1) << "every hit short of the wreck crunches";
    EXPECT_EQ(audio.RecentCues("wreck"), 1);
#endif
#if defined(ZK_HAVE_EFFECTS)
    EXPECT_EQ(world.GetSystem<EffectBursts>().Emitted(BurstKind::Smoke), 1);
    // The wrecking hit throws sparks too, though its sound is the wreck cue instead of the crunch.
    EXPECT_EQ(world.GetSystem<EffectBursts>().Emitted(BurstKind::Sparks), GetParam().hitsToWreck);
#endif
    world.Seconds(1.0);
    h->Damage();  // more hits in the 2 seconds change nothing
    EXPECT_FLOAT_EQ(h->Health, 0.0f);
    // At 1.9 s the panel is still hidden and at 2.1 s it is up, so the late hit has not restarted
    // the wait.
    world.Seconds(0.9);
    EXPECT_FALSE(Shown("Canvas/LevelCompletePanel"));
    world.Seconds(0.2);
    EXPECT_TRUE(Shown("Canvas/LevelCompletePanel"));
    // The store began empty, so 200 is one award; a second payout from the extra hit would show
    // here.
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
}
INSTANTIATE_TEST_SUITE_P(Health, Wrecking, ::testing::ValuesIn(kHits));

TEST_F(LevelSceneTest, OnlyRammingABodyTaggedAIWithHealthDamages) {
    Load(1);
    auto* ram = Obj("Car0")->GetComponent<DamageAICar>();
    GameObject* target = Obj("Levels/Level1/TargetA");
    auto* h = target->GetComponent<CarHealth>();
    // Calls the handler directly, so each case tests its filter without depending on physics
    // contacts.
    auto hit = [&](GameObject* other) {
        Collision c;
        c.gameObject = other;
        c.transform = other->transform();
        c.rigidbody = other->GetComponent<Rigidbody>();
        ram->OnCollisionEnter(c);
    };
    hit(Obj("Ground"));
    GameObject* bare = GameObject::Create("Cone");
    bare->tag = "AI";
    hit(bare);  // no health to take
    EXPECT_FLOAT_EQ(h->Health, 30.0f);
    hit(target);
    EXPECT_FLOAT_EQ(h->Health, 15.0f);
    // This flag has to be honoured inside the handler, since the direct call reaches it
    // regardless.
    ram->isEnabled = false;
    hit(target);
    EXPECT_FLOAT_EQ(h->Health, 15.0f);
}

TEST_F(LevelSceneTest, DrivingIntoATargetCarDamagesIt) {
    Load(1);
    GameObject* target = Obj("Levels/Level1/TargetA");
    // Without its driver the target does not steer away from the ram.
    target->GetComponent<CarAI>()->SetEnabled(false);
    Transform* car = Obj("Car0")->transform();
    // Eight units behind the target and facing it along +z; at 15 units a second the gap closes in
    // roughly half a second, well inside the 1.5 s run.
    car->SetPosition(target->transform()->position() + Vector3(0.0f, 0.0f, -8.0f));
    car->SetRotation(IdentityRotation());
    world.Frames(1);
    Obj("Car0")->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 15.0f});
    world.Seconds(1.5);
    EXPECT_LT(target->GetComponent<CarHealth>()->Health, 30.0f);
    // The ram is heard and seen: the hit's crunch, and sparks off the target's body.
#if defined(ZK_HAVE_AUDIO)
    EXPECT_EQ(world.GetSystem<AudioSystem>().lastCue(), "hit");
#endif
#if defined(ZK_HAVE_EFFECTS)
    const EffectBursts& bursts = world.GetSystem<EffectBursts>();
    // Stops the test here if there were no sparks, since the position below is read from the last
    // burst.
    ASSERT_GE(bursts.Emitted(BurstKind::Sparks), 1);
    // Where the ram landed: on the target's body, somewhere along the shove it took.
    const Vector3 at = bursts.last().position, now = target->transform()->position();
    EXPECT_NEAR(at.x, now.x, 1.5f);
    EXPECT_GT(at.y, now.y + 0.5f);
    EXPECT_GT(at.z, car->position().z - 8.0f);
    // The shove carries the target towards +z after the contact, so the sparks should not lie far
    // ahead of where it is now.
    EXPECT_LE(at.z, now.z + 0.5f);
#endif
}

}  // namespace
}  // namespace zk::gametest
