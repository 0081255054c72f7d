/*
 * Checks the small angle and direction helpers against tables of hand-worked cases, each calling a
 * pure function with no world or rig. Most cases sit around the 0/360 seam and at exact limits,
 * where blending, measuring and folding angles switch from one rule to another.
 */
#include "flight/models/flight_common.h"

#include <gtest/gtest.h>

namespace zk::flight {
namespace {

// `result` is the blended angle; `increaseAngle` is the value handed back through the reference
// argument.
struct LerpCase {
    const char* name;
    float angle, target, alpha;
    float result, increaseAngle;
};
const LerpCase kLerpCases[] = {
    // Crossing the seam upward: the step is scaled and is what increaseAngle reports.
    {"up across the seam", 350, 10, 0.5f, 0, 10},
    {"up across the seam, a quarter", 300, 60, 0.25f, 330, 30},
    {"up across the seam, past 360", 340, 80, 0.5f, 30, 50},
    // Crossing it downward, wrapped back into [0, 360).
    {"down across the seam", 10, 350, 0.5f, 0, 10},
    {"down across the seam, wrapped", 5, 300, 0.5f, 332.5f, 32.5f},
    // Away from the seam increaseAngle is the whole difference, whatever alpha is.
    {"up, plain", 100, 150, 0.2f, 110, 50},
    {"down, plain", 150, 100, 0.2f, 140, 50},
    {"100 toward 300 goes the long way up", 100, 300, 0.5f, 200, -200},
    {"300 toward 100 comes down through 200", 300, 100, 0.5f, 200, 200},
    // The seam tests are strict: 270 and 90 themselves are plain cases.
    {"270 is not past the seam", 270, 10, 0.5f, 140, 260},
    {"90 is not short of it", 90, 300, 0.5f, 195, -210},
    // A bank target below zero is not wrapped; the result may leave [0, 360) a little.
    {"level toward a left bank target", 0, -25, 0.1f, -2.5f, 25},
    {"banked toward a deeper bank target", 357.5f, -25, 0.1f, 355.25f, -2.25f},
    {"already there", 42, 42, 0.7f, 42, 0},
};

TEST(RotationLerp, BlendsTheThreeWaysAndReportsTheStep) {
    for (const LerpCase& c : kLerpCases) {
        // An impossible starting value exposes a branch that forgets to write its output.
        float increase = -999.0f;
        EXPECT_NEAR(RotationLerp(c.angle, c.target, c.alpha, increase), c.result, 1e-4f) << c.name;
        EXPECT_NEAR(increase, c.increaseAngle, 1e-4f) << c.name;
    }
}

// One angle must be above 270 and the other below 90: 350 and 10 give 20, but 100 and 300 give
// 200, not the shorter 160.
TEST(SeamDeltaAngle, MeasuresAcrossTheSeamOnlyBetweenTheOuterQuarters) {
    const struct {
        float a, b, expected;
    } cases[] = {
        {350, 10, 20}, {10, 350, 20}, {0, 0, 0},    {100, 300, 200},
        {300, 100, 200}, {270, 10, 260}, {80, 280, 160}, {45, 135, 90},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(SeamDeltaAngle(c.a, c.b), c.expected) << c.a << " to " << c.b;
}

// The demand is yaw minus roll, 5 - (-90) = 95. Past 180 the remainder after dividing by 180 is
// negated: 200 leaves 20 and becomes -20.
TEST(TurnDemand, AddsYawAndBankAndFoldsPast180) {
    const struct {
        const char* name;
        float yaw, roll, expected;
    } cases[] = {
        {"yaw right", 5, 0, 5},
        {"bank right", 0, -90, 90},
        {"bank and yaw right together", 5, -90, 95},
        {"yaw right against a left bank", 5, 30, -25},
        {"a full 180 is not folded", 0, -180, 180},
        {"rolled past inverted: a gentle left", 0, -200, -20},
        {"the other way round: a gentle right", 0, 200, 20},
        {"twice round keeps the dividend's sign", 0, -400, -40},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(TurnDemand(c.yaw, c.roll), c.expected) << c.name;
}

// A length of 0.00001 still counts as none; 0.00002 is scaled to a unit vector.
TEST(DirectionOrZero, TreatsTinyVectorsAsNoDirection) {
    EXPECT_EQ(DirectionOrZero(Vector3(0.0f, 0.000005f, 0.0f)), Vec3::zero);
    EXPECT_EQ(DirectionOrZero(Vector3(0.00001f, 0.0f, 0.0f)), Vec3::zero);
    EXPECT_FLOAT_EQ(DirectionOrZero(Vector3(0.0f, 0.00002f, 0.0f)).y, 1.0f);
    EXPECT_FLOAT_EQ(DirectionOrZero(Vector2(3.0f, 4.0f)).x, 0.6f);
    EXPECT_EQ(DirectionOrZero(Vector2(0.0f)), Vector2(0.0f));
}

}  // namespace
}  // namespace zk::flight
