#include "flight/models/glider_flying_system.h"

#include <cmath>

#include "tests/flight/models/flight_fixture.h"

namespace zk::flighttest {
namespace {

class GliderTest : public FlightTest {
protected:
    GliderTest() : rig(Flyer()) {}
    // Launched at `speed` with the body held at `pitch` (its target is where it already is).
    void Gliding(float speed, float pitch = 0.0f) {
        flight::TakeOff(s, speed);
        Hold(pitch);
    }
    void Hold(float pitch) {
        s.targetMeshLocalRotationX = pitch > 180.0f ? pitch - 360.0f : pitch;
        rig.mesh->SetLocalEulerAngles({pitch, 0, 0});
    }

    flight::FlightRig rig;
    GliderFlight s;
};

TEST_F(GliderTest, TakeOffRemembersTheLaunchSpeed) {
    flight::TakeOff(s, 20.0f);
    EXPECT_TRUE(s.inAir);
    EXPECT_EQ(s.currentFlyingSpeed, 20.0f);
    EXPECT_EQ(s.originalFlyingSpeed, 20.0f);
    flight::Land(s);
    EXPECT_FALSE(s.inAir);
}

TEST_F(GliderTest, InputsMoveTheTargetsWithinTheirLimits) {
    flight::AddYawInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, 4.5f);
    for (int i = 0; i < 10; ++i) flight::AddYawInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationY, 15.0f);
    flight::StopYawInput(s);
    EXPECT_EQ(s.targetMeshLocalRotationY, 0.0f);

    flight::AddPitchInput(s, 1.0f, 0.1f);  // lowers the nose
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, 6.0f);
    for (int i = 0; i < 30; ++i) flight::AddPitchInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, 89.995f);
    for (int i = 0; i < 60; ++i) flight::AddPitchInput(s, -1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, -89.995f);

    flight::AddRollInput(s, 1.0f, 0.1f);  // lowers the right wing
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationZ, -3.0f);
    for (int i = 0; i < 20; ++i) flight::AddRollInput(s, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationZ, -30.0f);
}

TEST_F(GliderTest, EveryEntryIntoRisingAirRaisesTheNoseAgain) {
    flight::AddAirflowForce(s, 50, 80, 15);
    EXPECT_TRUE(s.inAirflow);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, -15.0f);
    EXPECT_EQ(s.airflowIntensity, 50.0f);
    EXPECT_EQ(s.airflowAcceleration, 80.0f);
    EXPECT_EQ(s.airflowFadeOutAcceleration, 15.0f);
    flight::EndAirflowForce(s);
    EXPECT_FALSE(s.inAirflow);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, -15.0f);  // leaving does not lower it
    flight::AddAirflowForce(s, 30, 40, 10);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, -30.0f);
    s.targetMeshLocalRotationX = -80.0f;
    flight::AddAirflowForce(s, 30, 40, 10);
    EXPECT_FLOAT_EQ(s.targetMeshLocalRotationX, -89.995f);
}

TEST_F(GliderTest, ADiveRemembersTheSpeedItBeganAt) {
    Gliding(20.0f, 60.0f);
    flight::Step(s, rig, 0.1f);
    EXPECT_TRUE(s.diving);
    EXPECT_EQ(s.originalFlyingSpeed, 20.0f);
    EXPECT_NEAR(s.currentFlyingSpeed, 20.848705f, 1e-4f);  // + 9.8 × sin 60 × 0.1
    flight::Step(s, rig, 0.1f);
    EXPECT_EQ(s.originalFlyingSpeed, 20.0f);
    EXPECT_NEAR(s.currentFlyingSpeed, 21.69741f, 1e-4f);

    // Pulled out for a moment and down again while still fast: the new dive starts from there.
    s.currentFlyingSpeed = 25.0f;
    Hold(0.0f);
    flight::Step(s, rig, 0.1f);
    EXPECT_FALSE(s.diving);
    EXPECT_NEAR(s.currentFlyingSpeed, 24.8f, 1e-4f);
    Hold(60.0f);
    flight::Step(s, rig, 0.1f);
    EXPECT_TRUE(s.diving);
    EXPECT_NEAR(s.originalFlyingSpeed, 24.8f, 1e-4f);

    s.currentFlyingSpeed = 499.9f;
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.currentFlyingSpeed, 500.0f);
}

TEST_F(GliderTest, AfterADiveTheExcessBleedsOffFasterWhenClimbing) {
    const struct {
        const char* name;
        float pitch, speed, original, expected;
    } cases[] = {
        {"level", 0, 25, 20, 24.8f},
        {"climbing at 30 degrees", 330, 25, 20, 24.7f},
        {"gently nose down, short of a dive", 20, 25, 20, 24.8f},
        {"back at the remembered speed", 0, 20, 20, 20},
        {"below it, nothing is added back", 0, 15, 20, 15},
        {"never below a standstill", 0, 0.1f, 0, 0},
    };
    for (const auto& c : cases) {
        s = GliderFlight{};
        Gliding(c.original, c.pitch);
        s.currentFlyingSpeed = c.speed;
        flight::Step(s, rig, 0.1f);
        EXPECT_FALSE(s.diving) << c.name;
        EXPECT_NEAR(s.currentFlyingSpeed, c.expected, 1e-4f) << c.name;
    }
}

TEST_F(GliderTest, TheSinkModelOnlyEverLowersTheGlider) {
    const struct {
        const char* name;
        float pitch, verticalSpeed;
        bool canDive;
        float afterSpeed, drop;
    } cases[] = {
        // Level: recovery snaps to 0, then lift 9.75 against gravity 9.8 leaves -0.05 per s².
        {"level", 0, 0, true, -0.005f, -0.00025f},
        {"sinking after a dive", 0, -5, true, -4.03f, -0.40275f},
        {"nose down, short of a dive", 20, 0, true, -0.06378f, -0.003189f},
        {"no dive logic: the sink is never recovered", 0, -5, false, -5.005f, -0.50025f},
        // An upward vertical speed (left unrecovered) would lift; the model holds at zero.
        {"an upward sink speed never lifts it", 0, 3, false, 2.995f, 0},
    };
    for (const auto& c : cases) {
        s = GliderFlight{};
        rig.root->SetPosition(Vec3::zero);
        Gliding(0.0f, c.pitch);  // no forward speed: only the sink moves it
        s.canDive = c.canDive;
        s.verticalSpeed = c.verticalSpeed;
        flight::Step(s, rig, 0.1f);
        EXPECT_NEAR(s.verticalSpeed, c.afterSpeed, 1e-4f) << c.name;
        EXPECT_NEAR(rig.root->position().y, c.drop, 1e-5f) << c.name;
        EXPECT_LE(rig.root->position().y, 0.0f) << c.name;
    }
}

TEST_F(GliderTest, RisingAirLiftsUpToItsIntensityAndLeavesTheSinkAlone) {
    Gliding(20.0f);
    s.verticalSpeed = -3.0f;
    flight::AddAirflowForce(s, 50, 80, 15);
    Hold(0.0f);  // the nose raise is not what this looks at
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.airflowSpeed, 8.0f);
    ExpectVec(rig.root->position(), {0, 0.8f, 2.0f});
    EXPECT_EQ(s.verticalSpeed, -3.0f);  // neither recovered nor grown
    for (int i = 0; i < 10; ++i) flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.airflowSpeed, 50.0f);
    // No dive logic inside: a steep nose gathers no speed.
    Hold(60.0f);
    flight::Step(s, rig, 0.1f);
    EXPECT_FALSE(s.diving);
    EXPECT_FLOAT_EQ(s.currentFlyingSpeed, 20.0f);
}

TEST_F(GliderTest, YawAndBankTurnTheRootUpTo45DegreesASecond) {
    const struct {
        float yaw, roll, demand;
    } cases[] = {{15, 0, 15}, {0, -30, 30}, {15, -30, 45}, {-15, 30, -45}};
    for (const auto& c : cases) {
        rig.root->SetLocalRotation(IdentityRotation());
        s.inAir = true;
        s.targetMeshLocalRotationY = c.yaw;
        s.targetMeshLocalRotationZ = c.roll;
        flight::Step(s, rig, 0.5f);
        EXPECT_FLOAT_EQ(s.totalTurningDegree, c.demand);
        EXPECT_NEAR(Signed(rig.root->eulerAngles().y), 45.0f * c.demand / 180.0f * 0.5f, 1e-3f);
    }
    // The roll node carries the visible yaw and bank, the body only its pitch.
    const Vector3 roll = rig.roll->localEulerAngles();
    EXPECT_LT(Signed(roll.y), 0.0f);
    EXPECT_GT(Signed(roll.z), 0.0f);
    EXPECT_NEAR(Signed(rig.mesh->localEulerAngles().y), 0.0f, 1e-3f);
}

TEST_F(GliderTest, CarriedWeightScalesTheSpeed) {
    s.speedCarryingWeightRatioAnimationCurve = ResponseCurve::Linear({{0, 1}, {1, 0.5f}});
    s.currentCarryingWeight = 50.0f;
    Gliding(20.0f);
    flight::Step(s, rig, 0.1f);
    EXPECT_FLOAT_EQ(s.weightPercentage, 0.5f);
    EXPECT_FLOAT_EQ(s.flyingSpeed, 15.0f);
    EXPECT_NEAR(rig.root->position().z, 1.5f, 1e-5f);
    flight::AddWeight(s, 1e6f);
    EXPECT_EQ(s.currentCarryingWeight, 100.0f);
    flight::AddWeight(s, -1e6f);
    EXPECT_EQ(s.currentCarryingWeight, 0.0f);
}

TEST_F(GliderTest, GroundedOrSwitchedOffItStaysPut) {
    s.currentFlyingSpeed = 20.0f;
    s.targetMeshLocalRotationZ = -30.0f;
    flight::Step(s, rig, 1.0f);
    s.inAir = true;
    s.enabledFlyingLogic = false;
    flight::Step(s, rig, 1.0f);
    EXPECT_EQ(rig.root->position(), Vec3::zero);
    EXPECT_EQ(rig.roll->localRotation(), IdentityRotation());
}

class GliderRunTest : public GliderTest {
protected:
    GliderRunTest() {
        glider = rig.root->gameObject()->AddComponent<GliderFlyingSystem>();
        glider->rootTransform = rig.root;
        glider->rollRootTransform = rig.roll;
        glider->meshRootTransform = rig.mesh;
        rig.root->SetPosition({0, 100, 0});
    }
    GliderFlyingSystem* glider = nullptr;
};

// Launched level, the glider holds its height: the sink recovery outweighs the small excess of
// gravity over lift every frame.
TEST_F(GliderRunTest, LevelFlightHoldsItsHeight) {
    glider->TakeOff(20.0f);
    world.Seconds(10.0);
    EXPECT_NEAR(rig.root->position().y, 100.0f, 0.01f);
    EXPECT_NEAR(rig.root->position().z, 200.0f, 0.5f);
    EXPECT_NEAR(glider->currentFlyingSpeed, 20.0f, 1e-5f);
}

// Out of a thermal at full lift the glider keeps rising while the lift fades at 15 per second,
// spent after about 3.3 seconds; then it glides level again.
TEST_F(GliderRunTest, LiftFadesOverAboutThreeSecondsAfterLeavingRisingAir) {
    glider->TakeOff(20.0f);
    glider->AddAirflowForce(50, 80, 15);
    glider->targetMeshLocalRotationX = 0.0f;  // keep the nose level to watch the lift alone
    world.Seconds(2.0);
    EXPECT_FLOAT_EQ(glider->airflowSpeed, 50.0f);
    glider->EndAirflowForce();
    const float left = rig.root->position().y;
    world.Seconds(3.2);
    EXPECT_GT(glider->airflowSpeed, 0.01f);
    EXPECT_GT(rig.root->position().y, left + 80.0f);  // 50 × 3.2 − 7.5 × 3.2², less a little sink
    world.Seconds(0.2);
    EXPECT_LE(glider->airflowSpeed, 0.01f);
    const float top = rig.root->position().y;
    world.Seconds(2.0);
    EXPECT_NEAR(rig.root->position().y, top, 0.01f);
}

}  // namespace
}  // namespace zk::flighttest
