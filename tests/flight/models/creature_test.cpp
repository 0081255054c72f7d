/*
 * Sets up a creature's flight state by hand, steps it against a small rig of nodes, and compares
 * the resulting fields and transforms with worked numbers. Most tests call flight::Step straight
 * on the shared state `s`; calls such as TakeOff or AddYawInput come first, because they leave the
 * direction and targets that the step then follows. Loops over cases reuse one fixture, so they
 * reset whatever an earlier case would spoil. The last two tests put the component on the root
 * node instead and let the world's frames drive it.
 */
#include "flight/models/creature_flying_system.h"

#include <cmath>

#include "tests/flight/models/flight_fixture.h"

namespace zk::flighttest {
namespace {

// State and rig are plain members, so the test framework's new fixture per test keeps tests apart.
// Nothing separates the cases inside one test's loop: speed, stamina and position carry over
// unless the loop puts them back.
class CreatureTest : public FlightTest {
protected:
    // The body hangs under the root, so its local yaw is its world heading as long as the root is
    // unrotated. The camera has no parent: it stays put while the creature flies, and a test has
    // to place it before any yaw input.
    CreatureTest() {
        rig.root = Node("Eagle");
        rig.mesh = Node("Body", rig.root);
        rig.camera = Node("Camera");
    }
    // Holds the body at an attitude: its target is where it already is, so a step keeps it.
    void Attitude(float pitch, float yaw = 0.0f, float roll = 0.0f) {
        rig.mesh->SetLocalEulerAngles({pitch, yaw, roll});
        // Reading the rotation back, instead of building it from the angles again, makes target
        // and attitude the very same quaternion, so blending between them has nothing to change.
        s.targetMeshLocalRotation = rig.mesh->localRotation();
    }
    // Positive is nose down. A slight nose-up angle can read back just below 360, so tests that
    // expect a value near zero pass this through Signed first.
    float Pitch() const { return rig.mesh->localEulerAngles().x; }
    // Puts the camera 10 behind the look-at point so that it looks along heading `yaw`,
    // tipped `down` degrees below level.
    void CameraLooking(float yaw, float down = 0.0f) {
        // The offset has to be the one the stepped state uses, or the line from camera to look-at
        // point tilts away from the requested angle.
        Vector3 lookAt = rig.root->position() + Vector3(0.0f, s.cameraLookAtMeshOffsetY, 0.0f);
        // Stepping back against the view direction makes the line from camera to look-at point run
        // along it. For yaw 90 the direction is +x, so the camera stands at x = -10 and looks
        // toward +x.
        rig.camera->SetPosition(lookAt - Euler(down, yaw, 0.0f) * Vec3::forward * 10.0f);
    }
    // Writing the fields directly avoids TakeOff, whose direction climbs 30 degrees. The default
    // here is level flight at 10, the speed at which powered cruise settles.
    void Airborne(Vector3 direction = Vec3::forward, float speed = 10.0f) {
        s.inAir = true;
        s.flyingDirection = direction;
        s.currentFlyingSpeed = speed;
    }

    CreatureRig rig;
    CreatureFlight s;
};

TEST_F(CreatureTest, TakeOffClimbsThirtyDegreesAboveTheHeadingWhileTheBodyStaysLevel) {
    for (float heading : {0.0f, 90.0f}) {
        SCOPED_TRACE(heading);
        // Without the reset the second heading would start with the stamina and direction left by
        // the first one's second of flight.
        s = CreatureFlight{};
        rig.root->SetPosition(Vec3::zero);
        rig.mesh->SetLocalEulerAngles({0.0f, heading, 0.0f});
        const Quaternion before = rig.mesh->localRotation();
        flight::TakeOff(s, rig);
        EXPECT_TRUE(s.inAir);
        EXPECT_FALSE(s.stopFlying);
        EXPECT_FLOAT_EQ(s.currentFlyingSpeed, 10.0f);
        const float h = heading * kDeg2Rad, c30 = std::cos(30.0f * kDeg2Rad);
        // A unit vector with sin 30 = 0.5 upward and cos 30 shared between x and z. At heading 90
        // it is about (0.866, 0.5, 0).
        ExpectVec(s.flyingDirection, {std::sin(h) * c30, 0.5f, std::cos(h) * c30});
        EXPECT_LT(AngleBetween(rig.mesh->localRotation(), before), 1e-3f);

        // Sixty steps at the cruise speed of 10 cover 10 units along the climb. Stamina drains 0.1
        // a second in powered flight, so 200 becomes 199.9.
        Fly(s, rig, 1.0f);
        ExpectVec(rig.root->position(), s.flyingDirection * 10.0f, 1e-3f);
        EXPECT_NEAR(Signed(Pitch()), 0.0f, 1e-3f);
        EXPECT_NEAR(s.currentStamina, 199.9f, 1e-3f);
    }
}

TEST_F(CreatureTest, SwitchedOffNothingChangesNotEvenStamina) {
    s.enabledFlyingLogic = false;
    s.currentStamina = 150.0f;
    // On the ground a second of rest would add 4 to the stamina; in the air, further down, flight
    // would drain it. Starting at 150, away from the maximum, lets both changes show.
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(s.currentStamina, 150.0f);
    Airborne();
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(s.currentStamina, 150.0f);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
}

TEST_F(CreatureTest, OnTheGroundOnlyStaminaComesBack) {
    const struct {
        float stamina, dt, expected;
    } cases[] = {{190, 1, 194}, {199, 1, 200}, {0, 0.5f, 2}};
    // Rest restores 4 a second up to 200: 190 + 4 = 194, 199 + 4 is capped at 200, and half a
    // second from empty gives 2.
    for (const auto& c : cases) {
        s.currentStamina = c.stamina;
        flight::Step(s, rig, c.dt);
        EXPECT_FLOAT_EQ(s.currentStamina, c.expected);
    }
    EXPECT_EQ(rig.root->position(), Vec3::zero);
}

// The pitch must lie strictly past the start angle, 30 by default, and below an upper limit that
// falls between 89.99 and 89.996. Permission to dive and the absence of rising air are needed as
// well.
TEST_F(CreatureTest, DivesOnlyInsideTheWindowOfNoseDownPitch) {
    const struct {
        const char* name;
        float pitch;
        bool canDive, inAirflow, dives;
    } cases[] = {
        {"level", 0, true, false, false},
        {"just short of the start angle", 29.9f, true, false, false},
        {"just past it", 30.1f, true, false, true},
        {"steep", 60, true, false, true},
        {"nearly straight down", 89.99f, true, false, true},
        {"beyond the steepest dive", 89.996f, true, false, false},
        {"nose up", 330, true, false, false},
        {"not allowed to dive", 60, false, false, false},
        {"rising air holds it up", 60, true, true, false},
    };
    for (const auto& c : cases) {
        s = CreatureFlight{};
        Airborne();
        s.slowingDown = true;  // the body keeps its attitude
        s.canDive = c.canDive;
        s.inAirflow = c.inAirflow;
        Attitude(c.pitch);
        flight::Step(s, rig, kFrame);
        EXPECT_EQ(s.diving, c.dives) << c.name;
    }
    // Exactly at the start angle is powered flight.
    s = CreatureFlight{};
    Airborne();
    s.slowingDown = true;
    Attitude(45.0f);
    // The start angle is taken from the read-back pitch, not written as 45, since the trip through
    // a quaternion may round it. Only an identical value tests the strict comparison at equality.
    s.divingStartAngle = Pitch();
    flight::Step(s, rig, kFrame);
    EXPECT_FALSE(s.diving);
    s.divingStartAngle = Pitch() - 0.001f;
    flight::Step(s, rig, kFrame);
    EXPECT_TRUE(s.diving);
}

// With the nose 60 degrees down, a dive gains speed along its direction and separately builds up a
// downward speed from gravity's share, 9.8 × sin 60 = 8.48705.
TEST_F(CreatureTest, ADiveGainsSpeedAndSinksUnderGravity) {
    const Vector3 down60 = Euler(60.0f, 0.0f, 0.0f) * Vec3::forward;
    Airborne(down60, 10.0f);
    Attitude(60.0f);
    flight::Step(s, rig, 0.1f);
    // 10 + 12 × 0.1 + 9.8 × sin 60 × 0.1
    EXPECT_NEAR(s.currentFlyingSpeed, 12.048705f, 1e-4f);
    EXPECT_NEAR(s.verticalAcceleration, -8.48705f, 1e-4f);
    EXPECT_NEAR(s.verticalSpeed, -0.848705f, 1e-5f);
    // The sink is the new vertical speed times the step, less half the acceleration times the step
    // squared: -0.0848705 + 0.0424353 = -0.0424353. That equals the fall from rest under constant
    // acceleration, and it comes on top of the 1.2048705 travelled along the direction.
    const float dy = -0.0848705f + 0.5f * 8.48705f * 0.01f;
    ExpectVec(rig.root->position(), down60 * 1.2048705f + Vector3(0.0f, dy, 0.0f));
    ExpectVec(s.targetCharacterPosition, rig.root->position(), 1e-6f);
    EXPECT_FLOAT_EQ(s.currentStamina, 200.0f);  // a dive neither tires nor rests

    // The dive speed stops at its cap.
    s.currentFlyingSpeed = 499.9f;
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.currentFlyingSpeed, 500.0f);
}

// Braking removes 10 a second and pushes against gravity in the vertical balance: 10 - 8.48705 =
// 1.51295 upward. The direction is level here, so any change in height could come only from the
// vertical speed.
TEST_F(CreatureTest, ABrakedDiveNeverLiftsTheCreature) {
    Airborne(Vec3::forward, 10.0f);
    s.slowingDown = true;
    Attitude(60.0f);
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.currentFlyingSpeed, 9.0f);
    EXPECT_NEAR(s.verticalAcceleration, 10.0f - 8.48705f, 1e-4f);
    EXPECT_GT(s.verticalSpeed, 0.0f);  // the vertical speed turned upward...
    EXPECT_FLOAT_EQ(rig.root->position().y, 0.0f);  // ...yet the creature did not rise
    EXPECT_NEAR(rig.root->position().z, 0.9f, 1e-5f);
    // At 1 per step the remaining speed of 9 would be gone after nine more steps, so the thirty
    // steps also cover a creature that has stopped while still nosed down.
    for (int i = 0; i < 30; ++i) {
        flight::Step(s, rig, 0.1f);
        EXPECT_LE(rig.root->position().y, 0.0f);
    }
}

// After a dive the sink speed is brought back toward zero at 2.5 a second times the cosine of the
// pitch. From -5 at level pitch, 0.1 s gives -4.75. Values that are not below -0.1, positive ones
// included, become zero in one step.
TEST_F(CreatureTest, LeftoverSinkSpeedRecoversAndSnapsToZero) {
    const struct {
        float pitch, before, after;
    } cases[] = {
        {0, -5.0f, -4.75f},           // + 2.5 × cos 0 × 0.1
        {330, -5.0f, -4.78349365f},   // + 2.5 × cos 30 × 0.1, nose up
        {0, -0.1f, 0.0f},             // not below -0.1: snaps
        {0, -0.05f, 0.0f},
        {0, 3.0f, 0.0f},
    };
    for (const auto& c : cases) {
        rig.root->SetPosition(Vec3::zero);
        Airborne(Vec3::forward);
        Attitude(c.pitch);
        // Sink speed is planted by hand, so the recovery is seen without a dive before it. Pitches
        // 0 and 330 both stay outside the dive window.
        s.verticalSpeed = c.before;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.verticalSpeed, c.after, 1e-5f) << c.before << " at pitch " << c.pitch;
        EXPECT_FALSE(s.diving);
        // In powered flight it does not move the creature: only the flight direction does.
        EXPECT_FLOAT_EQ(rig.root->position().y, 0.0f);
    }
}

// The changes per second are: 12 when speeding up, 5 when bleeding excess, and 10 when slowing.
// Above cruise, slowing and bleeding add up: 12 - (10 + 5) × 0.1 = 10.5. Climbing at 30 degrees
// takes a further 2.5 a second, which gives 10.25. A nose 20 degrees down earns nothing back,
// being short of a dive.
TEST_F(CreatureTest, PoweredFlightSpeedsUpSlowsAndBleedsExcessSpeed) {
    const struct {
        const char* name;
        float speed, pitch;
        bool boosting, slowing;
        float expected;
    } cases[] = {
        {"cruise speeds up", 5, 0, false, false, 6.2f},
        {"cruise stops at normal", 9.5f, 0, false, false, 10},
        {"boost speeds up", 10, 0, true, false, 11.2f},
        {"boost stops at its cap", 14.5f, 0, true, false, 15},
        {"above the boost cap, level", 20, 0, true, false, 19.5f},
        {"above the boost cap, climbing bleeds faster", 20, 330, true, false, 19.25f},
        {"above the cap, gently nose down", 20, 20, true, false, 19.5f},
        {"cruise above normal bleeds", 12, 0, false, false, 11.5f},
        {"slowing from above cruise", 12, 0, false, true, 10.5f},
        {"slowing while climbing", 12, 330, false, true, 10.25f},
        {"slowing below cruise", 5, 0, false, true, 4},
        {"slowing stops at zero", 0.5f, 0, false, true, 0},
        {"boosting is asked first", 10, 0, true, true, 11.2f},
    };
    for (const auto& c : cases) {
        s = CreatureFlight{};
        Airborne(Vec3::forward, c.speed);
        Attitude(c.pitch);
        s.boosting = c.boosting;
        s.slowingDown = c.slowing;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.currentFlyingSpeed, c.expected, 1e-4f) << c.name;
        // Boosting, slowing and climbing all cost the same 0.1 a second, 0.01 in this step.
        EXPECT_NEAR(s.currentStamina, 199.99f, 1e-4f) << c.name;  // the same drain in each
    }
}

// The stamina curve is read at how tired the creature is, one minus the stamina share, and the
// weight curve at the share of capacity in use. Here 100 of 200 gives 0.75 and 5 of 10 gives 0.8,
// so 10 × 0.75 × 0.8 = 6.
TEST_F(CreatureTest, TirednessAndWeightScaleTheSpeed) {
    s.speedTirednessRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.speedCarryingWeightRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.6f}});
    s.currentStamina = 100.0f;
    s.currentCarryingWeight = 5.0f;
    Airborne(Vec3::forward, 10.0f);
    flight::Step(s, rig, 0.1f);
    // The share is taken before the step's own drain; otherwise it would be 99.99 / 200 here.
    EXPECT_FLOAT_EQ(s.staminaPercentage, 0.5f);
    EXPECT_FLOAT_EQ(s.staminaFactor, 0.75f);
    EXPECT_FLOAT_EQ(s.weightPercentage, 0.5f);
    EXPECT_FLOAT_EQ(s.weightFactor, 0.8f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, 6.0f);
    ExpectVec(s.flyingVelocity, {0, 0, 6});
    ExpectVec(rig.root->position(), {0, 0, 0.6f});

    // With both calculations off the factors drop out of the speed, and stamina is compared for
    // exact equality because nothing may be drained.
    s.calculateStaminaConsumption = false;
    s.calculateCarryingWeight = false;
    const float stamina = s.currentStamina;
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, 10.0f);
    EXPECT_EQ(s.currentStamina, stamina);
}

// While air lifts the creature, the stamina share and its factor keep their earlier values, here
// the initial 1, although stamina itself still drains.
TEST_F(CreatureTest, RisingAirFreezesHowTiredTheCreatureLooks) {
    s.speedTirednessRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.currentStamina = 100.0f;
    Airborne(Vec3::forward, 10.0f);
    flight::AddAirflowForce(s, 50, 80, 15);
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.staminaPercentage, 1.0f);
    EXPECT_FLOAT_EQ(s.staminaFactor, 1.0f);
    flight::EndAirflowForce(s);
    EXPECT_FALSE(s.inAirflow);
    flight::Step(s, rig, 0.1f);
    // The first step took 0.01, so the share is 99.99 / 200 = 0.49995. The curve is read at
    // 0.50005, which gives 1 - 0.5 × 0.50005 = 0.749975.
    EXPECT_NEAR(s.staminaPercentage, 0.49995f, 1e-6f);
    EXPECT_NEAR(s.staminaFactor, 0.749975f, 1e-6f);
}

// A hover puts the creature back at the position stored by its last powered step and lets it rest.
// In rising air it moves again: upward with the air and forward at the base speed.
TEST_F(CreatureTest, HoveringHoldsStillOrRidesTheAirflowAndRests) {
    // A constant one half slows only the powered step, so 0.5 travelled there against a reported
    // speed of 10 later shows that hovering skips the factor.
    s.speedTirednessRatioAnimationCurve = ResponseCurve::Constant(0.5f);
    Airborne(Vec3::forward, 10.0f);
    flight::Step(s, rig, 0.1f);  // powered: half speed
    const Vector3 held = rig.root->position();
    ExpectVec(held, {0, 0, 0.5f});
    s.stopFlying = true;
    // Lowered after the powered step, since at full stamina the gain of 0.4 from resting would
    // vanish in the cap.
    s.currentStamina = 100.0f;
    s.diving = true;
    rig.root->SetPosition({3, 3, 3});  // nudged: the hover puts it back
    flight::Step(s, rig, 0.1f);
    ExpectVec(rig.root->position(), held, 1e-6f);
    EXPECT_FLOAT_EQ(s.currentStamina, 100.4f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, 10.0f);  // the base speed, no factors
    EXPECT_TRUE(s.diving);                   // a hover leaves it as it was

    // Lift builds at 80 a second up to 50. One step gives 8, which raises the creature by 0.8
    // while it moves 10 × 0.1 = 1 forward.
    flight::AddAirflowForce(s, 50, 80, 15);
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.airflowSpeed, 8.0f);
    ExpectVec(rig.root->position(), held + Vector3(0, 0.8f, 1.0f));
    // Ten more steps would bring the lift to 88, so the limit of 50 must have held.
    for (int i = 0; i < 10; ++i) flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.airflowSpeed, 50.0f);
}

// No powered step has stored a position to hold yet, so TakeOff has to store it. Otherwise the
// hover would pull the creature away from (5, 2, 3).
TEST_F(CreatureTest, AHoverBeforeTheFirstFlightStepHoldsWhereTheCreatureRose) {
    rig.root->SetPosition({5, 2, 3});
    flight::TakeOff(s, rig);
    s.stopFlying = true;
    flight::Step(s, rig, kFrame);
    ExpectVec(rig.root->position(), {5, 2, 3}, 1e-6f);
}

// The lift is reduced first and applied afterwards: 50 - 15 × 0.1 = 48.5 raises the creature by
// 4.85. Whether to fade at all is decided on the value before the reduction, which is why 0.02 can
// end at -1.48 and push down for one step.
TEST_F(CreatureTest, LiftFromAnAirflowFadesAfterLeavingIt) {
    const struct {
        float before, after, rise;
    } cases[] = {
        {50, 48.5f, 4.85f},
        {0.01f, 0.01f, 0},      // spent: no longer applied
        {0.02f, -1.48f, -0.148f},  // the last fading step dips below zero once
    };
    for (const auto& c : cases) {
        rig.root->SetPosition(Vec3::zero);
        Airborne(Vec3::forward, 10.0f);
        // No airflow was entered here, so the fade rate that normally comes with one has to be set
        // by hand.
        s.airflowFadeOutAcceleration = 15.0f;
        s.airflowSpeed = c.before;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.airflowSpeed, c.after, 1e-5f);
        EXPECT_NEAR(rig.root->position().y, c.rise, 1e-5f);
    }
}

// The input's size does not scale the turn: 0.3 and 0.5 both aim all the way at the camera's
// heading. The angle is measured across 0/360, so 350 to 20 is 30. A right turn is recorded as -1,
// the same sign as a bank to the right, and a turn below ten degrees leaves the body counted as
// aligned.
TEST_F(CreatureTest, YawInputSteersTowardTheCameraAndStartsBankedTurns) {
    const struct {
        const char* name;
        float meshYaw, lookYaw, value;
        float delta;
        bool turns;
        float turningDirection;
    } cases[] = {
        {"a right turn", 0, 90, 0.5f, 90, true, -1},
        {"a left turn", 0, 280, -0.5f, 80, true, 1},
        {"up across the seam", 350, 20, 0.3f, 30, true, -1},
        {"down across the seam", 10, 340, -0.3f, 30, true, 1},
        {"under ten degrees is no banked turn", 0, 9.99f, 0.5f, 9.99f, false, 0},
        {"a small correction", 100, 95, -1.0f, 5, false, 0},
    };
    for (const auto& c : cases) {
        s = CreatureFlight{};
        // These leftovers stand for a turn that was half done. A new input must clear both, or its
        // progress would start from the old turn's count.
        s.relativeRotationY = 7.0f;
        s.rotationYAlignmentPercentage = 0.5f;
        rig.mesh->SetLocalEulerAngles({0, c.meshYaw, 0});
        CameraLooking(c.lookYaw);
        flight::AddYawInput(s, rig, c.value);
        EXPECT_NEAR(s.deltaRotationY, c.delta, 1e-3f) << c.name;
        EXPECT_EQ(s.alignedToTargetDirection, !c.turns) << c.name;
        EXPECT_EQ(s.turningDirection, c.turningDirection) << c.name;
        EXPECT_EQ(s.relativeRotationY, 0.0f) << c.name;
        EXPECT_EQ(s.rotationYAlignmentPercentage, 0.0f) << c.name;
        ExpectVec(s.flyingDirection, Euler(0, c.lookYaw, 0) * Vec3::forward);
        // Wrapping the difference keeps two equal headings from appearing a full turn apart when
        // one is read back on the other side of the seam.
        EXPECT_NEAR(Signed(EulerAngles(s.targetMeshLocalRotation).y - c.lookYaw), 0.0f, 1e-3f) << c.name;
    }
}

// The dead zone includes its limits: 0.025 on either side is ignored and 0.026 steers. The
// direction starts at zero, so any write to it would show.
TEST_F(CreatureTest, ATremblingMouseDoesNotSteer) {
    CameraLooking(90);
    for (float v : {0.025f, -0.025f, 0.0f}) {
        flight::AddYawInput(s, rig, v);
        EXPECT_EQ(s.flyingDirection, Vec3::zero) << v;
        EXPECT_TRUE(s.alignedToTargetDirection) << v;
    }
    flight::AddYawInput(s, rig, 0.026f);
    ExpectVec(s.flyingDirection, {1, 0, 0});
}

TEST_F(CreatureTest, ACameraAtTheLookAtPointLeavesTheCreatureStandingStill) {
    // The height of 0.5 must match the default look-at offset. The line from camera to look-at
    // point then has no length, hence no direction, and even a speed of 10 moves the creature
    // nowhere.
    rig.camera->SetPosition({0, 0.5f, 0});
    Airborne(Vec3::forward, 10.0f);
    flight::AddYawInput(s, rig, 1.0f);
    EXPECT_EQ(s.flyingDirection, Vec3::zero);
    flight::Step(s, rig, 0.1f);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
}

// Each step turns the body a quarter of what is left. From 350 toward 20 that is 7.5 of 30
// degrees, so progress is 0.25, and the bank target is a quarter of the -3.125 that a fully
// counted first step reaches.
TEST_F(CreatureTest, ATurnAcrossTheSeamBanksAsItsScaledStepsAddUp) {
    rig.mesh->SetLocalEulerAngles({0, 350, 0});
    CameraLooking(20);
    Airborne();
    flight::AddYawInput(s, rig, 0.3f);  // a right turn of 30 degrees
    s.flyingDirection = Vec3::forward;
    flight::Step(s, rig, 0.1f);
    EXPECT_NEAR(s.currentMeshLocalRotationY, 357.5f, 1e-3f);  // a quarter of the way
    EXPECT_NEAR(s.relativeRotationY, 7.5f, 1e-3f);
    EXPECT_NEAR(s.rotationYAlignmentPercentage, 0.25f, 1e-4f);
    EXPECT_NEAR(s.targetMeshLocalRotationZ, -0.78125f, 1e-4f);  // banking right
    EXPECT_FALSE(s.alignedToTargetDirection);
    // The second step still crosses the seam and adds its scaled share; the third, clear of
    // the seam, reports the whole difference left, which completes the count. From then on
    // the bank returns to level.
    flight::Step(s, rig, 0.1f);
    // Of the 22.5 degrees left, a quarter is 5.625, and (7.5 + 5.625) / 30 = 0.4375. The body is
    // now at 3.125, past the seam, so the next step counts all of the remaining 16.875.
    EXPECT_NEAR(s.rotationYAlignmentPercentage, 0.4375f, 1e-4f);
    EXPECT_FALSE(s.alignedToTargetDirection);
    flight::Step(s, rig, 0.1f);
    EXPECT_NEAR(s.relativeRotationY, 30.0f, 1e-3f);
    EXPECT_TRUE(s.alignedToTargetDirection);
    const float banked = std::fabs(Signed(rig.mesh->localEulerAngles().z));
    EXPECT_GT(banked, 1.0f);
    Fly(s, rig, 5.0f, 0.1f);
    EXPECT_LT(std::fabs(Signed(rig.mesh->localEulerAngles().z)), 0.1f);
    EXPECT_NEAR(rig.mesh->localEulerAngles().y, 20.0f, 0.1f);
}

TEST_F(CreatureTest, APlainTurnCountsAsAlignedAtItsFirstStep) {
    // Away from the seam the blend reports the whole difference, so the first step already
    // completes the bookkeeping: one eighth of the way into the bank, then back to level.
    CameraLooking(90);
    Airborne(Vec3::forward);
    flight::AddYawInput(s, rig, 0.5f);
    flight::Step(s, rig, 0.1f);
    EXPECT_NEAR(s.relativeRotationY, 90.0f, 1e-3f);
    EXPECT_NEAR(s.rotationYAlignmentPercentage, 1.0f, 1e-5f);
    // Aligned means that the turn has been fully counted, not that the body points at its target:
    // it has reached only 22.5 of 90 degrees and goes on turning in later steps.
    EXPECT_TRUE(s.alignedToTargetDirection);
    EXPECT_NEAR(s.targetMeshLocalRotationZ, -3.125f, 1e-4f);
    EXPECT_NEAR(s.currentMeshLocalRotationY, 22.5f, 1e-3f);
}

// Progress is the angle turned divided by deltaRotationY. When that is zero the division has no
// finite answer, and a NaN would pass through the bank into the body's rotation and stay there.
TEST_F(CreatureTest, AYawInputThatFindsNoTurnLeftEndsTheTurnInsteadOfBreakingTheBody) {
    Airborne(Vec3::forward);
    CameraLooking(90);
    flight::AddYawInput(s, rig, 0.5f);  // a turn begins...
    ASSERT_FALSE(s.alignedToTargetDirection);
    CameraLooking(0);
    flight::AddYawInput(s, rig, 0.5f);  // ...and the next input measures nothing to turn
    ASSERT_EQ(s.deltaRotationY, 0.0f);
    // The second input leaves the first one's turn open, so the state has an unfinished turn of
    // zero degrees. These checks stop the test early if that situation was not reached.
    ASSERT_FALSE(s.alignedToTargetDirection);
    flight::Step(s, rig, 0.1f);
    EXPECT_TRUE(s.alignedToTargetDirection);
    EXPECT_TRUE(std::isfinite(s.rotationYAlignmentPercentage));
    const Quaternion q = rig.mesh->localRotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(Signed(rig.mesh->localEulerAngles().y), 0.0f, 1e-3f);
}

TEST_F(CreatureTest, SlowingDownFreezesTheBodysAttitude) {
    rig.mesh->SetLocalEulerAngles({10, 40, 5});
    const Quaternion before = rig.mesh->localRotation();
    CameraLooking(200, 20);
    Airborne(Vec3::forward);
    // Leaves a distant target behind, so a body that stands still does so because of the braking
    // and not for want of somewhere to turn.
    flight::AddYawInput(s, rig, 1.0f);
    flight::SlowDown(s);
    Fly(s, rig, 1.0f);
    EXPECT_EQ(rig.mesh->localRotation(), before);
    flight::FlyForward(s);
    EXPECT_FALSE(s.slowingDown);
    // The target outlasts the braking, so one frame after flight resumes the body is already
    // turning toward it.
    flight::Step(s, rig, kFrame);
    EXPECT_NE(rig.mesh->localRotation(), before);
}

TEST_F(CreatureTest, LandingLevelsTheBodyAndKeepsItsHeading) {
    rig.mesh->SetLocalEulerAngles({20, 75, 10});
    s.inAir = true;
    // Landing both leaves the air and sets the hover flag. Pitch and roll go to zero at once,
    // without a step, unless the reset is switched off as below.
    flight::Land(s, rig);
    EXPECT_FALSE(s.inAir);
    EXPECT_TRUE(s.stopFlying);
    ExpectVec(rig.mesh->localEulerAngles(), {0, 75, 0}, 1e-3f);

    rig.mesh->SetLocalEulerAngles({20, 75, 10});
    s.resetMeshRotationAfterLanding = false;
    flight::Land(s, rig);
    ExpectVec(rig.mesh->localEulerAngles(), {20, 75, 10}, 1e-3f);
}

// The load is clamped between 0 and 10 in both directions, and its share is updated by the call
// itself: 2.5 of 10 gives 0.25 with no step in between.
TEST_F(CreatureTest, AddedWeightStaysWithinCapacity) {
    flight::AddWeight(s, 1000.0f);
    EXPECT_EQ(s.currentCarryingWeight, 10.0f);
    EXPECT_EQ(s.weightPercentage, 1.0f);
    flight::AddWeight(s, -1000.0f);
    EXPECT_EQ(s.currentCarryingWeight, 0.0f);
    EXPECT_EQ(s.weightPercentage, 0.0f);
    flight::AddWeight(s, 2.5f);
    EXPECT_EQ(s.weightPercentage, 0.25f);
}

// The component in a running world, as the player sees it: the camera tips down, the bird
// noses over into a dive and gathers speed while it sinks; levelled out again it stops
// sinking at once and the dive's extra speed bleeds off at 5 per second.
TEST_F(CreatureTest, ADiveSeenFromTheFollowCamera) {
    auto* bird = rig.root->gameObject()->AddComponent<CreatureFlyingSystem>();
    bird->rootTransform = rig.root;
    bird->meshRootTransform = rig.mesh;
    bird->cameraTransform = rig.camera;
    bird->currentStamina = 20.0f;
    rig.root->SetPosition({0, 500, 0});
    // One frame must pass before the take-off, because the component refills its stamina when the
    // scene starts.
    world.Frames(1);
    EXPECT_EQ(bird->currentStamina, 200.0f);  // rested when the scene starts
    bird->TakeOff();

    // The component keeps its own flight state. `s` serves here only to give CameraLooking the
    // right offset.
    s.cameraLookAtMeshOffsetY = bird->cameraLookAtMeshOffsetY;
    CameraLooking(0, 60);
    // The heading does not change; the input merely has to clear the dead zone so that the body
    // takes up the camera's new pitch.
    bird->AddYawInput(0.5f);
    world.Seconds(2.0);
    EXPECT_TRUE(bird->diving);
    EXPECT_NEAR(Pitch(), 60.0f, 0.1f);
    // At 60 degrees the gain is about 20.5 a second, at most 51 after two seconds. The lower bound
    // leaves time for the nose to come down before the dive begins.
    EXPECT_GT(bird->currentFlyingSpeed, 35.0f);
    EXPECT_LT(rig.root->position().y, 470.0f);

    CameraLooking(0, 0);
    bird->AddYawInput(0.5f);
    world.Seconds(1.0);
    EXPECT_FALSE(bird->diving);
    // Measured only after a second of levelling, so the next second is purely powered flight:
    // level, and losing speed at a steady rate.
    const float speed = bird->currentFlyingSpeed;
    const float height = rig.root->position().y;
    world.Seconds(1.0);
    EXPECT_NEAR(speed - bird->currentFlyingSpeed, 5.0f, 0.1f);
    EXPECT_FLOAT_EQ(rig.root->position().y, height);
    // Still above cruise, so the loss of 5 was not cut short by reaching the normal speed.
    EXPECT_GT(bird->currentFlyingSpeed, 10.0f);
}

TEST_F(CreatureTest, AComponentWithoutItsBodySaysSoOnceAndStaysPut) {
    auto* bird = rig.root->gameObject()->AddComponent<CreatureFlyingSystem>();
    bird->rootTransform = rig.root;
    // Flight is set by hand so that a step which ignored the unset body would visibly move the
    // root by 5 in these thirty frames.
    bird->inAir = true;
    bird->currentFlyingSpeed = 10.0f;
    bird->flyingDirection = Vec3::forward;
    world.Frames(30);
    // Both calls meet the same unset body. Neither may warn again, and landing must still clear
    // the in-air flag.
    bird->TakeOff();
    bird->Land();
    EXPECT_FALSE(bird->inAir);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
    int warnings = 0;
    // Adds one for each matching warning. The fixture clears the log history before each test, so
    // lines from earlier tests cannot raise the count.
    for (const LogLine& l : Debug::History())
        warnings += l.level == LogLevel::Warning && l.text.find("meshRootTransform is not set") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Debug::HistoryContains("CreatureFlyingSystem on \"Eagle\""));
}

}  // namespace
}  // namespace zk::flighttest
