// The helicopter's, drone's, flying car's and jet suit's input, case by case (key, drag or stick,
// mode, grounded or flying -> flight-model call and rigid-body state), the drag's accumulated
// direction, the shared touch camera and the rotors.
#include "flight/controllers/drone_controller.h"
#include "flight/controllers/flying_car_controller.h"
#include "flight/controllers/helicopter_controller.h"
#include "flight/controllers/humanoid_aircraft_controller.h"
#include "tests/flight/controllers/controller_test_util.h"

namespace zk::flighttest {
namespace {

using namespace RigidbodyConstraints;

// Drives the helicopter, drone, flying car and jet suit controllers with input frames made by hand
// and checks what each step leaves in the flight model, the controller and the rigid body. A maker
// builds the flyer, Begin runs the first world frame so that the controller is started, and the
// tests then call Step or a button operation directly. The makers leave the parts they build in
// shared fixture pointers. Tables of cases reuse one flyer and reset its state before each case,
// while the other tests follow a sequence in which each step builds on the last.
class HoverControllers : public ControllerTest {
protected:
    // Builds a helicopter or a drone, which share a flight model type and the same controller
    // fields. Each call overwrites body and heli, so a test that makes two craft must copy the
    // pointers in between. The controller's link to its flight model is not set here; it is there
    // after Begin.
    template <class C>
    C* MakeRotorcraft(const char* name) {
        GameObject* g = Node(name);
        GameObject* roll = Node("Roll", g);
        GameObject* mesh = Node("Mesh", roll);
        GameObject* arm = Node("SpringArm", g);
        GameObject* reference = Node("Reference", arm);
        body = g->AddComponent<Rigidbody>();
        // The model and controller sit on the same object as the body, while the nodes the model
        // moves are nested: the mesh under the roll node, and the reference node under the spring
        // arm.
        heli = g->AddComponent<HelicopterFlyingSystem>();
        heli->rootTransform = g->transform();
        heli->springArmTransform = arm->transform();
        heli->springArmLocalReferenceTransform = reference->transform();
        heli->rollRootTransform = roll->transform();
        heli->meshRootTransform = mesh->transform();
        // The tests set speeds and flags in the model by hand and read back what the controller's
        // calls leave there, so the model's own flying logic is kept off.
        heli->enabledFlyingLogic = false;
        auto* c = g->AddComponent<C>();
        c->springArmTransform = arm->transform();
        c->rootRigidbody = body;
        c->characterCamera = FollowCamera(arm);
        return c;
    }
    // Same pattern as the rotorcraft, but the car's model gets no nodes of its own. The spring arm
    // is wired to the controller alone.
    FlyingCarController* MakeFlyingCar() {
        GameObject* g = Node("FlyingCar");
        body = g->AddComponent<Rigidbody>();
        car = g->AddComponent<FlyingVehicleFlyingSystem>();
        car->enabledFlyingLogic = false;
        auto* c = g->AddComponent<FlyingCarController>();
        GameObject* arm = Node("SpringArm", g);
        c->springArmTransform = arm->transform();
        c->rootRigidbody = body;
        c->characterCamera = FollowCamera(arm);
        return c;
    }
    // Builds the suit with a jet pack on a child object, so that the tests can tell from the
    // particle system whether a boost was fired.
    HumanoidAircraftController* MakeJetSuit() {
        GameObject* g = Node("JetSuit");
        body = g->AddComponent<Rigidbody>();
        suit = g->AddComponent<HumanoidAircraftFlyingSystem>();
        suit->enabledFlyingLogic = false;
        auto* c = g->AddComponent<HumanoidAircraftController>();
        GameObject* arm = Node("SpringArm", g);
        c->springArmTransform = arm->transform();
        c->rootRigidbody = body;
        c->characterCamera = FollowCamera(arm);
        jet = Node("JetPack", g)->AddComponent<ParticleSystem>();
        // The jet pack must be silent at the start: with both lines, isPlaying can only become
        // true through the controller.
        jet->playOnAwake = false;
        jet->Stop();
        c->jetPackParticleSystem = jet;
        return c;
    }

    // The two states a controller puts the body in. Held means no gravity and every axis frozen,
    // as when flying or hovering.
    static bool Held(const Rigidbody& b) { return !b.useGravity && b.constraints == FreezeAll; }
    // Free means that gravity acts and the body may move and turn about Y, but cannot tip over on
    // X or Z. The constraints are compared exactly, so one extra frozen axis fails.
    static bool Free(const Rigidbody& b) {
        return b.useGravity && b.constraints == (FreezeRotationX | FreezeRotationZ);
    }

    // These point to the parts of the flyer made last; those that a test's maker does not set stay
    // null.
    Rigidbody* body = nullptr;
    HelicopterFlyingSystem* heli = nullptr;
    FlyingVehicleFlyingSystem* car = nullptr;
    HumanoidAircraftFlyingSystem* suit = nullptr;
    ParticleSystem* jet = nullptr;
};

// One frame of input for a rotorcraft and the checks that follow it. The checks take the controls
// as RotorcraftControls, the base of both controllers, so that one table serves the helicopter and
// the drone.
struct RotorCase {
    const char* name;
    // The state before the frame. It is written to the model's inAir and to the controller's
    // takeOff, so the two agree when the step begins.
    bool inAir;
    std::function<void(FlyerInput&)> input;
    std::function<void(const HelicopterFlyingSystem&, const RotorcraftControls&, const Rigidbody&)> expect;
};

// Held keys act while they are down, whereas Space and Shift act in the frame they are let go.
// Space is a toggle, so the same input appears twice with opposite inAir values and opposite
// results.
const RotorCase kRotorCases[] = {
    {"A on the ground lifts off and turns left in the same frame", false,
     [](FlyerInput& in) { in.Hold(KeyCode::A); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls& c, const Rigidbody& b) {
         // One step has to do both: lift off, which holds the body that the runner had set free,
         // and apply the turn. A negative Y rotation is a left turn.
         EXPECT_TRUE(m.inAir);
         EXPECT_TRUE(c.takeOff);
         EXPECT_TRUE(!b.useGravity && b.constraints == FreezeAll);
         EXPECT_LT(m.targetMeshLocalRotationY, 0.0f);
     }},
    {"D turns right", true, [](FlyerInput& in) { in.Hold(KeyCode::D); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls&, const Rigidbody&) {
         EXPECT_GT(m.targetMeshLocalRotationY, 0.0f);
     }},
    {"W climbs", false, [](FlyerInput& in) { in.Hold(KeyCode::W); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls&, const Rigidbody&) {
         EXPECT_TRUE(m.inAir);
         EXPECT_TRUE(m.verticalMoving);
         EXPECT_TRUE(m.ascending);
     }},
    {"S sinks", true, [](FlyerInput& in) { in.Hold(KeyCode::S); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls&, const Rigidbody&) {
         EXPECT_TRUE(m.verticalMoving);
         EXPECT_FALSE(m.ascending);
     }},
    {"W let go slows the climb", true, [](FlyerInput& in) { in.Release(KeyCode::W); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls&, const Rigidbody&) {
         // Letting go does not land or stop the craft outright; it hands over to the slowing-down
         // state.
         EXPECT_TRUE(m.verticalSlowingDown);
         EXPECT_FALSE(m.verticalMoving);
     }},
    {"Space on the ground takes off", false, [](FlyerInput& in) { in.Release(KeyCode::Space); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls& c, const Rigidbody& b) {
         EXPECT_TRUE(m.inAir);
         EXPECT_TRUE(c.takeOff);
         EXPECT_TRUE(!b.useGravity && b.constraints == FreezeAll);
     }},
    {"Space in the air lands", true, [](FlyerInput& in) { in.Release(KeyCode::Space); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls& c, const Rigidbody& b) {
         EXPECT_FALSE(m.inAir);
         EXPECT_FALSE(c.takeOff);
         EXPECT_TRUE(b.useGravity && b.constraints == (FreezeRotationX | FreezeRotationZ));
     }},
    {"Shift let go boosts", true, [](FlyerInput& in) { in.Release(KeyCode::LeftShift); },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls& c, const Rigidbody&) {
         EXPECT_TRUE(m.boosting);
         EXPECT_TRUE(c.boosting);
     }},
    {"the mouse button pressed flies the way the mouse moved, clamped", false,
     [](FlyerInput& in) {
         in.Press(KeyCode::Mouse0);
         in.mouseX = 5.0f;
         in.mouseY = -0.5f;
     },
     [](const HelicopterFlyingSystem& m, const RotorcraftControls& c, const Rigidbody&) {
         EXPECT_TRUE(c.draggingMouse);
         // The 5.0 moved in this frame counts as 1.0, while -0.5 is within the limit and passes
         // unchanged. The sum was zero before, so these are the first frame's shares alone.
         EXPECT_FLOAT_EQ(c.accumulatedDeltaMousePositionX, 1.0f);
         EXPECT_FLOAT_EQ(c.accumulatedDeltaMousePositionY, -0.5f);
         EXPECT_TRUE(m.horizontalMoving);
         // Starting a drag on the ground also takes off, just as the keys do.
         EXPECT_TRUE(m.inAir);
     }},
    {"nothing held changes nothing", false, [](FlyerInput&) {},
     [](const HelicopterFlyingSystem& m, const RotorcraftControls& c, const Rigidbody&) {
         EXPECT_FALSE(m.inAir);
         EXPECT_FALSE(c.takeOff);
         EXPECT_FALSE(m.verticalMoving);
     }},
};

// Plays every case on the same craft, with one Step per case. Begin must have run first, since
// Step works through the parts the controller takes at its start.
template <class C>
void RunRotorCases(C* c, HelicopterFlyingSystem* m, Rigidbody* b) {
    for (const RotorCase& k : kRotorCases) {
        SCOPED_TRACE(k.name);
        m->inAir = k.inAir;
        m->targetMeshLocalRotationY = 0.0f;
        // Each case would otherwise inherit the last one's result: the Shift case leaves boosting
        // set, and the turn cases leave a rotation whose sign the next check could misread. A new
        // case that checks another field needs that field reset here too.
        m->verticalMoving = m->ascending = m->verticalSlowingDown = m->horizontalMoving = m->boosting = false;
        c->takeOff = k.inAir;
        c->draggingMouse = false;
        c->accumulatedDeltaMousePositionX = c->accumulatedDeltaMousePositionY = 0.0f;
        // Gravity on with X and Z rotation frozen is the landed state, so a held body afterwards
        // must come from this step.
        b->useGravity = true;
        b->constraints = FreezeRotationX | FreezeRotationZ;
        FlyerInput in = Frame();
        k.input(in);
        c->Step(in);
        k.expect(*m, *c, *b);
    }
}

// Both controllers must pass the same table.
TEST_F(HoverControllers, HelicopterAndDroneMapTheirKeysAndMouseAlike) {
    auto* h = MakeRotorcraft<HelicopterController>("Helicopter");
    // Saved now, because making the drone points heli and body at the drone's parts.
    HelicopterFlyingSystem* hm = heli;
    Rigidbody* hb = body;
    auto* d = MakeRotorcraft<DroneController>("Drone");
    HelicopterFlyingSystem* dm = heli;
    Rigidbody* db = body;
    Begin();
    RunRotorCases(h, hm, hb);
    RunRotorCases(d, dm, db);
}

// Follows one drag through press, hold and release, then a second press, to show that nothing is
// carried over.
TEST_F(HoverControllers, TheDragGathersItsDirectionAndStartsAfreshAfterRelease) {
    auto* h = MakeRotorcraft<HelicopterController>("Helicopter");
    Begin();
    FlyerInput in = Frame().Press(KeyCode::Mouse0);
    in.mouseX = 0.5f;
    h->Step(in);
    Vector3 armBefore = h->springArmTransform->eulerAngles();
    FlyerInput hold = Frame().Hold(KeyCode::Mouse0);
    hold.mouseX = 0.5f;
    hold.mouseY = 0.25f;
    h->Step(hold);
    // The press frame gave 0.5 and the held frame another 0.5, which makes 1.0. The vertical sum
    // has only the held frame's 0.25.
    EXPECT_FLOAT_EQ(h->accumulatedDeltaMousePositionX, 1.0f);
    EXPECT_FLOAT_EQ(h->accumulatedDeltaMousePositionY, 0.25f);
    // The press itself came after the frame's look (0.5 x 300 / 60), and from then on the
    // camera stays still while the mouse flies the craft.
    EXPECT_NEAR(armBefore.y, 2.5f, 1e-3f);
    EXPECT_NEAR(h->springArmTransform->eulerAngles().y, armBefore.y, 1e-4f);
    // Release ends the drag and clears both sums, and the model is told to stop moving sideways or
    // ahead.
    h->Step(Frame().Release(KeyCode::Mouse0));
    EXPECT_FALSE(h->draggingMouse);
    EXPECT_EQ(h->accumulatedDeltaMousePositionX, 0.0f);
    EXPECT_EQ(h->accumulatedDeltaMousePositionY, 0.0f);
    EXPECT_FALSE(heli->horizontalMoving);
    FlyerInput again = Frame().Press(KeyCode::Mouse0);
    again.mouseY = 0.5f;
    h->Step(again);
    // Zero here shows that the first drag's 1.0 was dropped; only this frame's 0.5 on the other
    // axis counts.
    EXPECT_EQ(h->accumulatedDeltaMousePositionX, 0.0f);
    EXPECT_FLOAT_EQ(h->accumulatedDeltaMousePositionY, 0.5f);
    // Not dragging, the mouse looks around.
    h->Step(Frame().Release(KeyCode::Mouse0));
    FlyerInput look = Frame();
    look.mouseX = 1.0f;
    h->Step(look);
    // With the drag over, 1.0 of mouse movement turns the arm by 1.0 x 300 / 60 = 5 degrees from
    // where the first press left it.
    EXPECT_NEAR(h->springArmTransform->eulerAngles().y, armBefore.y + 5.0f, 1e-3f);
}

// The touch stick feeds the same sums as the mouse drag, adding its offset once per step.
TEST_F(HoverControllers, AStickHeldOffCentreGrowsTheDirectionAndLettingGoStopsIt) {
    auto* d = MakeRotorcraft<DroneController>("Drone");
    d->mobileInputControl = true;
    d->joystick = Stick(true, 0.5f, -0.25f);
    Begin();
    EXPECT_TRUE(d->takeOff);  // the drone reads as flown before it ever has
    // Three steps give 3 x 0.5 = 1.5 and 3 x -0.25 = -0.75. The total may pass 1.0, so a stick
    // held still keeps pushing the direction further.
    for (int i = 0; i < 3; ++i) d->Step(Frame());
    EXPECT_FLOAT_EQ(d->accumulatedDeltaMousePositionX, 1.5f);
    EXPECT_FLOAT_EQ(d->accumulatedDeltaMousePositionY, -0.75f);
    EXPECT_TRUE(heli->inAir);
    EXPECT_TRUE(heli->horizontalMoving);
    // The axis values stay at 0.5 and -0.25, so a controller that read them without looking at
    // isMoving would go on adding.
    stick_->isMoving = false;  // the knob springs back; its easing tail is not read
    d->Step(Frame());
    EXPECT_FALSE(d->draggingMouse);
    EXPECT_EQ(d->accumulatedDeltaMousePositionX, 0.0f);
    EXPECT_FALSE(heli->horizontalMoving);
}

// The buttons are called directly, without a Step, as the touch HUD's operations. The craft starts
// on the ground, so the first turn must also lift it off.
TEST_F(HoverControllers, HoldButtonsLiftOffFirstAndTheirReleaseSlowsTheClimb) {
    auto* h = MakeRotorcraft<HelicopterController>("Helicopter");
    Begin();
    h->MobileTurnRight();
    EXPECT_TRUE(heli->inAir);
    EXPECT_GT(heli->targetMeshLocalRotationY, 0.0f);
    h->Descend();
    EXPECT_TRUE(heli->verticalMoving);
    EXPECT_FALSE(heli->ascending);
    h->MobileStopAscendOrDescend();
    EXPECT_TRUE(heli->verticalSlowingDown);
    // The craft is in the air by now, so the toggle lands it and gives the body back to gravity.
    h->TakeOffOrLand();
    EXPECT_FALSE(heli->inAir);
    EXPECT_TRUE(Free(*body));
}

// Both frames move the pointer and a touch; only the side of screenCenterX on which the pointer
// lies differs.
TEST_F(HoverControllers, TheTouchCameraTurnsOnlyForTheRightHalfAndAddsEveryMovingTouch) {
    auto* h = MakeRotorcraft<HelicopterController>("Helicopter");
    h->mobileInputControl = true;
    Begin();
    // Set after Begin, so that 640 is what both steps use whatever the first frame put there.
    h->screenCenterX = 640.0f;
    FlyerInput left = Frame();
    left.pointerHeld = true;
    left.pointerPosition = Vector2(100.0f, 200.0f);
    left.mouseX = 1.0f;
    left.touches.push_back({Vector2(100.0f, 200.0f), Vector2(3.0f, 0.0f), true});
    h->Step(left);
    // The pointer at x = 100 is left of 640, so neither its movement nor the touch's turns the
    // arm.
    EXPECT_NEAR(h->springArmTransform->eulerAngles().y, 0.0f, 1e-4f);
    FlyerInput right = Frame();
    right.pointerHeld = true;
    right.pointerPosition = Vector2(900.0f, 200.0f);
    right.mouseX = 1.0f;                                                       // 5 degrees
    right.touches.push_back({Vector2(900.0f, 200.0f), Vector2(1.0f, 0.0f), true});   // 5 more
    // Its movement of 2.0 would add another 10 degrees if resting touches were counted, giving 20
    // in place of 10.
    right.touches.push_back({Vector2(1000.0f, 200.0f), Vector2(2.0f, 0.0f), false});  // resting
    h->Step(right);
    EXPECT_NEAR(h->springArmTransform->eulerAngles().y, 10.0f, 1e-3f);
}

// Pins the full-power speed of each craft's rotor over one short step.
TEST_F(HoverControllers, RotorsSpinAtTheirOwnRates) {
    auto* h = MakeRotorcraft<HelicopterController>("Helicopter");
    GameObject* top = Node("Top", h->gameObject());
    h->topRotorTransform = top->transform();
    auto* d = MakeRotorcraft<DroneController>("Drone");
    GameObject* r1 = Node("R1", d->gameObject());
    d->rotorTransform1 = r1->transform();
    // After both craft are built and their rotors assigned, so that one frame starts the two
    // controllers.
    Begin();
    // At full power, climbing as fast as they go.
    for (RotorcraftControls* c : {static_cast<RotorcraftControls*>(h), static_cast<RotorcraftControls*>(d)}) {
        HelicopterFlyingSystem* m = c->helicopterFlyingSystem.get();
        ASSERT_NE(m, nullptr);
        m->inAir = true;
        // Power is eased towards a level that depends on the flight. Top climbing speed makes that
        // level 1.0, so the power set below is not pulled down during the step.
        m->currentVerticalFlyingSpeed = m->maximumVerticalFlyingSpeed;
        c->rotorPower = 1.0f;
    }
    FlyerInput in = Frame();
    in.dt = 0.01f;
    h->Step(in);
    d->Step(in);
    // In 0.01 s the helicopter's rotor turns 12.8 degrees, or 1280 a second, and the drone's 10.8
    // degrees, or 1080 a second.
    EXPECT_NEAR(top->transform()->localEulerAngles().z, 12.8f, 1e-3f);
    EXPECT_NEAR(r1->transform()->localEulerAngles().z, 10.8f, 1e-3f);
}

// The rotors turn with the power: they spool up from rest to an idle on the ground, and further
// once the craft flies, faster the harder it climbs or the faster it goes.
struct SpoolCase {
    // Also used as the name of the helicopter built for the case.
    const char* name;
    bool inAir;
    float climbShare, aheadShare;  // of the top speeds
    bool boost;
    float power;                   // settled
};
// The settled figures fit 0.7 for hovering plus 0.3 times the share of top speed: half speed gives
// 0.7 + 0.15 = 0.85, and a full climb gives 1.0. Boosting at half speed reaches 1.0 as well.
const SpoolCase kSpools[] = {
    {"parked", false, 0.0f, 0.0f, false, RotorcraftControls::kRotorIdle},
    {"hovering", true, 0.0f, 0.0f, false, 0.7f},
    {"climbing hard", true, 1.0f, 0.0f, false, 1.0f},
    {"cruising at half speed", true, 0.0f, 0.5f, false, 0.85f},
    {"boosting at half speed", true, 0.0f, 0.5f, true, 1.0f},
};

// Builds a new helicopter for each case, because the check of the first step needs a rotor that
// starts from rest.
TEST_F(HoverControllers, RotorsTurnWithThePower) {
    for (const SpoolCase& c : kSpools) {
        SCOPED_TRACE(c.name);
        auto* h = MakeRotorcraft<HelicopterController>(c.name);
        GameObject* top = Node("Top", h->gameObject());
        h->topRotorTransform = top->transform();
        Begin();
        HelicopterFlyingSystem* m = h->helicopterFlyingSystem.get();
        ASSERT_NE(m, nullptr);
        m->inAir = c.inAir;
        // Written straight into the model. No world frame runs after this, so the speeds stay as
        // set through all the steps below.
        m->currentVerticalFlyingSpeed = c.climbShare * m->maximumVerticalFlyingSpeed;
        m->currentHorizontalFlyingSpeed = c.aheadShare * m->maximumHorizontalFlyingSpeed;
        h->boosting = c.boost;
        FlyerInput in = Frame();
        in.dt = 0.1f;
        h->Step(in);
        // One step of 0.1 s may add no more than the spool rate times 0.1, whichever level the
        // case is heading for.
        EXPECT_NEAR(h->rotorPower, RotorcraftControls::kRotorSpool * 0.1f, 1e-4f) << "spooling up, not jumping";
        // Two more seconds in steps of 0.1 s, enough for every case to settle at its level.
        for (int i = 0; i < 20; ++i) h->Step(in);
        EXPECT_NEAR(h->rotorPower, c.power, 1e-4f);
        // One more step turns the rotor by its share of the full rate.
        const float before = top->transform()->localEulerAngles().z;
        in.dt = 0.001f;
        h->Step(in);
        // The angle may wrap past 360 during the step. From 359.5 to 0.4 the difference is -359.1,
        // and adding 360 gives the true 0.9; fmod takes the 360 off again when there was no wrap.
        const float turned = std::fmod(top->transform()->localEulerAngles().z - before + 360.0f, 360.0f);
        EXPECT_NEAR(turned, HelicopterController::kRotorDegreesPerSecond * 0.001f * c.power, 0.02f);
    }
}

// Activation covers the sound, the camera and the listener on the camera's object, and Deactivate
// has to switch off all three.
TEST_F(HoverControllers, TheHelicopterSoundPlaysOnlyWhileActivated) {
    auto* h = MakeRotorcraft<HelicopterController>("Helicopter");
    // Added before Begin and not assigned to the controller, which takes it from its own object at
    // the start. With playOnAwake off, a playing sound must come from activation.
    auto* sound = h->gameObject()->AddComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = AudioClips::Get("engine");
    h->activated = true;
    Begin();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(h->characterCamera->enabled());
    h->Deactivate();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(h->characterCamera->enabled());
    EXPECT_FALSE(h->characterCamera->GetComponent<AudioListener>()->enabled());
}

// One frame for the flying car, by keys or by touch stick. Unlike a rotor case it sets no inAir,
// as the car is airborne from its start.
struct CarCase {
    const char* name;
    bool touch;
    bool movingBefore;  // already driving when the frame starts
    std::function<void(FlyerInput&)> input;
    bool stickMoving;
    float stickX, stickY;
    std::function<void(const FlyingVehicleFlyingSystem&)> expect;
};

// The cases cover signs as well as calls: forward is +1 and reverse -1, right is a positive Y
// rotation, and nose up a negative X rotation. The stick passes its own value as the direction, so
// 0.8 drives at 0.8.
const CarCase kCarCases[] = {
    {"W drives ahead", false, false, [](FlyerInput& in) { in.Hold(KeyCode::W); }, false, 0, 0,
     [](const FlyingVehicleFlyingSystem& m) {
         EXPECT_TRUE(m.isMovingForward);
         EXPECT_EQ(m.forwardDirection, 1.0f);
     }},
    {"S reverses", false, false, [](FlyerInput& in) { in.Hold(KeyCode::S); }, false, 0, 0,
     [](const FlyingVehicleFlyingSystem& m) { EXPECT_EQ(m.forwardDirection, -1.0f); }},
    {"S let go stops", false, true, [](FlyerInput& in) { in.Release(KeyCode::S); }, false, 0, 0,
     [](const FlyingVehicleFlyingSystem& m) { EXPECT_FALSE(m.isMovingForward); }},
    {"D turns right", false, false, [](FlyerInput& in) { in.Hold(KeyCode::D); }, false, 0, 0,
     [](const FlyingVehicleFlyingSystem& m) {
         EXPECT_TRUE(m.isTurning);
         EXPECT_GT(m.targetMeshLocalRotationY, 0.0f);
     }},
    {"Q points the nose up", false, false, [](FlyerInput& in) { in.Hold(KeyCode::Q); }, false, 0, 0,
     [](const FlyingVehicleFlyingSystem& m) {
         EXPECT_TRUE(m.isLookingUp);
         EXPECT_LT(m.targetMeshLocalRotationX, 0.0f);
     }},
    {"E let go ends the pitch input", false, false, [](FlyerInput& in) { in.Release(KeyCode::E); }, false, 0, 0,
     [](const FlyingVehicleFlyingSystem& m) { EXPECT_FALSE(m.isLookingUp); }},
    {"the moving stick drives and steers", true, false, [](FlyerInput&) {}, true, -0.5f, 0.8f,
     [](const FlyingVehicleFlyingSystem& m) {
         EXPECT_TRUE(m.isMovingForward);
         EXPECT_FLOAT_EQ(m.forwardDirection, 0.8f);
         EXPECT_LT(m.targetMeshLocalRotationY, 0.0f);
     }},
    {"a stick just under 0.1 both drives and stops", true, false, [](FlyerInput&) {}, true, 0.0f, 0.09f,
     [](const FlyingVehicleFlyingSystem& m) {
         // The stick is moving, so its 0.09 is first handed on as the direction; being under 0.1,
         // it then also triggers the stop. The stop clears the moving flag but leaves the
         // direction at 0.09.
         EXPECT_FALSE(m.isMovingForward);
         EXPECT_FLOAT_EQ(m.forwardDirection, 0.09f);
     }},
    {"a resting stick calls nothing", true, false, [](FlyerInput&) {}, false, 0.5f, 0.5f,
     [](const FlyingVehicleFlyingSystem& m) {
         // The axes read 0.5, yet isMoving is false, so they must not be used.
         EXPECT_FALSE(m.isMovingForward);
         EXPECT_FALSE(m.isTurning);
     }},
};

// One car runs all the cases, with the stick created before Begin and changed for each case.
TEST_F(HoverControllers, TheFlyingCarMapsKeysAndStick) {
    FlyingCarController* c = MakeFlyingCar();
    c->joystick = Stick(false, 0, 0);
    Begin();
    for (const CarCase& k : kCarCases) {
        SCOPED_TRACE(k.name);
        car->isMovingForward = car->isTurning = car->isLookingUp = false;
        car->forwardDirection = 0.0f;
        car->targetMeshLocalRotationX = car->targetMeshLocalRotationY = 0.0f;
        // Must come after the general reset above, which clears the same flag. The "S let go" case
        // needs it true, or the stop would have nothing to change.
        car->isMovingForward = k.movingBefore;
        c->mobileInputControl = k.touch;
        stick_->isMoving = k.stickMoving;
        stick_->inputAxisX = k.stickX;
        stick_->inputAxisY = k.stickY;
        FlyerInput in = Frame();
        k.input(in);
        c->Step(in);
        k.expect(*car);
    }
}

// Begin alone puts the car in the air, with the body held and both drags at 1000.
TEST_F(HoverControllers, TheFlyingCarStartsAirborneAndLandsFreeWithoutDrag) {
    FlyingCarController* c = MakeFlyingCar();
    Begin();
    EXPECT_TRUE(car->inAir);
    EXPECT_TRUE(c->takeOff);
    EXPECT_TRUE(Held(*body));
    EXPECT_EQ(body->drag, 1000.0f);
    EXPECT_EQ(body->angularDrag, 1000.0f);
    c->Step(Frame().Release(KeyCode::Space));
    EXPECT_FALSE(car->inAir);
    EXPECT_FALSE(c->takeOff);
    EXPECT_TRUE(Free(*body));
    // The drag has to go on landing, or gravity could hardly move the body.
    EXPECT_EQ(body->drag, 0.0f);
    c->MobilePointDown();
    EXPECT_GT(car->targetMeshLocalRotationX, 0.0f);
}

// One suit goes through the steps in order; the hover state left by each step is the starting
// point of the next.
TEST_F(HoverControllers, TheJetSuitsKeysStickAndHoverSwitch) {
    HumanoidAircraftController* c = MakeJetSuit();
    c->joystick = Stick(true, 0.5f, -1.0f);
    Begin();
    c->Step(Frame().Hold(KeyCode::W).Hold(KeyCode::A));
    // A gives x = -1 and W gives y = 1. The stick already reads (0.5, -1.0), so this also shows
    // that it is ignored outside touch mode.
    EXPECT_EQ(suit->flyingDirection, Vector2(-1.0f, 1.0f));
    // Cleared by hand so that the next result can only come from the next step.
    suit->flyingDirection = Vector2(0.0f);
    c->mobileInputControl = true;
    c->Step(Frame().Hold(KeyCode::W));  // keys are not read in touch mode; the stick is
    EXPECT_EQ(suit->flyingDirection, Vector2(0.5f, -1.0f));
    c->mobileInputControl = false;
    // C switches hover on: the body, with gravity, is held.
    c->Step(Frame().Release(KeyCode::C));
    EXPECT_TRUE(suit->hoverMode);
    EXPECT_TRUE(c->hoverMode);
    EXPECT_TRUE(Held(*body));
    // Space in hover mode fires nothing.
    c->Step(Frame().Hold(KeyCode::Space));
    // Hover mode was switched on just before, and the jet pack has not played yet, so a boost
    // would show here.
    EXPECT_FALSE(jet->isPlaying());
    // Hover off frees the body; Space then boosts upward and fires the jet pack.
    c->SwitchHoverModeOnOrOff();
    EXPECT_TRUE(Free(*body));
    c->Step(Frame().Hold(KeyCode::Space));
    EXPECT_TRUE(jet->isPlaying());
    // Hover on while the body already has no gravity leaves it as it is.
    body->useGravity = false;
    // Neither Held nor Free uses this value, so finding it unchanged proves that the switch did
    // not write the constraints.
    body->constraints = FreezeRotationY;
    c->SwitchHoverModeOnOrOff();
    EXPECT_EQ(body->constraints, FreezeRotationY);
}

// The climb button works without hover mode: it removes gravity and clears the fall of 5
// downwards, so that the old speed does not carry on against the climb.
TEST_F(HoverControllers, TheJetSuitsClimbButtonsTakeGravityAwayAndStopTheBody) {
    HumanoidAircraftController* c = MakeJetSuit();
    Begin();
    body->SetVelocity(Vector3(0.0f, -5.0f, 0.0f));
    c->Ascend();
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
    EXPECT_EQ(suit->flyingDirection.y, 1.0f);
    c->MobileTurnLeft();
    EXPECT_EQ(suit->flyingDirection.x, -1.0f);
}

}  // namespace
}  // namespace zk::flighttest
