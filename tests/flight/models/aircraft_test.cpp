/*
 * Checks the aircraft's flight model from its single rules up to whole flights. Inputs only move
 * target angles; Step then eases the rig's nodes toward them, changes speed, drains power, turns
 * the root and moves it along the body's nose. The state must be in the air, through TakeOff or by
 * setting inAir, before Step does any of this. Most tests call these functions on a bare state
 * with a chosen time step, and the last two let the component run in a world.
 */
#include "flight/models/aircraft_flying_system.h"

#include <cmath>

#include "tests/flight/models/flight_fixture.h"

namespace zk::flighttest {
namespace {

// State and rig are new for each test, so the expected numbers rest on the default settings: full
// power of 1000, a cruise of 80 and a boost cap of 110.
class AircraftTest : public FlightTest {
protected:
    AircraftTest() : rig(Flyer()) {}
    // Euler angles come back as 0 to 360, so a slight left turn would read as about 354; Signed
    // turns that into about -6.
    float RootYaw() const { return Signed(rig.root->eulerAngles().y); }

    flight::FlightRig rig;
    AircraftFlight s;
};

TEST_F(AircraftTest, TakesOffOnlyAboveTheMinimumGroundSpeed) {
    EXPECT_FALSE(flight::TakeOff(s, 79.5f));
    EXPECT_FALSE(s.inAir);
    EXPECT_EQ(s.currentFlyingSpeed, 0.0f);
    EXPECT_TRUE(flight::TakeOff(s, 79.6f));
    EXPECT_TRUE(s.inAir);
    // Take-off sets the speed to the 80 of cruise instead of keeping the 79.6 that was passed in.
    EXPECT_EQ(s.currentFlyingSpeed, 80.0f);
    // Asked again while flying, a slow ground speed changes nothing and reports the flight.
    s.currentFlyingSpeed = 95.0f;
    EXPECT_TRUE(flight::TakeOff(s, 10.0f));
    EXPECT_EQ(s.currentFlyingSpeed, 95.0f);
    flight::Land(s);
    EXPECT_FALSE(s.inAir);
    EXPECT_EQ(s.currentFlyingSpeed, 95.0f);  // speed and targets carry over
}

TEST_F(AircraftTest, InputsMoveTheTargetsYawWithinLimitsPitchAndRollWithout) {
    flight::AddYawInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, 1.0f);
    // Yaw moves 10 degrees per second, so eleven inputs of 0.1 s would add up to 11; the limit
    // holds them at 5. The twenty to the left would end at -15 and stop at -5.
    for (int i = 0; i < 10; ++i) flight::AddYawInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, 5.0f);
    for (int i = 0; i < 20; ++i) flight::AddYawInput(s, -1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, -5.0f);
    flight::StopYawInput(s);
    EXPECT_EQ(s.targetMeshLocalRotationY, 0.0f);

    flight::AddPitchInput(s, 1.0f, 0.1f);  // raises the nose
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, -2.0f);
    // A hundred inputs of -2 degrees add up to -200 with no wrapping, so the target can run past a
    // half turn. The turn rule relies on such values for roll.
    for (int i = 0; i < 99; ++i) flight::AddPitchInput(s, 1.0f, 0.1f);
    EXPECT_NEAR(s.targetMeshLocalRotationX, -200.0f, 1e-3f);
    flight::AddRollInput(s, 1.0f, 0.1f);  // lowers the right wing
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationZ, -7.5f);
}

TEST_F(AircraftTest, TheBodyAndTheRollNodeEaseTowardTheTargets) {
    s.inAir = true;
    s.targetMeshLocalRotationX = -20.0f;
    s.targetMeshLocalRotationY = 5.0f;
    s.targetMeshLocalRotationZ = -30.0f;
    flight::Step(s, rig, 0.1f);
    // Fractions 2 × 0.1 of the pitch, 0.5 × 0.1 of the yaw, 1.5 × 0.1 of the bank.
    const Vector3 mesh = rig.mesh->localEulerAngles();
    EXPECT_NEAR(Signed(mesh.x), -4.0f, 0.05f);
    EXPECT_NEAR(Signed(mesh.y), 0.25f, 0.01f);
    // The bank goes to the roll node alone: -30 × 0.15 = -4.5 there, while the body node keeps a z
    // of 0 and carries only pitch and yaw.
    EXPECT_NEAR(Signed(mesh.z), 0.0f, 0.01f);
    const Vector3 roll = rig.roll->localEulerAngles();
    EXPECT_NEAR(Signed(roll.z), -4.5f, 0.05f);
    EXPECT_NEAR(Signed(roll.x), 0.0f, 1e-3f);
    EXPECT_NEAR(Signed(roll.y), 0.0f, 1e-3f);
}

TEST_F(AircraftTest, ReleasingYawSendsTheBodyBackAtHalfAPerSecond) {
    s.inAir = true;
    rig.mesh->SetLocalEulerAngles({0, 5, 0});
    s.targetMeshLocalRotationY = 5.0f;
    flight::StopYawInput(s);
    Fly(s, rig, 1.0f);
    // Each of the 60 steps leaves 1 - 0.5/60 of the angle, so after one second about 3.03 of the 5
    // degrees remain.
    EXPECT_NEAR(rig.mesh->localEulerAngles().y, 5.0f * std::pow(1.0f - 0.5f / 60.0f, 60.0f), 0.01f);
}

TEST_F(AircraftTest, SpeedBoostsToItsCapAndFallsBackToCruiseWithoutAFloor) {
    // Speed changes by 15 per second, so by 1.5 in each row. Upward it is held at the limit: 109
    // would give 110.5 and 79 would give 80.5. Downward nothing holds it, so 80.5 becomes 79 and
    // the next step climbs back to 80.
    const struct {
        const char* name;
        float speed;
        bool boosting;
        float expected;
    } cases[] = {
        {"boost speeds up", 80, true, 81.5f},
        {"boost stops at its cap", 109, true, 110},
        {"released boost falls back", 110, false, 108.5f},
        {"the last frame above cruise dips below it", 80.5f, false, 79.0f},
        {"below cruise it climbs back", 79, false, 80},
        {"slow after take-off", 50, false, 51.5f},
    };
    for (const auto& c : cases) {
        s.inAir = true;
        s.currentFlyingSpeed = c.speed;
        s.boosting = c.boosting;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.currentFlyingSpeed, c.expected, 1e-4f) << c.name;
    }
}

TEST_F(AircraftTest, PowerDrainsCrosswiseAndScalesSpeedWithWeight) {
    s.inAir = true;
    s.currentFlyingSpeed = 80.0f;
    s.boosting = true;
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 999.9f, 1e-3f);  // boosting drains at powerDecreaseSpeed
    s.boosting = false;
    flight::Step(s, rig, 1.0f);
    EXPECT_NEAR(s.currentPower, 999.65f, 1e-3f);  // cruising at powerDecreaseSpeedWhenBoosting
    EXPECT_NEAR(s.powerPercentage, 0.99965f, 1e-6f);

    // Power 0 gives the end value of 0.5, so the curve is read by the share used up, not by the
    // share left. The weight of 1000 gives 0.75, halfway along its curve. Together they make 80 ×
    // 0.5 × 0.75 = 30, or 3 units in 0.1 s.
    s.speedRemainingPowerRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.speedCarryingWeightRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.currentPower = 0.0f;  // an empty aircraft still flies, at the curve's end
    s.currentCarryingWeight = 1000.0f;
    s.currentFlyingSpeed = 80.0f;
    const Vector3 before = rig.root->position();
    flight::Step(s, rig, 0.1f);
    EXPECT_EQ(s.currentPower, 0.0f);
    EXPECT_FLOAT_EQ(s.powerFactor, 0.5f);
    EXPECT_FLOAT_EQ(s.weightFactor, 0.75f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, 30.0f);
    EXPECT_NEAR(rig.root->position().z - before.z, 3.0f, 1e-4f);

    // With both calculations off, the factors no longer touch the speed, which is back at the full
    // 80, and power stays where it is set.
    s.calculatePowerConsumption = false;
    s.calculateCarryingWeight = false;
    s.currentPower = 500.0f;
    flight::Step(s, rig, 0.1f);
    EXPECT_EQ(s.currentPower, 500.0f);
    EXPECT_EQ(s.powerPercentage, 0.0f);  // left where the last drain put it
    EXPECT_FLOAT_EQ(s.flyingSpeed, 80.0f);
}

TEST_F(AircraftTest, FliesAlongTheNoseOfTheBody) {
    s.inAir = true;
    s.currentFlyingSpeed = 80.0f;
    s.targetMeshLocalRotationX = -30.0f;
    // The body already has its target pitch, so easing doesn't change it during the step. Nose up
    // by 30 degrees, the 8 units flown split into 4 up and about 6.93 forward, although the root
    // itself stays level.
    rig.mesh->SetLocalEulerAngles({-30, 0, 0});
    flight::Step(s, rig, 0.1f);
    ExpectVec(rig.root->position(), Vector3(0, 0.5f, 0.8660254f) * 8.0f, 1e-3f);
    ExpectVec(s.flyingVelocity, Vector3(0, 0.5f, 0.8660254f) * 80.0f, 1e-2f);
}

TEST_F(AircraftTest, BankAndYawTogetherSetTheTurnRate) {
    // The demand is yaw minus roll. Above 180 the remainder counts with its sign reversed: 5 + 180
    // = 185 gives -5, and 5 + 400 = 405 leaves 45 and gives -45. Exactly 180 is still a full right
    // turn.
    const struct {
        const char* name;
        float yaw, roll;
        float demand;
    } cases[] = {
        {"a touch of right yaw", 5, 0, 5},
        {"banked right", 0, -90, 90},
        {"a full turn", 0, -180, 180},
        {"past a full demand it folds back the other way", 5, -180, -5},
        {"rolled past inverted: a gentle left", 0, -200, -20},
        {"yaw against a left bank", 5, 30, -25},
        {"twice round", 5, -400, -45},
    };
    for (const auto& c : cases) {
        // The root keeps its heading between steps, so it is set back for each row; otherwise the
        // yaw would add up over the table.
        rig.root->SetLocalRotation(IdentityRotation());
        s.inAir = true;
        s.targetMeshLocalRotationY = c.yaw;
        s.targetMeshLocalRotationZ = c.roll;
        flight::Step(s, rig, 0.5f);
        EXPECT_FLOAT_EQ(s.totalTurningDegree, c.demand) << c.name;
        // A full demand turns 25 degrees per second. Banked at 90 that is half the rate, and half
        // a second gives 6.25 degrees.
        EXPECT_NEAR(RootYaw(), 25.0f * Clamp(c.demand / 180.0f, -1.0f, 1.0f) * 0.5f, 1e-3f) << c.name;
    }
}

TEST_F(AircraftTest, OnTheGroundOrSwitchedOffItNeitherMovesNorDrains) {
    s.currentFlyingSpeed = 80.0f;
    s.targetMeshLocalRotationZ = -90.0f;
    flight::Step(s, rig, 1.0f);
    // The first step ran on the ground with flying logic on; this one runs in the air with it off.
    // The checks come after both, so either step moving the rig or draining power would fail them.
    s.inAir = true;
    s.enabledFlyingLogic = false;
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
    EXPECT_EQ(rig.root->localRotation(), IdentityRotation());
    EXPECT_EQ(rig.roll->localRotation(), IdentityRotation());
    EXPECT_EQ(s.currentPower, 1000.0f);
}

// In a running world: the jet takes off from its ground roll, boosts for two seconds to its cap
// of 110, and once the boost is released settles back to 80 at 15 per second and holds there.
TEST_F(AircraftTest, ABoostWearsOffBackToCruise) {
    auto* jet = rig.root->gameObject()->AddComponent<AircraftFlyingSystem>();
    jet->rootTransform = rig.root;
    jet->rollRootTransform = rig.roll;
    jet->meshRootTransform = rig.mesh;
    EXPECT_TRUE(jet->TakeOff(100.0f));
    jet->boosting = true;
    world.Seconds(2.0);
    EXPECT_NEAR(jet->currentFlyingSpeed, 110.0f, 1e-3f);
    jet->boosting = false;
    world.Seconds(1.0);
    EXPECT_NEAR(jet->currentFlyingSpeed, 95.0f, 0.3f);
    world.Seconds(1.5);
    // Falling at 15 per second from 110 reaches 80 after two seconds, half a second ago. From then
    // on the speed may dip by one frame's change, 15/60 = 0.25, which sets the lower bound.
    EXPECT_GE(jet->currentFlyingSpeed, 79.75f);
    EXPECT_LE(jet->currentFlyingSpeed, 80.0f);
    world.Seconds(2.0);
    EXPECT_FLOAT_EQ(jet->currentFlyingSpeed, 80.0f);
    EXPECT_FLOAT_EQ(jet->flyingSpeed, 80.0f);
    // Flown straight and level all along: 2 s climbing to 110, then 4.5 s at or toward 80.
    EXPECT_NEAR(rig.root->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rig.root->position().y, 0.0f, 1e-3f);
    // Two seconds up and two down at an average of 95 give 380, and 2.5 s at 80 add 200, so about
    // 580 in all; the bound leaves some room.
    EXPECT_GT(rig.root->position().z, 550.0f);
    EXPECT_NEAR(jet->currentPower, 1000.0f - 0.1f * 2.0f - 0.25f * 4.5f, 0.01f);
}

TEST_F(AircraftTest, RolledPastInvertedTheAircraftDriftsLeft) {
    auto* jet = rig.root->gameObject()->AddComponent<AircraftFlyingSystem>();
    jet->rootTransform = rig.root;
    jet->rollRootTransform = rig.roll;
    jet->meshRootTransform = rig.mesh;
    jet->TakeOff(100.0f);
    jet->targetMeshLocalRotationZ = -200.0f;
    world.Seconds(2.0);
    // A roll of -200 gives a demand of -20, so the aircraft turns left at 20/180 of the full rate,
    // about 5.6 degrees in two seconds.
    EXPECT_NEAR(RootYaw(), -25.0f * 20.0f / 180.0f * 2.0f, 0.05f);
}

}  // namespace
}  // namespace zk::flighttest
