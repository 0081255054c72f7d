// The aircraft's and the gliders' input, case by case (key or stick, mode, on the ground or in
// the air -> flight-model call or taxi step), the taxi speeds over time, take-off and landing
// with the rigid body, and the screw-rotor glider's launch point and rotor.
#include <cmath>

#include "flight/controllers/aircraft_controller.h"
#include "flight/controllers/glider_controller.h"
#include "flight/controllers/vite_aerea_controller.h"
#include "tests/flight/controllers/controller_test_util.h"

namespace zk::flighttest {
namespace {

// Checks how aircraft and glider controllers turn input into flight-model targets, taxi speed and
// body settings. The builders leave the model and body in the fixture's pointers, which the next
// call replaces, and Begin has to run before the controllers are used. Case tables reset the
// shared object, step it once with a hand-made frame and compare; the taxi test presses real keys
// and lets the world run, because it is about speed over seconds. In the model's targets, negative
// X is nose up, negative Y is left and positive Z is a roll to the left.
class FixedWingControllers : public ControllerTest {
protected:
    // Nests Jet, Roll and Mesh so that the roll sits on a node of its own between the root and the
    // mesh. Unlike the creatures' arm, this one is a child of the aircraft and moves with it. The
    // controller's references to its flight model and sound are left for the first frame to fill.
    AircraftController* MakeAircraft() {
        GameObject* g = Node("Jet");
        GameObject* roll = Node("Roll", g);
        GameObject* mesh = Node("Mesh", roll);
        GameObject* arm = Node("SpringArm", g);
        Camera* cam = FollowCamera(arm);
        body = g->AddComponent<Rigidbody>();
        aircraft = g->AddComponent<AircraftFlyingSystem>();
        aircraft->rootTransform = g->transform();
        aircraft->rollRootTransform = roll->transform();
        aircraft->meshRootTransform = mesh->transform();
        auto* c = g->AddComponent<AircraftController>();
        c->rootTransform = g->transform();
        c->springArmTransform = arm->transform();
        c->rollRootTransform = roll->transform();
        c->rootRigidbody = body;
        c->characterCamera = cam;
        return c;
    }
    // Works for both glider controllers, as it sets only fields they share; the screw-rotor
    // glider's wing is added by its own test. There is no rigid body on the object.
    template <class C>
    C* MakeGlider(const char* name) {
        GameObject* g = Node(name);
        GameObject* roll = Node("Roll", g);
        GameObject* mesh = Node("Mesh", roll);
        GameObject* arm = Node("SpringArm", g);
        glider = g->AddComponent<GliderFlyingSystem>();
        glider->rootTransform = g->transform();
        glider->rollRootTransform = roll->transform();
        glider->meshRootTransform = mesh->transform();
        // Keeps the model from flying during the world frame in Begin, so speeds and targets hold
        // what the controller gave them.
        glider->enabledFlyingLogic = false;
        auto* c = g->AddComponent<C>();
        c->springArmTransform = arm->transform();
        c->characterCamera = FollowCamera(arm);
        return c;
    }

    // Each builder overwrites its own pointers; tests with two gliders copy `glider` after the
    // first.
    Rigidbody* body = nullptr;
    AircraftFlyingSystem* aircraft = nullptr;
    GliderFlyingSystem* glider = nullptr;
};

struct AircraftCase {
    const char* name;
    // `inAir` is written to the model before the step, as the same key means taxiing on the ground
    // and flying in the air.
    bool touch, inAir;
    std::function<void(FlyerInput&)> input;
    // Set for each row, though the controller reads the stick only in touch mode on the ground.
    float stickX, stickY;
    std::function<void(const AircraftFlyingSystem&, const AircraftController&)> expect;
};

// As long as the frame that Frame() makes, so an expected value is a rate times kStep: 20 / 60 =
// 0.333 for the taxi speed, 10 / 60 = 0.167 degrees for a turn.
const float kStep = 1.0f / 60.0f;
const AircraftCase kAircraftCases[] = {
    {"W on the ground taxis ahead", false, false, [](FlyerInput& in) { in.Hold(KeyCode::W); }, 0, 0,
     [](const AircraftFlyingSystem&, const AircraftController& c) {
         EXPECT_TRUE(c.movingForward);
         EXPECT_NEAR(c.currentGroundMovementSpeed, 20.0f * kStep, 1e-5f);
         // The root has already moved after one step: the new speed is applied in the frame that
         // raised it.
         EXPECT_GT(c.rootTransform->position().z, 0.0f);
     }},
    {"S on the ground reverses", false, false, [](FlyerInput& in) { in.Hold(KeyCode::S); }, 0, 0,
     [](const AircraftFlyingSystem&, const AircraftController& c) {
         // From rest S goes straight to a negative speed, at the same rate as W ahead.
         EXPECT_NEAR(c.currentGroundMovementSpeed, -20.0f * kStep, 1e-5f);
     }},
    {"W let go ends the taxi input", false, false, [](FlyerInput& in) { in.Release(KeyCode::W); }, 0, 0,
     [](const AircraftFlyingSystem&, const AircraftController& c) { EXPECT_FALSE(c.movingForward); }},
    {"D on the ground turns the aircraft right", false, false, [](FlyerInput& in) { in.Hold(KeyCode::D); }, 0, 0,
     [](const AircraftFlyingSystem& m, const AircraftController& c) {
         // On the ground the root itself turns and the model's yaw target stays at 0. In the air
         // it is the other way round, as the row for A shows.
         EXPECT_NEAR(c.rootTransform->eulerAngles().y, 10.0f * kStep, 1e-4f);
         EXPECT_EQ(m.targetMeshLocalRotationY, 0.0f);
     }},
    {"A in the air yaws the flight model, not the root", false, true, [](FlyerInput& in) { in.Hold(KeyCode::A); },
     0, 0,
     [](const AircraftFlyingSystem& m, const AircraftController& c) {
         EXPECT_LT(m.targetMeshLocalRotationY, 0.0f);
         EXPECT_NEAR(c.rootTransform->eulerAngles().y, 0.0f, 1e-4f);
     }},
    {"Q in the air pitches up", false, true, [](FlyerInput& in) { in.Hold(KeyCode::Q); }, 0, 0,
     [](const AircraftFlyingSystem& m, const AircraftController&) { EXPECT_LT(m.targetMeshLocalRotationX, 0.0f); }},
    {"E in the air pitches down", false, true, [](FlyerInput& in) { in.Hold(KeyCode::E); }, 0, 0,
     [](const AircraftFlyingSystem& m, const AircraftController&) { EXPECT_GT(m.targetMeshLocalRotationX, 0.0f); }},
    {"Z in the air rolls left", false, true, [](FlyerInput& in) { in.Hold(KeyCode::Z); }, 0, 0,
     [](const AircraftFlyingSystem& m, const AircraftController&) { EXPECT_GT(m.targetMeshLocalRotationZ, 0.0f); }},
    {"C in the air rolls right", false, true, [](FlyerInput& in) { in.Hold(KeyCode::C); }, 0, 0,
     [](const AircraftFlyingSystem& m, const AircraftController&) { EXPECT_LT(m.targetMeshLocalRotationZ, 0.0f); }},
    {"W in the air does not taxi", false, true, [](FlyerInput& in) { in.Hold(KeyCode::W); }, 0, 0,
     [](const AircraftFlyingSystem&, const AircraftController& c) {
         // Both taxi values stay at rest, so the speed cannot build up unseen in the air and carry
         // over to a landing.
         EXPECT_FALSE(c.movingForward);
         EXPECT_EQ(c.currentGroundMovementSpeed, 0.0f);
     }},
    {"Shift on the ground does not boost", false, false, [](FlyerInput& in) { in.Release(KeyCode::LeftShift); }, 0,
     0, [](const AircraftFlyingSystem& m, const AircraftController&) { EXPECT_FALSE(m.boosting); }},
    {"Shift in the air boosts", false, true, [](FlyerInput& in) { in.Release(KeyCode::LeftShift); }, 0, 0,
     [](const AircraftFlyingSystem& m, const AircraftController& c) {
         EXPECT_TRUE(m.boosting);
         EXPECT_TRUE(c.boosting);
     }},
    {"the stick taxis on the ground", true, false, [](FlyerInput&) {}, 0.5f, 0.5f,
     [](const AircraftFlyingSystem&, const AircraftController& c) {
         EXPECT_TRUE(c.movingForward);
         EXPECT_GT(c.currentGroundMovementSpeed, 0.0f);
         // The turn scales with the deflection: 0.5 x 10 / 60 = 0.083 degrees, half of what the D
         // key gives.
         EXPECT_NEAR(c.rootTransform->eulerAngles().y, 5.0f * kStep, 1e-4f);
     }},
    {"a stick deflection of 0.01 does nothing on either axis", true, false, [](FlyerInput&) {}, 0.01f, 0.01f,
     [](const AircraftFlyingSystem&, const AircraftController& c) {
         // The value 0.01 still lies inside the dead zone, so a stick near its centre neither
         // creeps nor turns the aircraft.
         EXPECT_FALSE(c.movingForward);
         EXPECT_EQ(c.currentGroundMovementSpeed, 0.0f);
         EXPECT_NEAR(c.rootTransform->eulerAngles().y, 0.0f, 1e-5f);
     }},
    {"the stick is not read in the air", true, true, [](FlyerInput&) {}, 1.0f, 1.0f,
     [](const AircraftFlyingSystem& m, const AircraftController& c) {
         // Full deflection is used, so the dead zone cannot be the reason that nothing happens.
         EXPECT_FALSE(c.movingForward);
         EXPECT_EQ(m.targetMeshLocalRotationY, 0.0f);
     }},
    {"keys do nothing in touch mode", true, false, [](FlyerInput& in) { in.Hold(KeyCode::W); }, 0, 0,
     [](const AircraftFlyingSystem&, const AircraftController& c) { EXPECT_FALSE(c.movingForward); }},
};

TEST_F(FixedWingControllers, TheAircraftMapsKeysAndStickByWhereItIs) {
    AircraftController* c = MakeAircraft();
    // The stick stays assigned for the key rows too; mobileInputControl alone decides which of the
    // two is read.
    c->joystick = Stick(true, 0.0f, 0.0f);
    Begin();
    for (const AircraftCase& k : kAircraftCases) {
        SCOPED_TRACE(k.name);
        // Ground rows move and turn the root, and later rows compare its angle with absolute
        // values, so it goes back to the origin unturned.
        c->rootTransform->SetPositionAndRotation(Vector3(0.0f), Quaternion(1, 0, 0, 0));
        c->currentGroundMovementSpeed = 0.0f;
        c->movingForward = false;
        c->landed = false;  // the rolling step is looked at below
        aircraft->inAir = k.inAir;
        aircraft->boosting = false;
        aircraft->targetMeshLocalRotationX = aircraft->targetMeshLocalRotationZ = 0.0f;
        aircraft->targetMeshLocalRotationY = 0.0f;
        c->mobileInputControl = k.touch;
        stick_->inputAxisX = k.stickX;
        stick_->inputAxisY = k.stickY;
        FlyerInput in = Frame();
        k.input(in);
        c->Step(in);
        k.expect(*aircraft, *c);
    }
    // Letting A or D go in the air stops the yaw; on the ground it leaves the model alone.
    aircraft->inAir = true;
    // A yaw for the release to clear. On the ground the same value has to survive, which proves
    // that the model was not called.
    aircraft->targetMeshLocalRotationY = 2.0f;
    c->mobileInputControl = false;
    c->Step(Frame().Release(KeyCode::A));
    EXPECT_EQ(aircraft->targetMeshLocalRotationY, 0.0f);
    aircraft->inAir = false;
    aircraft->targetMeshLocalRotationY = 2.0f;
    c->Step(Frame().Release(KeyCode::D));
    EXPECT_EQ(aircraft->targetMeshLocalRotationY, 2.0f);
}

TEST_F(FixedWingControllers, TaxiingReachesItsLimitAndRollsToRestWithoutReversing) {
    AircraftController* c = MakeAircraft();
    // Here the world's frames run the controller, not direct Step calls, so it has to be active to
    // read the keys.
    c->activated = true;
    Begin();
    Input::SetKeyState(KeyCode::W, true);
    // At 20 per second the limit of 80 takes 4 s. The tolerance of 0.5 is wider than one frame's
    // gain of 0.333.
    world.Seconds(4.0);
    EXPECT_NEAR(c->currentGroundMovementSpeed, 80.0f, 0.5f);
    // A further second at full input must add nothing: the limit is held exactly.
    world.Seconds(1.0);
    EXPECT_FLOAT_EQ(c->currentGroundMovementSpeed, 80.0f);
    Input::SetKeyState(KeyCode::W, false);
    // Rolling out loses 10 per second, so 80 lasts 8 s: about 2 is left after 7.8 s, and 0.5 s
    // later it is over.
    world.Seconds(7.8);
    EXPECT_GT(c->currentGroundMovementSpeed, 0.0f);
    world.Seconds(0.5);
    // Exact equality, because the last slowing step must stop at 0 and not swing past it into
    // reverse.
    EXPECT_EQ(c->currentGroundMovementSpeed, 0.0f);
    Input::SetKeyState(KeyCode::S, true);
    // Longer than the 4 s needed, so the reverse limit is checked as well as the direction.
    world.Seconds(5.0);
    EXPECT_FLOAT_EQ(c->currentGroundMovementSpeed, -80.0f);
    Input::SetKeyState(KeyCode::S, false);
    // The same 8 s roll-out from the negative side; it has to approach 0 from below and stop
    // there.
    world.Seconds(8.5);
    EXPECT_EQ(c->currentGroundMovementSpeed, 0.0f);
}

TEST_F(FixedWingControllers, TakeOffNeedsTheSpeedAndSwitchesTheBodyBothWays) {
    AircraftController* c = MakeAircraft();
    Begin();
    c->currentGroundMovementSpeed = 79.5f;  // not above the model's minimum
    // A refused take-off leaves everything as it was, so the landed flag and the body are checked
    // along with takeOff.
    c->TakeOffOrLand();
    EXPECT_FALSE(c->takeOff);
    EXPECT_TRUE(c->landed);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    c->currentGroundMovementSpeed = 85.0f;
    c->TakeOffOrLand();
    EXPECT_TRUE(c->takeOff);
    EXPECT_FALSE(c->landed);
    // In flight the model moves the transform. A body that still fell under gravity would work
    // against it, so it becomes kinematic until the landing.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    // Set so that the landing has something to clear. Left true, it would count as held input and
    // the aircraft would not slow down.
    c->movingForward = true;
    c->TakeOffOrLand();  // lands, rolling on at the take-off speed
    EXPECT_FALSE(c->takeOff);
    EXPECT_TRUE(c->landed);
    EXPECT_FALSE(c->movingForward);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FLOAT_EQ(c->currentGroundMovementSpeed, 85.0f);
    // 85 - 10 x 1 s = 75. Speed above the taxi limit is worn off at the usual rate; cutting it to
    // 80 first would give 70.
    c->RollingStep(1.0f);  // above the taxi limit and not held: slows by 10
    EXPECT_FLOAT_EQ(c->currentGroundMovementSpeed, 75.0f);
}

TEST_F(FixedWingControllers, ActivationRunsTheModelAndTheEngineSound) {
    AircraftController* c = MakeAircraft();
    // Added after the controller but before Begin, which is early enough for the first frame to
    // find it.
    auto* sound = c->gameObject()->AddComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = AudioClips::Get("engine");
    Begin();
    // Switched off first, so that the true values further down can only come from Activate.
    c->Deactivate();
    EXPECT_FALSE(aircraft->enabledFlyingLogic);
    EXPECT_FALSE(c->characterCamera->enabled());
    c->Activate();
    EXPECT_TRUE(aircraft->enabledFlyingLogic);
    EXPECT_TRUE(c->characterCamera->enabled());
    // The listener sits on the camera's object and is switched with it, so the sound is heard from
    // the view that is shown.
    EXPECT_TRUE(c->characterCamera->GetComponent<AudioListener>()->enabled());
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(FixedWingControllers, TheAircraftCameraBanksWithTheRollNode) {
    AircraftController* c = MakeAircraft();
    Begin();
    // The bank is read from this node, while the mouse turn adds up in the target angles. Moving
    // the mouse in the same step shows that neither disturbs the other: 20 degrees of roll and 1 x
    // 300 / 60 = 5 of yaw.
    c->rollRootTransform->SetLocalRotation(Euler(0.0f, 0.0f, 20.0f));
    FlyerInput in = Frame();
    in.mouseX = 1.0f;
    c->Step(in);
    Vector3 e = c->springArmTransform->eulerAngles();
    EXPECT_NEAR(e.z, 20.0f, 1e-3f);
    EXPECT_NEAR(c->targetSpringArmRotationY, 5.0f, 1e-3f);
}

struct GliderCase {
    const char* name;
    bool touch;
    std::function<void(FlyerInput&)> input;
    // Signs are enough here, because the size of a step is the flight model's affair and not the
    // controller's.
    float yaw, pitch, roll;  // sign of each target afterwards: -1, 0 or 1
};

// A 0 is a check too: the axes that a row does not steer must stay untouched. With A and D
// together the yaw goes left; the keys do not cancel out.
const GliderCase kGliderCases[] = {
    {"A yaws left", false, [](FlyerInput& in) { in.Hold(KeyCode::A); }, -1, 0, 0},
    {"D yaws right", false, [](FlyerInput& in) { in.Hold(KeyCode::D); }, 1, 0, 0},
    {"A wins over D", false, [](FlyerInput& in) { in.Hold(KeyCode::A).Hold(KeyCode::D); }, -1, 0, 0},
    {"Q pitches up", false, [](FlyerInput& in) { in.Hold(KeyCode::Q); }, 0, -1, 0},
    {"E pitches down", false, [](FlyerInput& in) { in.Hold(KeyCode::E); }, 0, 1, 0},
    {"Z rolls left", false, [](FlyerInput& in) { in.Hold(KeyCode::Z); }, 0, 0, 1},
    {"C rolls right", false, [](FlyerInput& in) { in.Hold(KeyCode::C); }, 0, 0, -1},
    {"keys do nothing in touch mode", true, [](FlyerInput& in) { in.Hold(KeyCode::A).Hold(KeyCode::Q); }, 0, 0, 0},
};

// Returns exactly -1, 0 or 1, which is what lets the callers compare floats with EXPECT_EQ.
// However small, a nonzero target counts as steering.
float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// `m` must be the model that `c` steers. The targets keep their values between steps, so they are
// cleared before each row.
template <class C>
void RunGliderCases(C* c, GliderFlyingSystem* m) {
    for (const GliderCase& k : kGliderCases) {
        SCOPED_TRACE(k.name);
        m->targetMeshLocalRotationX = m->targetMeshLocalRotationY = m->targetMeshLocalRotationZ = 0.0f;
        c->mobileInputControl = k.touch;
        FlyerInput in = Frame();
        k.input(in);
        c->Step(in);
        EXPECT_EQ(Sign(m->targetMeshLocalRotationY), k.yaw);
        EXPECT_EQ(Sign(m->targetMeshLocalRotationX), k.pitch);
        EXPECT_EQ(Sign(m->targetMeshLocalRotationZ), k.roll);
    }
}

TEST_F(FixedWingControllers, BothGliderControllersMapTheKeysAlike) {
    auto* g = MakeGlider<GliderController>("Glider");
    // Kept before the second call replaces `glider`.
    GliderFlyingSystem* gm = glider;
    auto* v = MakeGlider<ViteAereaController>("ViteAerea");
    GliderFlyingSystem* vm = glider;
    Begin();
    RunGliderCases(g, gm);
    RunGliderCases(v, vm);
    // Letting A or D go stops the yaw.
    g->mobileInputControl = false;
    // The table's last row left the controller in touch mode, where key releases are ignored,
    // hence the switch back just above.
    gm->targetMeshLocalRotationY = 5.0f;
    g->Step(Frame().Release(KeyCode::D));
    EXPECT_EQ(gm->targetMeshLocalRotationY, 0.0f);
}

TEST_F(FixedWingControllers, TheGliderHoldButtonsActAsItsKeys) {
    auto* g = MakeGlider<GliderController>("Glider");
    Begin();
    // The button operations act at once, without a Step, and their size comes from the frame time
    // that Begin leaves in Time::deltaTime.
    g->MobilePointUp();
    EXPECT_LT(glider->targetMeshLocalRotationX, 0.0f);  // as Q
    // Called twice because the first call only takes back the step up; the second brings the pitch
    // past level.
    g->MobilePointDown();
    g->MobilePointDown();
    EXPECT_GT(glider->targetMeshLocalRotationX, 0.0f);  // as E
    g->MobileTurnLeft();
    EXPECT_LT(glider->targetMeshLocalRotationY, 0.0f);
    // Letting the button go clears the yaw completely, like releasing A, and does not merely undo
    // one step.
    g->MobileReleaseTurnLeft();
    EXPECT_EQ(glider->targetMeshLocalRotationY, 0.0f);
    g->MobileRollRight();
    EXPECT_LT(glider->targetMeshLocalRotationZ, 0.0f);
    g->TakeOff(12.0f);
    EXPECT_TRUE(glider->inAir);
    EXPECT_FLOAT_EQ(glider->currentFlyingSpeed, 12.0f);
}

TEST_F(FixedWingControllers, AGliderTakesOffByItselfOnlyWhenTheSceneSaysSo) {
    auto* a = MakeGlider<GliderController>("A");
    GliderFlyingSystem* am = glider;
    auto* b = MakeGlider<GliderController>("B");
    GliderFlyingSystem* bm = glider;
    // Has to be set before Begin, as the launch happens in the first frame. The other glider keeps
    // the default and shows that the launch is not automatic.
    b->autoTakeOff = true;
    Begin();
    EXPECT_FALSE(am->inAir);
    EXPECT_TRUE(bm->inAir);
    // The test sets no speed, so 10 is the controller's default for autoTakeOffSpeed.
    EXPECT_FLOAT_EQ(bm->currentFlyingSpeed, 10.0f);
    (void)a;
}

TEST_F(FixedWingControllers, TheScrewRotorGliderJumpsToItsLaunchPointAndSpinsItsRotor) {
    auto* v = MakeGlider<ViteAereaController>("ViteAerea");
    // Differs from the launch point on all three axes, so each coordinate has to change to pass.
    v->transform()->SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    GameObject* wing = Node("Wing", v->gameObject());
    // The tilt sets the rotor's own axes apart from the glider's, so a spin about the wrong ones
    // would show.
    wing->transform()->SetLocalRotation(Euler(-90.0f, 0.0f, 0.0f));
    v->wingTransform = wing->transform();
    Begin();
    v->Activate();
    Vector3 p = v->transform()->position();
    EXPECT_NEAR(p.x, 146.0f, 1e-3f);
    EXPECT_NEAR(p.y, 150.0f, 1e-3f);
    EXPECT_NEAR(p.z, 388.0f, 1e-3f);
    // A quarter second turns the rotor a quarter turn about its own axis.
    Vector3 axisBefore = wing->transform()->localRotation() * Vec3::right;
    // 15 frames of 1/60 s make the quarter second. No world frame runs in between, so the rotor
    // turns by these steps alone.
    for (int i = 0; i < 15; ++i) v->Step(Frame());
    Vector3 axisAfter = wing->transform()->localRotation() * Vec3::right;
    // Two directions a quarter turn apart have a dot product of 0; the tolerance of 0.02 allows
    // about one degree. The right vector serves because it is not the spin axis, which would stay
    // put and give 1.
    EXPECT_NEAR(Dot(axisBefore, axisAfter), 0.0f, 0.02f);
}

}  // namespace
}  // namespace zk::flighttest
