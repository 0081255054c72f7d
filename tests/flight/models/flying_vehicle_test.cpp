/*
 * Tests how the flying vehicle gains and loses speed, steers, banks, pitches and uses power. The
 * first group sets the state's fields or calls the input functions, then steps the rig by hand;
 * inputs move the target angles and a step eases the nodes toward them. The second group runs the
 * component in a world, where held keys mean one input call before each frame and a released turn
 * may wait before the bank levels.
 */
#include "flight/models/flying_vehicle_flying_system.h"

#include <cmath>

#include "tests/flight/models/flight_fixture.h"

namespace zk::flighttest {
namespace {

class FlyingVehicleTest : public FlightTest {
protected:
    FlyingVehicleTest() : rig(Flyer()) {}
    // Bank and heading are both read from the roll node; pitch belongs to the mesh node below it.
    float Bank() const { return Signed(rig.roll->localEulerAngles().z); }
    float Heading() const { return Signed(rig.roll->localEulerAngles().y); }

    flight::FlightRig rig;
    FlyingVehicleFlight s;
};

// Held input changes the speed by 10 a second and letting go sheds 25 a second toward zero.
// Coasting ends at zero without overshooting, so 1 becomes 0 and not -1.5. Falling back from a
// boost is not clamped: 60.5 loses a full 1 and lands on 59.5.
TEST_F(FlyingVehicleTest, DrivesLikeACarThroughTheAir) {
    const struct {
        const char* name;
        bool moving;
        float forward;
        bool boosting;
        float speed, expected;
    } cases[] = {
        {"pulls away", true, 1, false, 0, 1},
        {"stops at cruise", true, 1, false, 59.5f, 60},
        {"boosts", true, 1, true, 60, 61},
        {"boost stops at its cap", true, 1, true, 74.5f, 75},
        {"above cruise falls back", true, 1, false, 75, 74},
        {"its last frame may dip below cruise", true, 1, false, 60.5f, 59.5f},
        {"forward while reversing brakes", true, 1, false, -10, -9},
        {"reverses", true, -1, false, 0, -1},
        {"reverse stops at the reverse speed", true, -1, true, -29.5f, -30},
        {"back while going forward brakes", true, -1, false, 10, 9},
        {"a stick in its dead zone holds the speed", true, 0.005f, false, 20, 20},
        {"let go at a boosted speed: cruise at once", false, 1, false, 75, 60},
        {"let go: coasts down", false, 1, false, 30, 27.5f},
        {"let go: stops", false, 1, false, 1, 0},
        {"let go in reverse: coasts up", false, -1, false, -20, -17.5f},
        {"let go in reverse: stops", false, -1, false, -1, 0},
    };
    // No reset is needed, since each case sets all four fields that decide the speed. The root
    // drifts from case to case, but its position is not checked.
    for (const auto& c : cases) {
        s.isMovingForward = c.moving;
        s.forwardDirection = c.forward;
        s.boosting = c.boosting;
        s.currentFlyingSpeed = c.speed;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.currentFlyingSpeed, c.expected, 1e-4f) << c.name;
    }
}

// A full turn input moves the heading target by 30 degrees a second, 3 in this step, and sets a
// bank of 30 to the side of the turn. Reversing flips the heading but not the bank. A held stick
// at exactly 0 counts as not going ahead, so half right gives -1.5.
TEST_F(FlyingVehicleTest, SteeringReversesInReverseButNotWhileHovering) {
    const struct {
        const char* name;
        bool moving;
        float forward, value;
        float headingChange, bank;
    } cases[] = {
        {"right, driving ahead", true, 1, 1, 3, -30},
        {"right, reversing", true, -1, 1, -3, -30},
        {"right, hovering after reversing", false, -1, 1, 3, -30},
        {"left, driving ahead", true, 0.5f, -1, -3, 30},
        {"half right, stick centred but held", true, 0, 0.5f, -1.5f, -15},
    };
    for (const auto& c : cases) {
        s = FlyingVehicleFlight{};
        s.isMovingForward = c.moving;
        s.forwardDirection = c.forward;
        flight::AddYawInput(s, c.value, 0.1f);
        EXPECT_TRUE(s.isTurning) << c.name;
        EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, c.headingChange) << c.name;
        EXPECT_FLOAT_EQ(s.targetMeshLocalRotationZ, c.bank) << c.name;
    }
}

// The return value tells the caller whether to level the bank later. It is true only when the
// vehicle is neither moving nor pitching; until LateStopTurning runs, the turn flag and the bank
// target of -30 stay as they were.
TEST_F(FlyingVehicleTest, AReleasedTurnLevelsAtOnceUnlessTheVehicleHovers) {
    const struct {
        const char* name;
        bool moving, pitching, scheduled;
    } cases[] = {
        {"hovering", false, false, true},
        {"driving", true, false, false},
        {"pitching", false, true, false},
    };
    for (const auto& c : cases) {
        s = FlyingVehicleFlight{};
        flight::AddYawInput(s, 1.0f, 0.1f);
        s.isMovingForward = c.moving;
        s.isLookingUp = c.pitching;
        EXPECT_EQ(flight::StopTurning(s), c.scheduled) << c.name;
        EXPECT_EQ(s.isTurning, c.scheduled) << c.name;
        EXPECT_EQ(s.targetMeshLocalRotationZ, c.scheduled ? -30.0f : 0.0f) << c.name;
    }
    flight::LateStopTurning(s);
    EXPECT_FALSE(s.isTurning);
    EXPECT_EQ(s.targetMeshLocalRotationZ, 0.0f);
}

TEST_F(FlyingVehicleTest, TheBankEasesInWhileTurningAndOutAfter) {
    // A step length of zero sets the bank target while adding nothing to the heading, so only the
    // bank moves.
    flight::AddYawInput(s, 1.0f, 0.0f);
    flight::Step(s, rig, 0.1f);
    EXPECT_NEAR(Bank(), -6.0f, 0.1f);  // a fifth of the way to -30
    const float banked = Bank();
    flight::StopTurning(s);  // hovering: the bank stays for now
    flight::Step(s, rig, 0.1f);
    // More negative means further over: with the target still at -30, the bank keeps growing after
    // the release.
    EXPECT_LT(Bank(), banked);
    flight::LateStopTurning(s);
    const float before = Bank();
    flight::Step(s, rig, 0.1f);
    // Levelling is slower than banking in: 0.75 a second, or 7.5 percent of the bank in this step,
    // against 20 percent before.
    EXPECT_NEAR(Bank(), before * (1.0f - 0.075f), 0.05f);
}

// The pitch target loses half of itself per second, 20 × 0.95 = 19 in this step, and only while
// nothing is held. Movement counts as held even with the stick in its dead zone.
TEST_F(FlyingVehicleTest, LetGoThePitchTargetSettlesBackToLevel) {
    const struct {
        const char* name;
        bool moving, turning, pitching, remain;
        float after;
    } cases[] = {
        {"hovering with nothing held", false, false, false, true, 20 * (1 - 0.05f)},
        {"not asked to", false, false, false, false, 20},
        {"moving", true, false, false, true, 20},
        {"turning", false, true, false, true, 20},
        {"pitching", false, false, true, true, 20},
    };
    for (const auto& c : cases) {
        s = FlyingVehicleFlight{};
        s.targetMeshLocalRotationX = 20.0f;
        s.isMovingForward = c.moving;
        s.forwardDirection = 0.0f;  // held, but in its dead zone
        s.isTurning = c.turning;
        s.isLookingUp = c.pitching;
        s.remainPitchZeroWhenHovering = c.remain;
        flight::Step(s, rig, 0.1f);
        EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, c.after) << c.name;
    }
    s = FlyingVehicleFlight{};
    s.targetMeshLocalRotationX = 20.0f;
    Fly(s, rig, 2.0f);
    // Over two seconds of short frames the repeated loss of 0.5 / 60 comes close to exp(-1),
    // leaving about 7.3 of 20.
    EXPECT_NEAR(s.targetMeshLocalRotationX, 20.0f * std::exp(-1.0f), 0.05f);
}

TEST_F(FlyingVehicleTest, PitchTiltsTheNoseSoTravelClimbsOrSinks) {
    flight::AddPitchInput(s, 1.0f, 0.1f);
    EXPECT_TRUE(s.isLookingUp);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, 4.5f);
    // Nine more inputs of 45 × 0.1 = 4.5 degrees each bring the total to 45.
    for (int i = 0; i < 9; ++i) flight::AddPitchInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, 45.0f);  // no limit
    flight::StopPitchInput(s);
    EXPECT_FALSE(s.isLookingUp);

    s = FlyingVehicleFlight{};
    s.targetMeshLocalRotationX = 30.0f;
    // The mesh is placed at its target pitch, so easing changes nothing and the travel is exactly
    // 30 degrees nose down: 6 units, of which 3 are downward.
    rig.mesh->SetLocalEulerAngles({30, 0, 0});
    s.isMovingForward = true;
    s.currentFlyingSpeed = 60.0f;
    flight::Step(s, rig, 0.1f);
    ExpectVec(rig.root->position(), Vector3(0, -0.5f, 0.8660254f) * 6.0f, 1e-3f);
    ExpectVec(s.flyingVelocity, Vector3(0, -0.5f, 0.8660254f) * 60.0f, 1e-2f);
}

// The power curve is read at the share of power used up and the weight curve at the share of the
// load carried. Full power gives 1 and a weight of 100 gives 0.75, so -21 × 0.75 = -15.75. On the
// ground the power stays at 100.
TEST_F(FlyingVehicleTest, PowerAndWeightScaleTheMotionAndPowerDrainsOnlyInTheAir) {
    s.speedRemainingPowerRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.speedCarryingWeightRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.currentCarryingWeight = 100.0f;
    s.currentFlyingSpeed = -20.0f;  // reversing: the reported speed is negative
    s.isMovingForward = true;
    s.forwardDirection = -1.0f;
    flight::Step(s, rig, 0.1f);
    EXPECT_EQ(s.currentPower, 100.0f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, -21.0f * 1.0f * 0.75f);
    ExpectVec(rig.root->position(), {0, 0, -21.0f * 0.75f * 0.1f});
    flight::TakeOff(s);
    // Empty power reads the curve at its far end, 0.5. The speed keeps its own count, now -22,
    // because the factors scale only the reported speed and the motion.
    s.currentPower = 0.0f;
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.powerFactor, 0.5f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, -22.0f * 0.5f * 0.75f);
    s.currentPower = 100.0f;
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

TEST_F(FlyingVehicleTest, SwitchedOffNothingMoves) {
    s.enabledFlyingLogic = false;
    s.inAir = true;
    s.isMovingForward = true;
    s.currentFlyingSpeed = 60.0f;
    // The input is given so that a target is waiting; the root and the roll node must ignore it,
    // and stamina's counterpart here, the power, must not drain.
    flight::AddYawInput(s, 1.0f, 0.1f);
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
    EXPECT_EQ(rig.roll->localRotation(), IdentityRotation());
    EXPECT_EQ(s.currentPower, 100.0f);
}

// Here the component holds the flight state, so tests read `car` and leave the inherited `s`
// unused.
class FlyingVehicleRunTest : public FlyingVehicleTest {
protected:
    FlyingVehicleRunTest() {
        car = rig.root->gameObject()->AddComponent<FlyingVehicleFlyingSystem>();
        car->rootTransform = rig.root;
        car->rollRootTransform = rig.roll;
        car->meshRootTransform = rig.mesh;
        car->TakeOff();
    }
    // The controller's calls while keys are held: forward (or back) and a turn.
    void Hold(float forward, float turn, float seconds) {
        // Rounding matters for short holds: 0.1 × 60 may land just under 6 in floating point, and
        // plain truncation would lose a frame. Each input comes before the frame that uses it.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i) {
            if (forward != 0.0f) car->AddForwardInput(forward);
            if (turn != 0.0f) car->AddYawInput(turn);
            world.Frames(1);
        }
    }
    FlyingVehicleFlyingSystem* car = nullptr;
};

TEST_F(FlyingVehicleRunTest, ReversesAtItsSmallerSpeed) {
    Hold(-1, 0, 3.0f);
    EXPECT_NEAR(car->currentFlyingSpeed, -30.0f, 1e-3f);
    Hold(-1, 0, 2.0f);
    EXPECT_FLOAT_EQ(car->currentFlyingSpeed, -30.0f);
    EXPECT_FLOAT_EQ(car->flyingSpeed, -30.0f);
    // Speeding up covers half of 3 × 30 = 45, then two seconds at 30 add 60. The tolerance absorbs
    // the error of adding up whole frames.
    EXPECT_NEAR(rig.root->position().z, -(45.0f + 60.0f), 0.6f);  // 3 s speeding up, 2 s at 30
    car->StopMovingForward();
    // Coasting from 30 at 25 a second takes 1.2 seconds, so 1.3 is enough.
    world.Seconds(1.3);
    EXPECT_EQ(car->currentFlyingSpeed, 0.0f);
}

TEST_F(FlyingVehicleRunTest, ABoostedReleaseDropsToCruiseThenCoastsToAStop) {
    car->boosting = true;
    // Reaching 75 at 10 a second takes 7.5 seconds; the rest of the hold shows the cap.
    Hold(1, 0, 8.0f);
    EXPECT_NEAR(car->currentFlyingSpeed, 75.0f, 1e-3f);
    car->StopMovingForward();
    // The drop to 60 uses the whole first frame. Coasting starts from there: two seconds take off
    // 50, and the last 10 need 0.4 seconds more.
    world.Frames(1);
    EXPECT_FLOAT_EQ(car->currentFlyingSpeed, 60.0f);
    world.Seconds(2.0);
    EXPECT_NEAR(car->currentFlyingSpeed, 10.0f, 0.1f);
    world.Seconds(0.5);
    EXPECT_EQ(car->currentFlyingSpeed, 0.0f);
}

// Turning on the spot and letting go: the bank holds for half a second, then levels at 0.75 a
// second; the heading settles where the turn left its target.
TEST_F(FlyingVehicleRunTest, AReleasedBankIsKeptForItsDelayWhileHovering) {
    Hold(0, 1, 1.0f);
    EXPECT_NEAR(car->targetMeshLocalRotationY, 30.0f, 0.6f);
    EXPECT_LT(Bank(), -20.0f);
    car->StopTurning();
    // Still inside the half-second delay, so the flag and target are unchanged; the 0.2 seconds
    // that follow carry it past.
    world.Seconds(0.4);
    EXPECT_TRUE(car->isTurning);
    EXPECT_EQ(car->targetMeshLocalRotationZ, -30.0f);
    const float held = Bank();
    EXPECT_LT(held, -25.0f);  // still banking in
    world.Seconds(0.2);
    EXPECT_FALSE(car->isTurning);
    EXPECT_EQ(car->targetMeshLocalRotationZ, 0.0f);
    world.Seconds(2.0);
    // Both values are negative, so the two checks together bracket the bank between 15 and 30
    // percent of `held`. A little over two seconds at 0.75 a second leaves about a fifth.
    EXPECT_GT(Bank(), held * 0.3f);
    EXPECT_LT(Bank(), held * 0.15f);
    EXPECT_NEAR(Heading(), car->targetMeshLocalRotationY, 0.5f);
}

TEST_F(FlyingVehicleRunTest, ReleasedWhileDrivingTheBankLevelsAtOnce) {
    Hold(1, 1, 1.0f);
    // Forward input was held up to this point, so the vehicle counts as moving and the bank target
    // clears within the call, with no delay to wait out.
    car->StopTurning();
    EXPECT_FALSE(car->isTurning);
    EXPECT_EQ(car->targetMeshLocalRotationZ, 0.0f);
    const float before = Bank();
    Hold(1, 0, 0.1f);
    EXPECT_GT(Bank(), before);
}

}  // namespace
}  // namespace zk::flighttest
