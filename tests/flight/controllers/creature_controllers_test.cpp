// The bird's and the eagle's input, case by case: which key, stick or drag, in which mode and
// state, reaches which operation of the creature's flight model; take-off, boost and the
// eagle's dive zoom and trails.
#include <vector>

#include "flight/controllers/bird_controller.h"
#include "flight/controllers/eagle_controller.h"
#include "tests/flight/controllers/controller_test_util.h"

namespace zk::flighttest {
namespace {

// Hands a creature controller one FlyerInput at a time and reads the outcome from the flight
// model, the animator, the sound, the trails and the camera arm. MakeCreature builds a flyer and
// leaves its parts in the fixture's pointers, which the next call overwrites, so a test with two
// creatures copies `model` in between. Begin comes after the wiring and before the first Step or
// TakeOff, because its frame runs Start. The shared table goes through RunCases, which resets,
// prepares, steps once and checks; the other tests script their own frames.
class CreatureControllers : public ControllerTest {
protected:
    // Returns the controller and leaves its model, sound and animator in the fixture. The
    // controller's own references to the flight model and the audio source are not set here: it
    // takes them from its object in the first frame, so a call made before Begin would find them
    // unset.
    template <class C>
    C* MakeCreature(const char* name) {
        GameObject* g = Node(name);
        g->transform()->SetPosition(Vector3(0.0f, 50.0f, 0.0f));
        GameObject* body = Node("Body", g);
        // The arm has no parent and does not move with the creature. It is placed at the same
        // point by hand, or the follow step would start with a gap of 50 units to close.
        GameObject* arm = Node("SpringArm");
        arm->transform()->SetPosition(Vector3(0.0f, 50.0f, 0.0f));
        Camera* cam = FollowCamera(arm);
        model = g->AddComponent<CreatureFlyingSystem>();
        model->rootTransform = g->transform();
        model->meshRootTransform = body->transform();
        model->cameraTransform = cam->transform();
        model->enabledFlyingLogic = false;  // the tests look at the calls, not at flight
        sound = g->AddComponent<AudioSource>();
        // With playOnAwake off the sound starts by a call alone, which is what lets a test read
        // isPlaying as proof of a take-off.
        sound->playOnAwake = false;
        sound->clip = AudioClips::Get("jet");
        animator = g->AddComponent<Animator>();
        C* c = g->AddComponent<C>();
        c->springArmTransform = arm->transform();
        c->characterCamera = cam;
        c->animator = animator;
        // The bird has no meshRootTransform field. In a template, if constexpr drops the
        // assignment for it, where a plain if would not compile.
        if constexpr (std::is_same_v<C, EagleController>) c->meshRootTransform = body->transform();
        return c;
    }

    // These point at the creature made last, not at one particular creature.
    CreatureFlyingSystem* model = nullptr;
    AudioSource* sound = nullptr;
    Animator* animator = nullptr;
};

// What one frame of input does to a creature.
struct CreatureCase {
    const char* name;
    bool touch;
    // Runs after the reset and before the step, so it can set up the flags that the input is meant
    // to change.
    std::function<void(CreatureFlyingSystem&)> state;
    std::function<void(FlyerInput&)> input;
    bool stick;  // a joystick assigned (touch mode)
    // Written to the shared stick even when `stick` is false; the controller then has no joystick
    // to read it from.
    float stickY;
    std::function<void(const CreatureFlyingSystem&, const CreatureController&)> expect;
};

// A row that expects a flag to be cleared sets it in `state` first: the reset leaves the flags
// false, and the check would otherwise pass without any input. The controller's takeOff is not
// part of the reset and stays true from the first row on, so a row that needs it false cannot
// count on a fresh value.
const CreatureCase kCommonCases[] = {
    {"Space let go on the ground takes off", false, [](CreatureFlyingSystem&) {},
     [](FlyerInput& in) { in.Release(KeyCode::Space); }, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController& c) {
         // The model's inAir and the controller's takeOff are separate flags, and a take-off has
         // to set both.
         EXPECT_TRUE(m.inAir);
         EXPECT_TRUE(c.takeOff);
     }},
    {"W held flies on out of a slow-down", false, [](CreatureFlyingSystem& m) { m.slowingDown = true; },
     [](FlyerInput& in) { in.Hold(KeyCode::W); }, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_FALSE(m.slowingDown); }},
    {"W wins over S", false, [](CreatureFlyingSystem& m) { m.slowingDown = true; },
     [](FlyerInput& in) { in.Hold(KeyCode::W).Hold(KeyCode::S); }, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_FALSE(m.slowingDown); }},
    {"S held slows down and ends a boost", false, [](CreatureFlyingSystem& m) { m.boosting = true; },
     [](FlyerInput& in) { in.Hold(KeyCode::S); }, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) {
         // Slowing down and boosting exclude each other here: the row starts with a boost, and the
         // same S input has to end it.
         EXPECT_TRUE(m.slowingDown);
         EXPECT_FALSE(m.boosting);
     }},
    {"S let go stops slowing down", false, [](CreatureFlyingSystem& m) { m.slowingDown = true; },
     [](FlyerInput& in) { in.Release(KeyCode::S); }, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_FALSE(m.slowingDown); }},
    {"nothing held keeps a slow-down", false, [](CreatureFlyingSystem& m) { m.slowingDown = true; },
     [](FlyerInput&) {}, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_TRUE(m.slowingDown); }},
    {"right Shift let go boosts", false, [](CreatureFlyingSystem&) {},
     [](FlyerInput& in) { in.Release(KeyCode::RightShift); }, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController& c) {
         // The controller keeps a boosting flag of its own beside the model's, which is why
         // RunCases clears both.
         EXPECT_TRUE(m.boosting);
         EXPECT_TRUE(c.boosting);
     }},
    {"Shift held does not boost", false, [](CreatureFlyingSystem&) {},
     [](FlyerInput& in) { in.Hold(KeyCode::LeftShift); }, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_FALSE(m.boosting); }},
    {"keys do nothing in touch mode", true, [](CreatureFlyingSystem&) {},
     [](FlyerInput& in) { in.Release(KeyCode::Space).Hold(KeyCode::S); }, true, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) {
         // With keys active, these two inputs would take off and slow down, so two false flags
         // show that the mode switched them off. The stick at 0 is far from the -0.85 that slows a
         // creature.
         EXPECT_FALSE(m.inAir);
         EXPECT_FALSE(m.slowingDown);
     }},
    {"stick pushed up flies on", true, [](CreatureFlyingSystem& m) { m.slowingDown = true; }, [](FlyerInput&) {},
     true, 0.02f, [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_FALSE(m.slowingDown); }},
    {"stick pulled past -0.85 slows down", true, [](CreatureFlyingSystem&) {}, [](FlyerInput&) {}, true, -0.9f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_TRUE(m.slowingDown); }},
    {"stick at exactly -0.85 neither slows nor stops", true, [](CreatureFlyingSystem& m) { m.slowingDown = true; },
     [](FlyerInput&) {}, true, -0.85f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_TRUE(m.slowingDown); }},
    {"stick pulled a little stops slowing down", true, [](CreatureFlyingSystem& m) { m.slowingDown = true; },
     [](FlyerInput&) {}, true, -0.5f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_FALSE(m.slowingDown); }},
    {"no stick in touch mode: no speed input", true, [](CreatureFlyingSystem& m) { m.slowingDown = true; },
     [](FlyerInput&) {}, false, 0.0f,
     [](const CreatureFlyingSystem& m, const CreatureController&) { EXPECT_TRUE(m.slowingDown); }},
};

// Runs one row on one creature; `model` must be the model that `c` flies. The order matters: the
// reset comes before `state`, or it would wipe what the row prepared, and the mode and stick are
// in place before Step reads them.
template <class C>
void RunCases(CreatureControllers& t, C* c, CreatureFlyingSystem*& model, Joystick* stick,
              const CreatureCase& k) {
    SCOPED_TRACE(k.name);
    // Rows share the same creature, so a flag left by one row would otherwise decide the next.
    model->inAir = false;
    model->slowingDown = false;
    model->boosting = false;
    c->boosting = false;
    k.state(*model);
    c->mobileInputControl = k.touch;
    c->joystick = k.stick ? stick : nullptr;
    // Both creatures use one stick, so its Y is rewritten for each run. X stays at 0, which leaves
    // the speed input as the only thing the stick can give.
    if (stick) stick->inputAxisY = k.stickY;
    FlyerInput in = Frame();
    k.input(in);
    // Step is called directly and no world frame runs before the checks, so what they see comes
    // from this one input.
    c->Step(in);
    k.expect(*model, *c);
    (void)t;
}

TEST_F(CreatureControllers, BothCreaturesMapTheirInputAlike) {
    auto* bird = MakeCreature<BirdController>("Bird");
    // The next MakeCreature call overwrites `model`, so the bird's is kept here.
    CreatureFlyingSystem* birdModel = model;
    auto* eagle = MakeCreature<EagleController>("Eagle");
    CreatureFlyingSystem* eagleModel = model;
    Joystick* stick = Stick(false, 0.0f, 0.0f);
    // One call is enough for both creatures, as long as both exist before it.
    Begin();
    for (const CreatureCase& k : kCommonCases) {
        RunCases(*this, bird, birdModel, stick, k);
        RunCases(*this, eagle, eagleModel, stick, k);
    }
}

TEST_F(CreatureControllers, TakeOffSetsTheFlagsAndSoundOnceOnly) {
    auto* bird = MakeCreature<BirdController>("Bird");
    Begin();
    bird->TakeOff();
    EXPECT_TRUE(bird->takeOff);
    EXPECT_TRUE(animator->GetBool("IdleToFly"));
    EXPECT_FALSE(animator->GetBool("FlyToIdle"));
    EXPECT_FALSE(animator->GetBool("GlideToIdle"));
    EXPECT_TRUE(sound->isPlaying());
    // The sound and the flag are undone by hand while the model stays in the air. A repeated
    // take-off would show as a playing sound or a true IdleToFly.
    sound->Stop();
    animator->SetBool("IdleToFly", false);
    bird->TakeOff();  // already in the air: no second take-off, no sound
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(animator->GetBool("IdleToFly"));
}

TEST_F(CreatureControllers, TheBirdsGlideFlagsFollowTheDiveOnlyWhenItCanDive) {
    auto* bird = MakeCreature<BirdController>("Bird");
    Begin();
    // Set on the model directly: the controller only follows the dive, and the two glide flags
    // have to swap together.
    model->diving = true;
    bird->Step(Frame());
    EXPECT_TRUE(animator->GetBool("FlyToGlide"));
    EXPECT_FALSE(animator->GetBool("GlideToFly"));
    model->diving = false;
    bird->Step(Frame());
    EXPECT_TRUE(animator->GetBool("GlideToFly"));
    EXPECT_FALSE(animator->GetBool("FlyToGlide"));
    // The flags still stand at GlideToFly from the step before. If canDive were ignored, this dive
    // would swap them, so the third step depends on the second.
    model->canDive = false;
    model->diving = true;
    bird->Step(Frame());
    EXPECT_TRUE(animator->GetBool("GlideToFly"));  // untouched
}

TEST_F(CreatureControllers, TouchModeWithoutAStickSkipsTheAnimationStepButTurnsTheCamera) {
    auto* bird = MakeCreature<BirdController>("Bird");
    Begin();
    bird->mobileInputControl = true;
    bird->screenCenterX = 640.0f;
    // A dive makes the animation step set FlyToGlide, as in the test above. That the parameter
    // does not even exist afterwards shows the step was skipped, not that it wrote false.
    model->diving = true;
    FlyerInput in = Frame();
    in.pointerHeld = true;
    in.pointerPosition = Vector2(900.0f, 300.0f);
    in.mouseX = 1.0f;
    bird->Step(in);
    EXPECT_FALSE(animator->HasParameter("FlyToGlide"));
    EXPECT_NEAR(bird->targetSpringArmRotationY, 5.0f, 1e-3f);  // 1 x 300 x 1/60
    // The arm reaches the target angle in the same frame; this turn is not smoothed.
    EXPECT_NEAR(bird->springArmTransform->eulerAngles().y, 5.0f, 1e-3f);
}

// The touch drag hands the bird a yaw scaled by the camera speed and the eagle the raw axis:
// a small drag steers the bird and is too small for the eagle's model.
TEST_F(CreatureControllers, TheTouchDragSteersTheBirdScaledAndTheEagleRaw) {
    auto* bird = MakeCreature<BirdController>("Bird");
    CreatureFlyingSystem* birdModel = model;
    auto* eagle = MakeCreature<EagleController>("Eagle");
    CreatureFlyingSystem* eagleModel = model;
    Begin();
    for (CreatureController* c : std::vector<CreatureController*>{bird, eagle}) {
        c->mobileInputControl = true;
        c->screenCenterX = 640.0f;
    }
    birdModel->relativeRotationY = eagleModel->relativeRotationY = 7.0f;  // a yaw input resets it
    FlyerInput in = Frame();
    in.pointerHeld = true;
    in.pointerPosition = Vector2(900.0f, 300.0f);
    in.mouseX = 0.02f;  // bird: 0.02 x 300 / 60 = 0.1
    bird->Step(in);
    eagle->Step(in);
    // The same drag reaches the bird's model as 0.1 and the eagle's as 0.02. The first counts as a
    // yaw and resets the 7, the second is ignored.
    EXPECT_EQ(birdModel->relativeRotationY, 0.0f);
    EXPECT_EQ(eagleModel->relativeRotationY, 7.0f);
    // The left half of the screen neither turns the camera nor the creature.
    birdModel->relativeRotationY = 7.0f;
    // The arm has already turned a little from the first drag, so the check compares with this
    // angle and not with 0.
    Vector3 before = bird->springArmTransform->eulerAngles();
    in.pointerPosition = Vector2(100.0f, 300.0f);
    // Fifty times the earlier drag, worth 5 degrees on the right half. The arm stays still because
    // of the side, not because the drag is small.
    in.mouseX = 1.0f;
    bird->Step(in);
    EXPECT_EQ(birdModel->relativeRotationY, 7.0f);
    EXPECT_NEAR(bird->springArmTransform->eulerAngles().y, before.y, 1e-3f);
}

TEST_F(CreatureControllers, ThePCCameraTurnsByTheMouseAndPullsTheArmAfterTheCreature) {
    auto* bird = MakeCreature<BirdController>("Bird");
    Begin();
    // The arm starts 40 units behind so that the pull can be measured: one frame takes z from -40
    // to about -0.167.
    bird->springArmTransform->SetPosition(Vector3(0.0f, 50.0f, -40.0f));
    FlyerInput in = Frame();
    in.mouseX = 2.0f;
    in.mouseY = -1.0f;
    bird->Step(in);
    Vector3 e = bird->springArmTransform->eulerAngles();
    EXPECT_NEAR(e.y, 10.0f, 1e-3f);  // 2 x 300 / 60
    // The vertical axis is subtracted: -1 x 300 / 60 is -5, and 0 - (-5) gives 5.
    EXPECT_NEAR(e.x, 5.0f, 1e-3f);   // mouse down lowers the view
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // The arm keeps 0.25 / 60 of its offset from the creature.
    EXPECT_NEAR(bird->springArmTransform->position().z, -40.0f * 0.25f / 60.0f, 1e-3f);
}

TEST_F(CreatureControllers, TheEaglesSpaceTakesOffOnTheGroundAndDropsInTheAir) {
    auto* eagle = MakeCreature<EagleController>("Eagle");
    GameObject* weight = Node("Weight");
    auto* body = weight->AddComponent<Rigidbody>();
    Begin();
    eagle->Step(Frame().Release(KeyCode::Space));
    EXPECT_TRUE(model->inAir);
    // In the air with nothing carried, Space does nothing.
    eagle->Step(Frame().Release(KeyCode::Space));
    EXPECT_TRUE(model->inAir);
    EXPECT_FALSE(eagle->isGrabbing);
    // Carrying, Space drops the weight.
    Collision touch;
    // A contact made by hand, without physics. The eagle needs both parts: it parents the object
    // and switches the body.
    touch.gameObject = weight;
    touch.rigidbody = body;
    // A known start: taking up the weight brings the value to 4, and dropping it must bring back
    // exactly 1.
    model->currentCarryingWeight = 1.0f;
    eagle->OnCollisionEnter(touch);
    ASSERT_TRUE(eagle->isGrabbing);
    EXPECT_FLOAT_EQ(model->currentCarryingWeight, 4.0f);
    eagle->Step(Frame().Release(KeyCode::Space));
    EXPECT_FALSE(eagle->isGrabbing);
    EXPECT_FLOAT_EQ(model->currentCarryingWeight, 1.0f);
    EXPECT_EQ(weight->transform()->parent(), nullptr);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(body->isKinematic);
    // The transform reference is cleared but the body reference is not, so the latter does not
    // tell whether something is carried.
    EXPECT_EQ(eagle->targetGrabObjectTransform.get(), nullptr);
    EXPECT_EQ(eagle->targetGrabObjectRigidbody.get(), body);  // the body reference stays
    eagle->Drop();  // nothing carried: nothing changes
    EXPECT_FLOAT_EQ(model->currentCarryingWeight, 1.0f);
}

TEST_F(CreatureControllers, TheEaglesDiveZoomsOutShowsTrailsAndHidesThemTwoSecondsAfter) {
    auto* eagle = MakeCreature<EagleController>("Eagle");
    auto* left = Node("LeftTrail")->AddComponent<TrailRenderer>();
    auto* right = Node("RightTrail")->AddComponent<TrailRenderer>();
    // Hidden beforehand, so that only the dive can make them show.
    left->SetEnabled(false);
    right->SetEnabled(false);
    eagle->leftWingTrailRenderer = left;
    eagle->rightWingTrailRenderer = right;
    Begin();
    // MakeCreature sets the camera but not this transform; the first frame derives it, and the
    // zoom moves it.
    ASSERT_EQ(eagle->characterCameraTransform.get(), eagle->characterCamera->transform());
    model->diving = true;
    // One step shows the trails, sets the glide flag and moves the camera from z -12 to -12.0475.
    eagle->Step(Frame());
    EXPECT_TRUE(left->isShown());
    EXPECT_TRUE(right->isShown());
    EXPECT_TRUE(animator->GetBool("FlyToGlide"));
    // (0, 3, -12) eased toward (0, 3, -15) by 0.95 / 60 of the way.
    EXPECT_NEAR(eagle->characterCameraTransform->localPosition().z, -12.0f - 3.0f * 0.95f / 60.0f, 1e-4f);
    model->diving = false;
    eagle->Step(Frame());
    // The end of the dive only marks the trails for hiding; they stay visible until the delay is
    // over.
    EXPECT_TRUE(eagle->hideWingTrails);
    EXPECT_TRUE(animator->GetBool("GlideToFly"));
    // The two waits bracket the delay: still shown after 1.9 s, hidden after 2.1 s.
    world.Seconds(1.9);
    EXPECT_TRUE(left->isShown());
    world.Seconds(0.2);
    EXPECT_FALSE(left->isShown());
    EXPECT_FALSE(right->isShown());
}

}  // namespace
}  // namespace zk::flighttest
