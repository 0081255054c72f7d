/*
 * Checks how a stick-flown helicopter tilts, travels, climbs, turns and spends power. The first
 * tests work on a bare state and a rig: inputs write targets, flags and a travel direction into
 * the state, and a later Step turns them into speed, rotation and position. The run tests attach
 * the component to such a rig and let the world's frames do the stepping. Several tables share one
 * state between rows, so a row sets again whatever the previous Step may have changed.
 */
#include "flight/models/helicopter_flying_system.h"

#include <cmath>

#include "tests/flight/models/flight_fixture.h"

namespace zk::flighttest {
namespace {

class HelicopterTest : public FlightTest {
protected:
    HelicopterTest() : rig(CameraFlyer()) {}
    // The camera's heading and the body's heading (the roll node's yaw, held by the target).
    void Headings(float camera, float body) {
        // The body's yaw and its target get the same value, so a following Step has nothing to
        // ease and the heading stays as given.
        rig.springArm->SetLocalEulerAngles({0, camera, 0});
        rig.roll->SetLocalEulerAngles({0, body, 0});
        s.targetMeshLocalRotationY = body;
    }
    // Pitch sits on the mesh node, bank and yaw on the roll node. Signed lets a nose-up tilt
    // compare as a negative number, not as one near 360.
    float BodyPitch() const { return Signed(rig.mesh->localEulerAngles().x); }
    float BodyRoll() const { return Signed(rig.roll->localEulerAngles().z); }

    flight::CameraRelativeRig rig;
    HelicopterFlight s;
};

// No Step runs here: AddHorizontalInput alone sets the tilt targets and the direction. The
// direction follows the camera's yaw, while the sign of the pitch depends on the gap between
// camera and body: 80 degrees still gives +25 for forward, 90 gives -25. For camera 350 and body
// 20 the plain difference is 330, but the short way round is 30, so the nose still goes down.
TEST_F(HelicopterTest, TheStickTiltsTheBodyTowardTravelRelativeToTheCamera) {
    const float h = 0.70710678f;
    const struct {
        const char* name;
        float camera, body;
        Vector2 input;
        float pitchTarget, rollTarget;
        Vector3 direction;
    } cases[] = {
        {"forward, camera behind", 0, 0, {0, 1}, 25, 0, {0, 0, 1}},
        {"right, camera behind", 0, 0, {1, 0}, 0, -25, {1, 0, 0}},
        {"diagonal input is normalised", 0, 0, {1, 1}, 25 * h, -25 * h, {h, 0, h}},
        {"a half-pressed stick counts in full", 0, 0, {0, 0.3f}, 25, 0, {0, 0, 1}},
        {"camera facing the front", 180, 0, {0, 1}, -25, 0, {0, 0, -1}},
        {"camera square to the side flips too", 90, 0, {0, 1}, -25, 0, {1, 0, 0}},
        {"camera a little off behind", 80, 0, {0, 1}, 25, 0, {0.98480775f, 0, 0.17364818f}},
        {"across the seam the camera is still behind", 350, 20, {0, 1}, 25, 0, {-0.17364818f, 0, 0.98480775f}},
        {"no stick: no direction", 0, 0, {0, 0}, 0, 0, {0, 0, 0}},
        {"a trembling stick: no direction", 0, 0, {0.000005f, 0}, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Headings(c.camera, c.body);
        s.horizontalMoving = false;
        flight::AddHorizontalInput(s, rig, c.input);
        EXPECT_TRUE(s.horizontalMoving) << c.name;
        EXPECT_NEAR(s.targetMeshLocalRotationX, c.pitchTarget, 1e-4f) << c.name;
        EXPECT_NEAR(s.targetMeshLocalRotationZ, c.rollTarget, 1e-4f) << c.name;
        ExpectVec(s.flyingDirection, c.direction);
    }
}

TEST_F(HelicopterTest, TravelStaysLevelWhenTheCameraLooksDown) {
    rig.springArm->SetLocalEulerAngles({30, 0, 0});
    flight::AddHorizontalInput(s, rig, {0, 1});
    ExpectVec(s.flyingDirection, {0, 0, 1});
}

// A step of 0.1 s changes a driven speed by 2.5 and a released one by 2. On the way up the cap
// cuts 89 + 2.5 to 90, but on the way down 60.5 - 2.5 gives 58, below the cruise speed of 60. A
// released 90 drops straight to 60, with no run-down taken off in that frame.
TEST_F(HelicopterTest, HorizontalSpeedBoostsCruisesAndRunsDown) {
    const struct {
        const char* name;
        bool moving, boosting;
        float speed, expected;
    } cases[] = {
        {"boost speeds up", true, true, 60, 62.5f},
        {"boost stops at its cap", true, true, 89, 90},
        {"cruise above normal falls back", true, false, 90, 87.5f},
        {"its last frame may dip below cruise", true, false, 60.5f, 58},
        {"cruise speeds up", true, false, 50, 52.5f},
        {"let go at a boosted speed: cruise at once", false, true, 90, 60},
        {"let go: runs down", false, false, 30, 28},
        {"let go: stops", false, false, 1, 0},
    };
    for (const auto& c : cases) {
        s.horizontalMoving = c.moving;
        s.boosting = c.boosting;
        s.currentHorizontalFlyingSpeed = c.speed;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.currentHorizontalFlyingSpeed, c.expected, 1e-4f) << c.name;
    }
}

// The curve is read at the angle between body and travel divided by 180, so this one gives 1 -
// angle / 180: 45 degrees reads it at 0.25 and gets 0.75. Body 270 against travel along +x is 180
// degrees apart.
TEST_F(HelicopterTest, FlyingSidewaysCostsSpeedThroughTheTailRotorCurve) {
    s.speedTailRotorAngleRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0}});
    const struct {
        float body;
        Vector3 direction;
        float factor;
    } cases[] = {
        {0, {0, 0, 1}, 1},
        {90, {0, 0, 1}, 0.5f},
        {45, {0, 0, 1}, 0.75f},
        {180, {0, 0, 1}, 0},
        {270, {1, 0, 0}, 0},
        {90, {0, 0, 0}, 1},  // no direction measures no angle
    };
    for (const auto& c : cases) {
        rig.root->SetPosition(Vec3::zero);
        Headings(0, c.body);
        s.flyingDirection = c.direction;
        s.horizontalMoving = true;
        s.currentHorizontalFlyingSpeed = 60.0f;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.angleFactor, c.factor, 1e-4f) << c.body;
        EXPECT_NEAR(s.horizontalFlyingSpeed, 60.0f * c.factor, 1e-3f) << c.body;
        ExpectVec(rig.root->position(), c.direction * 6.0f * c.factor, 1e-3f);
    }
}

// Flying drains 0.1 a second while boosting and 0.25 otherwise: 100 - 0.1 - 0.25 = 99.65. The
// falling curve is read at the share of power used up, 1 - 99.65 / 800 or about 0.875, and turns
// that back into about 0.125, which is why the factor equals powerPercentage here.
TEST_F(HelicopterTest, PowerDrainsCrosswiseOnlyInTheAir) {
    s.speedRemainingPowerRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0}});
    flight::Step(s, rig, 10.0f);
    EXPECT_EQ(s.currentPower, 100.0f);  // parked on the ground: kept, even though the step ran
    EXPECT_EQ(s.powerFactor, 1.0f);
    flight::TakeOff(s);
    s.boosting = true;
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 99.9f, 1e-4f);
    s.boosting = false;
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 99.65f, 1e-4f);
    EXPECT_NEAR(s.powerPercentage, 99.65f / 800.0f, 1e-6f);
    EXPECT_NEAR(s.powerFactor, 99.65f / 800.0f, 1e-5f);
    flight::Land(s);
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 99.65f, 1e-4f);
    s.calculatePowerConsumption = false;
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(s.powerFactor, 1.0f);
}

// A 0.1 s step moves the climb rate by 2.5 toward its goal, 20 either way or 35 when boosting.
// Slowing down uses the same 2.5 but ends at zero, so 1 becomes 0 and not -1.5.
TEST_F(HelicopterTest, ClimbsAndSinksOnItsOwnInputAtTheBaseSpeed) {
    const struct {
        const char* name;
        float input;  // +1 climb, -1 sink, 0 slow down
        bool boosting;
        float speed, expected;
    } cases[] = {
        {"climbs", 1, false, 0, 2.5f},
        {"climb stops at normal", 1, false, 19, 20},
        {"boosted climb", 1, true, 20, 22.5f},
        {"boosted climb stops at its cap", 1, true, 34, 35},
        {"climb above normal falls back", 1, false, 30, 27.5f},
        {"sinks", -1, false, 0, -2.5f},
        {"sink stops at normal", -1, false, -19, -20},
        {"boosted sink stops at its cap", -1, true, -34, -35},
        {"sink below normal falls back", -1, false, -30, -27.5f},
        {"slows while climbing", 0, false, 10, 7.5f},
        {"slows to a halt, not past it", 0, false, 1, 0},
        {"slows while sinking", 0, false, -10, -7.5f},
        {"halted it stays halted", 0, false, 0, 0},
    };
    // The curve and inAir together bring in a power factor of 0.5; if the climb used it, the root
    // would rise by half the distance expected below.
    s.speedRemainingPowerRatioAnimationCurve = ResponseCurve::Constant(0.5f);
    s.inAir = true;
    for (const auto& c : cases) {
        rig.root->SetPosition(Vec3::zero);
        if (c.input != 0.0f)
            flight::AddVerticalInput(s, c.input);
        else
            flight::VerticalSlowDown(s);
        s.boosting = c.boosting;
        s.currentVerticalFlyingSpeed = c.speed;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.currentVerticalFlyingSpeed, c.expected, 1e-4f) << c.name;
        // No power or weight factor on the vertical motion.
        EXPECT_NEAR(rig.root->position().y, c.expected * 0.1f, 1e-5f) << c.name;
    }
}

// With neither the moving nor the slowing flag set, a rate of 15 for a whole second neither moves
// the root nor fades. The sign alone does not decide the direction, since a positive 0.005 is
// still taken as a sink.
TEST_F(HelicopterTest, WithoutAVerticalFlagTheClimbRateWaitsUnused) {
    s.currentVerticalFlyingSpeed = 15.0f;
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(s.currentVerticalFlyingSpeed, 15.0f);
    EXPECT_EQ(rig.root->position().y, 0.0f);
    flight::AddVerticalInput(s, 0.005f);  // too little to count as climbing: a sink
    EXPECT_TRUE(s.verticalMoving);
    EXPECT_FALSE(s.ascending);
    flight::AddVerticalInput(s, 0.5f);
    EXPECT_TRUE(s.ascending);
    flight::VerticalSlowDown(s);
    EXPECT_FALSE(s.verticalMoving);
    EXPECT_TRUE(s.verticalSlowingDown);
}

// Yaw input adds 60 degrees a second to the target, 6 per call here: two calls give 12 and thirty
// more give 192, with no wrap at 180. StopYawInput ends the horizontal movement instead of the
// turn.
TEST_F(HelicopterTest, YawTurnsTheBodyButNotTheTravel) {
    flight::AddHorizontalInput(s, rig, {0, 1});
    flight::AddYawInput(s, 1.0f, 0.1f);
    flight::AddYawInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, 12.0f);
    for (int i = 0; i < 30; ++i) flight::AddYawInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, 192.0f);  // no limit
    flight::StopYawInput(s);
    EXPECT_FALSE(s.horizontalMoving);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, 192.0f);  // the heading target stays
    s.targetMeshLocalRotationY = 12.0f;
    flight::Step(s, rig, 0.1f);
    EXPECT_NEAR(Signed(rig.roll->localEulerAngles().y), 2.4f, 0.02f);  // a fifth of the way
    ExpectVec(s.flyingDirection, {0, 0, 1});
}

// Inputs are still accepted while the logic is off, so the state holds a pitch target, a speed and
// a climb flag that Step must leave unused.
TEST_F(HelicopterTest, SwitchedOffNothingMoves) {
    s.enabledFlyingLogic = false;
    s.inAir = true;
    flight::AddHorizontalInput(s, rig, {0, 1});
    s.currentHorizontalFlyingSpeed = 60.0f;
    flight::AddVerticalInput(s, 1.0f);
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
    EXPECT_EQ(rig.mesh->localRotation(), IdentityRotation());
    EXPECT_EQ(s.currentPower, 100.0f);
}

class HelicopterRunTest : public HelicopterTest {
protected:
    HelicopterRunTest() {
        heli = rig.root->gameObject()->AddComponent<HelicopterFlyingSystem>();
        heli->rootTransform = rig.root;
        heli->springArmTransform = rig.springArm;
        heli->springArmLocalReferenceTransform = rig.springArmReference;
        heli->rollRootTransform = rig.roll;
        heli->meshRootTransform = rig.mesh;
        heli->TakeOff();
    }
    // Gives the stick anew before each frame, 60 frames to the second, rounded so that a product
    // just short of a whole number loses no frame. Nothing is released at the end: the helicopter
    // counts as driven until StopYawInput.
    void HoldStick(Vector2 input, float seconds, float yaw = 0.0f) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i) {
            heli->AddHorizontalInput(input);
            if (yaw != 0.0f) heli->AddYawInput(yaw);
            world.Frames(1);
        }
    }
    HelicopterFlyingSystem* heli = nullptr;
};

// Held forward the helicopter noses down into its travel at cruise speed; let go, it drifts on
// along the same line while it runs down at 20 per second, and slowly levels out.
TEST_F(HelicopterRunTest, TiltsIntoTravelAndLevelsOut) {
    // Cruise is reached after 60 / 25 = 2.4 s and about 72 of distance; the remaining 0.6 s adds
    // about 36, which passes the 100 checked below.
    HoldStick({0, 1}, 3.0f);
    EXPECT_NEAR(heli->currentHorizontalFlyingSpeed, 60.0f, 1e-4f);
    EXPECT_GT(BodyPitch(), 24.0f);
    EXPECT_NEAR(BodyRoll(), 0.0f, 1e-3f);
    const Vector3 released = rig.root->position();
    EXPECT_GT(released.z, 100.0f);
    heli->StopYawInput();
    world.Seconds(1.0);
    EXPECT_NEAR(heli->currentHorizontalFlyingSpeed, 40.0f, 0.1f);
    const float pitchAfterOne = BodyPitch();
    EXPECT_LT(pitchAfterOne, 24.0f);
    EXPECT_GT(pitchAfterOne, 15.0f);  // a quarter per second: slow
    world.Seconds(2.5);
    EXPECT_EQ(heli->currentHorizontalFlyingSpeed, 0.0f);
    const Vector3 stopped = rig.root->position();
    EXPECT_NEAR(stopped.x, 0.0f, 1e-3f);
    EXPECT_NEAR(stopped.z - released.z, 90.0f, 1.0f);  // 60 running down over 3 seconds
    // The tilt outlasts the motion: 12.5 s after the release, easing at a quarter per second
    // leaves about 1 of the 25 degrees, and the root must not creep meanwhile.
    world.Seconds(9.0);
    EXPECT_LT(BodyPitch(), 2.0f);
    EXPECT_EQ(rig.root->position(), stopped);
}

// Yawing while flying forward turns the body away from the travel; the tail-rotor curve then
// takes speed off, though the helicopter keeps flying the same way.
TEST_F(HelicopterRunTest, SlowsWhenFlyingSidewaysByItsCurve) {
    // Travel at right angles reads the middle key, 90 / 180 = 0.5, so the speed becomes 60 × 0.4 =
    // 24. The base speed stays at 60, because the curve scales the result and not the stored
    // value.
    heli->speedTailRotorAngleRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {0.5f, 0.4f}, {1, 0.2f}});
    HoldStick({0, 1}, 3.0f);
    EXPECT_NEAR(heli->horizontalFlyingSpeed, 60.0f, 1e-3f);
    HoldStick({0, 1}, 1.5f, 1.0f);  // 60 degrees a second of yaw target, to 90
    HoldStick({0, 1}, 3.0f);        // let the body come round
    // The height part is dropped, so the body's pitch does not enter the angle and just its
    // heading is compared with the travel.
    const Vector3 f = rig.mesh->forward();
    const float angle = AngleBetween(Vector3(f.x, 0, f.z), Vec3::forward);
    EXPECT_NEAR(angle, 90.0f, 1.0f);
    EXPECT_NEAR(heli->angleFactor, 0.4f, 0.01f);
    EXPECT_NEAR(heli->horizontalFlyingSpeed, 24.0f, 0.5f);
    EXPECT_NEAR(heli->currentHorizontalFlyingSpeed, 60.0f, 1e-3f);
    ExpectVec(heli->flyingDirection, {0, 0, 1});
}

}  // namespace
}  // namespace zk::flighttest
