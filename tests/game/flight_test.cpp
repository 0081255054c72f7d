// The flight switch and the hover model: the attitude reader and the thrust-hold ramp as tables,
// the switch on the level scene fixture, and the hover physics over a flat fixture ground.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gamepad_key.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game_test_util.h"

namespace zk {
namespace {

// --- the attitude reader -----------------------------------------------------------------------

struct AngleCase {
    const char* name;
    Vector3 euler;
    float upDot;
    Vector3 expected;
};
const AngleCase kAngles[] = {
    {"level", {0, 0, 0}, 1, {0, 0, 0}},
    {"nose down keeps x", {30, 0, 0}, 0.8f, {30, 0, 0}},
    {"nose up reads negative", {330, 0, 0}, 0.8f, {-30, 0, 0}},
    {"straight down", {90, 0, 0}, 0.0f, {90, 0, 0}},
    {"upside down, x 30 reads 150", {30, 0, 180}, -0.8f, {150, 0, 180}},
    {"upside down, x 330 reads -150", {330, 0, 0}, -0.8f, {-150, 0, 0}},
    {"heading past 180 is negative", {0, 270, 0}, 1, {0, -90, 0}},
    {"heading of exactly 180 stays", {0, 180, 0}, 1, {0, 180, 0}},
    {"roll past 180 is negative", {0, 0, 200}, 1, {0, 0, -160}},
};

class SignedAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(SignedAngles, ReadAsTheCarsAttitude) {
    const AngleCase& c = GetParam();
    Vector3 a = InspectorRotation::SignedAngles(c.euler, c.upDot);
    EXPECT_NEAR(a.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(a.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(a.z, c.expected.z, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(Cases, SignedAngles, ::testing::ValuesIn(kAngles),
                         [](const auto& param_info) {
                             std::string n = param_info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(InspectorRotationOnATransform, ACarOnItsRoofWithTheNoseDownReads150) {
    World world;
    GameObject* g = GameObject::Create("Car");
    auto* inspector = g->AddComponent<InspectorRotation>();
    g->transform()->SetEulerAngles(Vector3(30, 0, 180));
    world.Frames(1);
    EXPECT_LT(Dot(g->transform()->up(), Vec3::up), 0.0f);
    EXPECT_NEAR(inspector->X, 150.0f, 1e-2f);
    g->transform()->SetEulerAngles(Vector3(-20, -45, -10));
    world.Frames(1);
    EXPECT_NEAR(inspector->X, -20.0f, 1e-2f);
    EXPECT_NEAR(inspector->Y, -45.0f, 1e-2f);
    EXPECT_NEAR(inspector->Z, -10.0f, 1e-2f);
}

// --- the thrust-hold ramp ----------------------------------------------------------------------

struct RampCase {
    const char* name;
    float currentV, thrust, expectedStep;  // bounds 0.5..1, dt 0.5
};
const RampCase kRamp[] = {
    {"thrust climbs slowly", 0.7f, 1.0f, 0.02f * 0.5f},
    {"rest falls ten times faster", 0.7f, 0.0f, -0.2f * 0.5f},
    {"reverse counts as rest", 0.7f, -1.0f, -0.2f * 0.5f},
    {"exactly the threshold leaves it", 0.7f, 0.1f, 0.0f},
    {"at the top it stops", 1.0f, 1.0f, 0.0f},
    {"just under the top it passes it by one step", 0.999f, 1.0f, 0.02f * 0.5f},
    {"at the bottom it stops", 0.5f, 0.0f, 0.0f},
    {"just over the bottom it passes it by one step", 0.501f, 0.0f, -0.2f * 0.5f},
};

class ThrustRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(ThrustRamp, MovesRampAndRateTogether) {
    const RampCase& c = GetParam();
    World world;
    GameObject* g = GameObject::Create("Car");
    auto* hover = g->AddComponent<ActualHoverController>();
    auto* flying = g->AddComponent<Flying>();
    flying->hoverControls = Ref<ActualHoverController>(hover);
    flying->minV = 0.5f;
    flying->maxV = 1.0f;
    flying->currentV = c.currentV;
    hover->VelocityChangeRate = 3.0f;
    flying->Ramp(c.thrust, 0.5f);
    EXPECT_NEAR(flying->currentV - c.currentV, c.expectedStep, 1e-6f);
    EXPECT_NEAR(hover->VelocityChangeRate - 3.0f, c.expectedStep, 1e-6f);
}
INSTANTIATE_TEST_SUITE_P(Cases, ThrustRamp, ::testing::ValuesIn(kRamp));

// --- the switch on the level scene -------------------------------------------------------------

using FlightSwitch = gametest::LevelSceneTest;

TEST_F(FlightSwitch, BothWaysSetTheBodyControlsSoundsAndWings) {
    Load(0);
    CarFunctionality* car = Car(0);
    Flying* flying = car->flyingComponent;
    auto* rb = car->GetComponent<Rigidbody>();
    Transform* wings = Obj("Car0/Wings")->transform();
    ASSERT_NE(flying, nullptr);

    Gc()->ToggleFlying();
    EXPECT_TRUE(flying->isFlying);
    EXPECT_EQ(rb->mass, 70.0f);
    EXPECT_EQ(rb->drag, 3.0f);
    EXPECT_EQ(rb->angularDrag, 8.0f);
    EXPECT_FALSE(car->carController->enabled());
    EXPECT_TRUE(car->hoverController->enabled());
    EXPECT_TRUE(Shown("Car0/Thrust"));
    EXPECT_TRUE(Shown("Canvas/FlyControls"));
    EXPECT_FALSE(Shown("Canvas/CarControls"));
    EXPECT_TRUE(Shown("Car0/Jet"));
    EXPECT_FALSE(Shown("Car0/Engine"));
    // The physical change is at once; the wings take 0.75 s of game time.
    world.Frames(20);
    EXPECT_GT(wings->localScale().x, 0.05f);
    EXPECT_LT(wings->localScale().x, 0.95f);
    world.Frames(30);
    EXPECT_NEAR(wings->localScale().x, 1.0f, 1e-5f);

    // Off a flying probe the hover model switched gravity; landing puts it back.
    Gc()->ToggleFlying();
    EXPECT_FALSE(flying->isFlying);
    EXPECT_EQ(rb->mass, 1500.0f);
    EXPECT_EQ(rb->drag, 0.01f);
    EXPECT_EQ(rb->angularDrag, 0.5f);
    EXPECT_TRUE(rb->useGravity);
    EXPECT_TRUE(car->carController->enabled());
    EXPECT_FALSE(car->hoverController->enabled());
    EXPECT_FALSE(Shown("Car0/Thrust"));
    EXPECT_FALSE(Shown("Canvas/FlyControls"));
    EXPECT_TRUE(Shown("Canvas/CarControls"));
    EXPECT_FALSE(Shown("Car0/Jet"));
    EXPECT_TRUE(Shown("Car0/Engine"));
    world.Frames(50);
    EXPECT_NEAR(wings->localScale().x, 0.0f, 1e-5f);
}

TEST_F(FlightSwitch, TheTKeySwitchesWhilePlayIsFrozenAndTheWingsWait) {
    Load(0);
    Flying* flying = Car(0)->flyingComponent;
    Transform* wings = Obj("Car0/Wings")->transform();
    Time::timeScale = 0.0f;
    Input::TapKey(KeyCode::T);
    world.Frames(1);
    EXPECT_TRUE(flying->isFlying);
    EXPECT_EQ(Car(0)->GetComponent<Rigidbody>()->mass, 70.0f);
    world.Frames(60);
    EXPECT_EQ(wings->localScale().x, 0.0f);
    Time::timeScale = 1.0f;
    world.Frames(60);
    EXPECT_NEAR(wings->localScale().x, 1.0f, 1e-5f);
    Input::TapKey(KeyCode::T);
    world.Frames(1);
    EXPECT_FALSE(flying->isFlying);
}

TEST_F(FlightSwitch, FullThrustForTenSecondsRaisesTheRateByAFifthAndOneSecondOfRestTakesItBack) {
    Load(0);
    Flying* flying = Car(0)->flyingComponent;
    ActualHoverController* hover = Car(0)->hoverController;
    const float v0 = flying->currentV, r0 = hover->VelocityChangeRate;
    Gc()->ToggleFlying();
    Input::HoldAxis("Vertical", 1.0f);
    world.Frames(600, 1.0 / 60.0);
    EXPECT_NEAR(flying->currentV - v0, 0.2f, 2e-3f);
    EXPECT_NEAR(hover->VelocityChangeRate - r0, 0.2f, 2e-3f);
    Input::HoldAxis("Vertical", 0.0f);
    world.Frames(60, 1.0 / 60.0);
    EXPECT_NEAR(flying->currentV - v0, 0.0f, 5e-3f);
    EXPECT_NEAR(hover->VelocityChangeRate - r0, 0.0f, 5e-3f);
    Input::ReleaseAll();
}

// --- the hover model over a flat ground --------------------------------------------------------

constexpr int kGroundLayer = 8;

class HoverPhysics : public ::testing::Test {
protected:
    HoverPhysics() {
        Input::ReleaseAll();
        GameObject* ground = GameObject::Create("Ground");
        ground->layer = kGroundLayer;
        ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->size = Vector3(400, 1, 400);
    }
    ~HoverPhysics() override { Input::ReleaseAll(); }

    // A flying car, its hover points at the four corners a little above its origin.
    ActualHoverController* MakeCar(Vector3 at, float changeRate, float drag = 3.0f) {
        GameObject* car = GameObject::Create("Car");
        car->transform()->SetPosition(at);
        body = car->AddComponent<Rigidbody>();
        body->mass = 70.0f;
        body->drag = drag;
        body->angularDrag = 8.0f;
        car->AddComponent<BoxCollider>()->size = Vector3(1.8f, 0.9f, 4.0f);
        auto* hover = car->AddComponent<ActualHoverController>();
        hover->Inspector = Ref<InspectorRotation>(car->AddComponent<InspectorRotation>());
        hover->GroundLayer = LayerBit(kGroundLayer);
        hover->VelocityChangeRate = changeRate;
        for (Vector3 corner : {Vector3(-0.9f, 0.3f, 2), Vector3(0.9f, 0.3f, 2), Vector3(-0.9f, 0.3f, -2),
                               Vector3(0.9f, 0.3f, -2)}) {
            GameObject* p = GameObject::Create("Point");
            p->transform()->SetParent(car->transform(), false);
            p->transform()->SetLocalPosition(corner);
            hover->EnginePoints.push_back(Ref<GameObject>(p));
        }
        return hover;
    }
    void Seconds(float s) { world.Frames(static_cast<int>(std::lround(s / 0.02f)), 0.02); }

    World world;
    Rigidbody* body = nullptr;
};

TEST_F(HoverPhysics, NearTheGroundTheCarSettlesBelowHoverHeightWithGravity) {
    ActualHoverController* hover = MakeCar(Vector3(0, 1.5f, 0), 2.0f);
    Seconds(0.04f);
    EXPECT_TRUE(hover->HoverOnGround);
    EXPECT_TRUE(body->useGravity);
    Seconds(6.0f);
    // Four springs of 1000 hold 70 kg where they are 17% compressed: about 2.3 m.
    const float y = body->transform()->position().y;
    EXPECT_GT(y, 1.6f);
    EXPECT_LT(y, 2.5f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);
}

TEST_F(HoverPhysics, AboveTheProbeTheCarFloatsWithoutGravity) {
    ActualHoverController* hover = MakeCar(Vector3(0, 10.0f, 0), 2.0f);
    Seconds(1.0f);
    EXPECT_FALSE(hover->HoverOnGround);
    EXPECT_FALSE(body->useGravity);
    const float y1 = body->transform()->position().y;
    Seconds(3.0f);
    EXPECT_NEAR(body->transform()->position().y, y1, 0.02f);
    EXPECT_GT(y1, 9.5f);
}

TEST_F(HoverPhysics, FullAndSlightReverseReachTheSameTarget) {
    Vector3 reached[2];
    const float inputs[2] = {-1.0f, -0.2f};
    for (int i = 0; i < 2; ++i) {
        ActualHoverController* hover = MakeCar(Vector3(50.0f * static_cast<float>(i), 20.0f, 0), 5.0f, 0.0f);
        body->useGravity = false;
        Input::HoldAxis("Vertical", inputs[i]);
        Seconds(1.0f);
        reached[i] = body->velocity();
        hover->gameObject()->SetActive(false);
    }
    // A tenth of full thrust backwards: 100 x 100 x 0.02 x 0.1 = 20 m/s.
    EXPECT_LT(reached[0].z, -15.0f);
    EXPECT_GT(reached[0].z, -20.0f);
    EXPECT_NEAR(reached[0].z, reached[1].z, 1e-3f);
}

TEST_F(HoverPhysics, InsideTheDeadZoneNothingBrakesAndARestingStickBrakesHarderAndHarder) {
    ActualHoverController* hover = MakeCar(Vector3(0, 20.0f, 0), 2.0f, 0.0f);
    Input::HoldAxis("Vertical", 0.05f);
    Seconds(0.1f);
    body->SetVelocity(Vector3(0, 0, 8));
    const float restBefore = hover->MoveTimer;  // the step before the first sampling rested
    Seconds(1.0f);
    EXPECT_NEAR(body->velocity().z, 8.0f, 1e-3f);
    EXPECT_EQ(hover->MoveTimer, restBefore);

    Input::HoldAxis("Vertical", 0.0f);
    Seconds(1.0f);
    const float after1 = body->velocity().z;
    Seconds(1.0f);
    const float after2 = body->velocity().z;
    EXPECT_GT(hover->MoveTimer, 0.9f);  // half of two seconds of rest
    EXPECT_LT(after1, 8.0f);
    // The share of speed kept falls: the second second brakes harder than the first.
    EXPECT_LT(after2 / after1, after1 / 8.0f);
}

// Banking into a turn stops at the bank limit itself: the limit is exclusive.
TEST_F(HoverPhysics, AtExactlyTheBankLimitTheCarStopsBankingFurther) {
    float rollRate[2];
    const float banks[2] = {59.9f, 60.0f};
    for (int i = 0; i < 2; ++i) {
        ActualHoverController* hover = MakeCar(Vector3(60.0f * static_cast<float>(i), 30.0f, 0), 2.0f, 0.0f);
        world.Frames(2, 0.02);  // off the ground: the probe finds nothing
        ASSERT_FALSE(hover->HoverOnGround);
        hover->Inspector->SetEnabled(false);  // hold the attitude reading where it is put
        hover->Inspector->Z = banks[i];
        Input::HoldAxis("Horizontal", 1.0f);
        Seconds(0.2f);
        rollRate[i] = body->angularVelocity().z;
        hover->gameObject()->SetActive(false);
        Input::ReleaseAll();
    }
    // Both feel the roll return; only under the limit the turn banks the car further as well.
    EXPECT_LT(rollRate[1], 0.0f);
    EXPECT_LT(rollRate[0], rollRate[1] - 0.1f);
}

// The on-screen flight controls press the same axes and keys the keyboard does.
TEST_F(HoverPhysics, OnScreenControlsFeedTheSameInputs) {
    ActualHoverController* hover = MakeCar(Vector3(0, 30.0f, 0), 2.0f);
    Input::PressVirtualAxis("Vertical", 1.0f);
    Input::PressVirtualAxis("Horizontal", -1.0f);
    Input::PressVirtualKey(KeyCode::LeftShift);
    Seconds(1.0f);
    EXPECT_GT(hover->VerticalVal, 0.9f);
    EXPECT_LT(hover->HorizontalVal, -0.5f);
    EXPECT_EQ(hover->Pitch, 1.0f);
    EXPECT_TRUE(hover->TiltDownButton);
    EXPECT_GT(hover->PitchVal, 0.9f);
    // Boost is the physical F key alone.
    Input::PressVirtualKey(KeyCode::F);
    Seconds(0.1f);
    EXPECT_FALSE(hover->boosting);
}

// A game controller feeds the same inputs: the left stick thrust and turn, the right stick's
// halves the nose keys (pitch and the tilt buttons), a button bound to F the boost. With a
// 0.1 s frame (five physics steps) the boost still doubles the pad's 0.8 once.
TEST_F(HoverPhysics, AGamepadFeedsTheSameInputsAndItsBoostDoublesOnce) {
    static bool registered = false;
    if (!registered) RegisterInputTypes(TypeRegistry::Get());
    registered = true;
    ActualHoverController* hover = MakeCar(Vector3(0, 30.0f, 0), 100.0f, 0.0f);
    body->useGravity = false;
    struct Binding {
        PadControl control;
        KeyCode key;
    };
    for (Binding b : {Binding{PadControl::A, KeyCode::F}, Binding{PadControl::RightStickUp, KeyCode::LeftShift},
                      Binding{PadControl::RightStickDown, KeyCode::LeftControl}}) {
        auto* k = GameObject::Create("Pad")->AddComponent<GamepadKey>();
        k->control = b.control;
        k->key = b.key;
    }
    Input::PlugPad(1, "pad");
    Input::SetPadAxis(1, PadAxis::LeftY, 0.84f);  // 0.8 past the dead zone
    world.Frames(1, 1.0 / 60.0);                  // samples the input; no physics step yet
    EXPECT_NEAR(hover->VerticalVal, 0.8f, 1e-4f);
    EXPECT_FALSE(hover->boosting);
    Input::SetPadButton(1, PadButton::A, true);
    world.Frames(1, 1.0 / 60.0);
    EXPECT_TRUE(hover->boosting);
    world.Step(0.1);
    EXPECT_NEAR(body->velocity().z, 200.0f * 1.6f, 0.5f);

    Input::SetPadButton(1, PadButton::A, false);
    Input::SetPadAxis(1, PadAxis::LeftY, 0.0f);
    Input::SetPadAxis(1, PadAxis::LeftX, -1.0f);
    Input::SetPadAxis(1, PadAxis::RightY, 1.0f);
    Seconds(1.0f);
    EXPECT_FALSE(hover->boosting);
    EXPECT_LT(hover->HorizontalVal, -0.5f);
    EXPECT_EQ(hover->Pitch, 1.0f);
    EXPECT_TRUE(hover->TiltDownButton);
    EXPECT_FALSE(hover->TiltUpButton);
    Input::SetPadAxis(1, PadAxis::RightY, -1.0f);
    Seconds(0.1f);
    EXPECT_EQ(hover->Pitch, -1.0f);
    EXPECT_TRUE(hover->TiltUpButton);
    Input::SetPadAxis(1, PadAxis::LeftY, 1.0f);
    Input::SetPadAxis(1, PadAxis::LeftX, 0.0f);
    Seconds(0.1f);
    EXPECT_EQ(hover->VerticalVal, 1.0f);
    // Pulled out mid-flight, the pad's thrust and nose keys let go.
    Input::UnplugPad(1);
    world.Frames(1, 1.0 / 60.0);
    EXPECT_EQ(hover->VerticalVal, 0.0f);
    EXPECT_EQ(hover->Pitch, 0.0f);
}

TEST(FollowCameraStep, ClosesOnItsPointAndFacesItsTarget) {
    World world;
    GameObject* point = GameObject::Create("Point");
    point->transform()->SetPosition(Vector3(0, 5, -10));
    GameObject* target = GameObject::Create("Car");
    target->transform()->SetPosition(Vector3(0, 0, 10));
    GameObject* cam = GameObject::Create("Cam");
    auto* follow = cam->AddComponent<FollowCamera>();
    follow->CameraPoint = Ref<Transform>(point->transform());
    follow->lookAt = Ref<Transform>(target->transform());
    world.Frames(1, 0.02);  // one physics step: a fifth of the way (0.02 x 10)
    EXPECT_NEAR(cam->transform()->position().z, -2.0f, 1e-4f);
    EXPECT_NEAR(cam->transform()->position().y, 1.0f, 1e-4f);
    Vector3 toTarget = Normalized(target->transform()->position() - cam->transform()->position());
    EXPECT_NEAR(Dot(cam->transform()->forward(), toTarget), 1.0f, 1e-4f);
    world.Frames(100, 0.02);
    EXPECT_NEAR(cam->transform()->position().z, -10.0f, 1e-3f);
}

// Boost doubles the thrust of one sampled input, however many physics steps the frame holds.
struct BoostCase {
    const char* name;
    double frameSeconds;
};
class BoostPerSample : public HoverPhysics, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(BoostPerSample, ThrustOf08WithBoostFliesAtTheTargetOf16) {
    MakeCar(Vector3(0, 30.0f, 0), 100.0f, 0.0f);  // a rate that meets the target in one step
    body->useGravity = false;
    Input::HoldAxis("Vertical", 0.8f);
    Input::SetKeyState(KeyCode::F, true);
    world.Frames(1, 1.0 / 60.0);  // samples the input; no physics step yet
    world.Step(GetParam().frameSeconds);
    // Thrust target: 100 x 100 x 0.02 per unit of input, 1.6 of it.
    EXPECT_NEAR(body->velocity().z, 200.0f * 1.6f, 0.5f);
}
INSTANTIATE_TEST_SUITE_P(Frames, BoostPerSample,
                         ::testing::Values(BoostCase{"one_step", 0.02}, BoostCase{"two_steps_at_25fps", 0.04},
                                           BoostCase{"a_tenth_of_a_second", 0.1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace zk
