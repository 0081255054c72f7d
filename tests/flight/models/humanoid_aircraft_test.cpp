/*
 * Checks a flyer whose stick inputs add up in the state until a Step uses them. That Step turns
 * the sum into a world direction through the camera, moves the root, sets tilt and heading targets
 * and empties the sum; the direction is kept, so a flyer without input coasts along it. Input
 * therefore has to be given again before a Step that is meant to be driven. The run tests do the
 * same through the component and the world's frames.
 */
#include "flight/models/humanoid_aircraft_flying_system.h"

#include <cmath>

#include "tests/flight/models/flight_fixture.h"

namespace zk::flighttest {
namespace {

class HumanoidTest : public FlightTest {
protected:
    HumanoidTest() : rig(CameraFlyer()) {}
    void Stick(Vector2 input) {
        flight::AddYawInput(s, input.x);
        flight::AddPitchInput(s, input.y);
    }

    flight::CameraRelativeRig rig;
    HumanoidAircraftFlight s;
};

// The sum (1, 2) is scaled to length 1, so three calls fly no faster than one: 30 × 0.1 = 3. In
// the table each row starts again at 20, which one driven step raises by 1.2, hence 21.2 × 0.1 =
// 2.12 for any stick length.
TEST_F(HumanoidTest, InputsAddUpWithinAFrameAndOnlyTheirDirectionCounts) {
    flight::AddPitchInput(s, 1.0f);
    flight::AddPitchInput(s, 1.0f);
    flight::AddYawInput(s, 1.0f);
    EXPECT_EQ(s.flyingDirection, Vector2(1, 2));
    s.currentFlyingSpeed = 30.0f;
    flight::Step(s, rig, 0.1f);
    EXPECT_EQ(s.flyingDirection, Vector2(0.0f));  // used up
    const Vector3 along = Vector3(1, 0, 2) / std::sqrt(5.0f);
    ExpectVec(s.backupFlyingDirection, along);
    ExpectVec(rig.root->position(), along * 3.0f);

    // Forward and right together fly as fast as either alone.
    const struct {
        Vector2 input;
    } cases[] = {{{0, 1}}, {{1, 0}}, {{1, 1}}, {{0.3f, 0.3f}}, {{-2, 0}}};
    for (const auto& c : cases) {
        rig.root->SetPosition(Vec3::zero);
        s.currentFlyingSpeed = 20.0f;
        Stick(c.input);
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(glm::length(rig.root->position()), 2.12f, 1e-4f);
    }
}

TEST_F(HumanoidTest, TheBodyBanksAndPitchesIntoTheStickAndTurnsToTheCamera) {
    const float h = 0.70710678f;
    const struct {
        const char* name;
        float camera;
        Vector2 input;
        bool freeze;
        float pitch, roll, heading;
    } cases[] = {
        {"forward, camera behind", 0, {0, 1}, false, 25, 0, 0},
        {"right", 0, {1, 0}, false, 0, -25, 0},
        {"diagonal", 0, {1, 1}, false, 25 * h, -25 * h, 0},
        {"camera facing the flyer flips the pitch", 180, {0, 1}, false, -25, 0, 180},
        {"frozen pitch", 0, {0, 1}, true, 0, 0, 0},
        {"the heading follows the camera", 40, {-1, 0}, false, 0, 25, 40},
    };
    for (const auto& c : cases) {
        // State and roll node start afresh for each row, because the pitch sign depends on the
        // camera's heading against the body's, and the previous Step has already begun to turn the
        // body.
        s = HumanoidAircraftFlight{};
        rig.roll->SetLocalRotation(IdentityRotation());
        rig.springArm->SetLocalEulerAngles({0, c.camera, 0});
        s.freezeMeshRotationX = c.freeze;
        Stick(c.input);
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.targetMeshLocalRotationX, c.pitch, 1e-3f) << c.name;
        EXPECT_NEAR(s.targetMeshLocalRotationZ, c.roll, 1e-3f) << c.name;
        EXPECT_NEAR(s.targetMeshLocalRotationY, c.heading, 1e-3f) << c.name;
    }
}

// The limit is tried on both sides: 0.01 is still nothing, 0.011 drives. In the second step the
// direction would be the same either way, so the speed has to tell the cases apart: 29.2 driven
// against 26 coasting.
TEST_F(HumanoidTest, TinyInputsCountAsNone) {
    s.currentFlyingSpeed = 30.0f;
    s.backupFlyingDirection = Vec3::right;
    Stick({0.005f, -0.01f});
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.currentFlyingSpeed, 28.0f);  // coasting
    ExpectVec(rig.root->position(), {2.8f, 0, 0});
    Stick({0.011f, 0});
    flight::Step(s, rig, 0.1f);
    ExpectVec(s.backupFlyingDirection, {1, 0, 0});
    EXPECT_NEAR(s.currentFlyingSpeed, 28.0f + 1.2f, 1e-4f);  // driven again
}

// Driven speed changes by 1.2 in 0.1 s and coasting takes off 2. Letting go at 45 gives 43, with
// no drop to cruise first, unlike the helicopter. Rows without input need no clearing, since the
// previous Step used the stick up.
TEST_F(HumanoidTest, SpeedCruisesBoostsAndCoasts) {
    const struct {
        const char* name;
        bool input, boosting;
        float speed, expected;
    } cases[] = {
        {"boost", true, true, 30, 31.2f},
        {"boost stops at its cap", true, true, 44.5f, 45},
        {"above cruise falls back", true, false, 45, 43.8f},
        {"its last frame may dip below cruise", true, false, 30.5f, 29.3f},
        {"cruise speeds up", true, false, 20, 21.2f},
        {"coasting keeps a boosted speed and slows", false, true, 45, 43},
        {"coasting stops", false, false, 1, 0},
    };
    for (const auto& c : cases) {
        s.boosting = c.boosting;
        s.currentFlyingSpeed = c.speed;
        if (c.input) Stick({0, 1});
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.currentFlyingSpeed, c.expected, 1e-4f) << c.name;
    }
}

// An empty charge reads the power curve at 1 and gives 0.5; the weight of 25 gives 0.75, so the
// reported speed is 30 × 0.375 = 11.25. Velocity and position keep the unscaled 30.
TEST_F(HumanoidTest, PowerAndWeightScaleOnlyTheReportedSpeed) {
    s.speedRemainingPowerRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.speedCarryingWeightRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.currentPower = 0.0f;
    s.currentCarryingWeight = 25.0f;
    s.inAir = true;
    s.currentFlyingSpeed = 30.0f;
    Stick({0, 1});
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, 30.0f * 0.5f * 0.75f);
    ExpectVec(s.flyingVelocity, {0, 0, 30});
    ExpectVec(rig.root->position(), {0, 0, 3});
}

// The drain needs no stick, just inAir: 0.1 for the boosted second and 0.25 for the plain one.
TEST_F(HumanoidTest, PowerDrainsCrosswiseOnlyInTheAir) {
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(s.currentPower, 100.0f);
    flight::TakeOff(s);
    s.boosting = true;
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 99.9f, 1e-4f);
    s.boosting = false;
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 99.65f, 1e-4f);
    flight::Land(s);
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 99.65f, 1e-4f);
}

TEST_F(HumanoidTest, OnlyHoverModeFliesAlongTheView) {
    rig.springArm->SetLocalEulerAngles({30, 0, 0});  // the camera looks down
    s.currentFlyingSpeed = 30.0f;
    Stick({0, 1});
    flight::Step(s, rig, 0.1f);
    ExpectVec(rig.root->position(), {0, 0, 3});
    // Hover mode keeps the downward part of the camera's forward, (0, -sin 30, cos 30), so the
    // path is as long as the level one, 3, but drops by 1.5.
    s.hoverMode = true;
    rig.root->SetPosition(Vec3::zero);
    Stick({0, 1});
    flight::Step(s, rig, 0.1f);
    ExpectVec(rig.root->position(), Vector3(0, -0.5f, 0.8660254f) * 3.0f);
}

TEST_F(HumanoidTest, SwitchedOffNothingMovesAndInputsWait) {
    s.enabledFlyingLogic = false;
    s.currentFlyingSpeed = 30.0f;
    Stick({0, 1});
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
    // A switched-off Step does not use up the stick sum as a running one would.
    EXPECT_EQ(s.flyingDirection, Vector2(0, 1));
}

class HumanoidRunTest : public HumanoidTest {
protected:
    HumanoidRunTest() {
        suit = rig.root->gameObject()->AddComponent<HumanoidAircraftFlyingSystem>();
        suit->rootTransform = rig.root;
        suit->springArmTransform = rig.springArm;
        suit->springArmLocalReferenceTransform = rig.springArmReference;
        suit->rollRootTransform = rig.roll;
        suit->meshRootTransform = rig.mesh;
        suit->TakeOff();
    }
    // Both axes are given before every frame, as the frame's step empties the sum; once the loop
    // ends the flyer coasts with no release call.
    void HoldStick(Vector2 input, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i) {
            suit->AddYawInput(input.x);
            suit->AddPitchInput(input.y);
            world.Frames(1);
        }
    }
    HumanoidAircraftFlyingSystem* suit = nullptr;
};

// With the camera tipped up, forward stick keeps the jet suit level in normal flight; in hover
// mode it climbs along the view.
TEST_F(HumanoidRunTest, ClimbsAlongTheViewOnlyInHoverMode) {
    rig.springArm->SetLocalEulerAngles({-20, 0, 0});
    // Reaching 30 at 12 a second takes 2.5 s, so the two hover seconds after this run at full
    // cruise and cover 2 × 30 = 60.
    HoldStick({0, 1}, 3.0f);
    EXPECT_NEAR(rig.root->position().y, 0.0f, 1e-4f);
    const Vector3 level = rig.root->position();
    EXPECT_GT(level.z, 40.0f);
    suit->hoverMode = true;
    HoldStick({0, 1}, 2.0f);
    const Vector3 climbed = rig.root->position() - level;
    EXPECT_NEAR(climbed.y / glm::length(climbed), std::sin(20.0f * kDeg2Rad), 1e-3f);
    EXPECT_NEAR(glm::length(climbed), 60.0f, 0.1f);  // at cruise all the way
}

// Let go at full boost, the flyer coasts on along its last direction, 20 per second slower each
// second, while body and bank ease back to level at half a per second.
TEST_F(HumanoidRunTest, LetGoItCoastsAlongItsLastDirectionAndLevelsOut) {
    suit->boosting = true;
    HoldStick({1, 1}, 4.0f);
    EXPECT_NEAR(suit->currentFlyingSpeed, 45.0f, 1e-4f);
    const float bank = Signed(rig.roll->localEulerAngles().z);
    EXPECT_LT(bank, -15.0f);
    const Vector3 released = rig.root->position();
    world.Seconds(1.0);
    EXPECT_NEAR(suit->currentFlyingSpeed, 25.0f, 0.1f);
    // Each frame takes away 0.5 / 60 of the bank that is left, so after 60 frames about 0.605 of
    // it remains.
    EXPECT_NEAR(Signed(rig.roll->localEulerAngles().z), bank * std::pow(1.0f - 0.5f / 60.0f, 60.0f), 0.5f);
    world.Seconds(2.0);
    EXPECT_EQ(suit->currentFlyingSpeed, 0.0f);
    const Vector3 moved = rig.root->position() - released;
    EXPECT_NEAR(moved.x, moved.z, 1e-3f);  // still along the diagonal
    // Running down from 45 at 20 a second takes 2.25 s, within the three seconds waited, at half
    // the starting speed on average: about 50.6.
    EXPECT_NEAR(glm::length(moved), 45.0f * 2.25f / 2.0f, 0.6f);
}

}  // namespace
}  // namespace zk::flighttest
