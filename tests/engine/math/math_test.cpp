/*
 * Pins down the conventions the math helpers must keep: angles in degrees, x right, y up, z
 * forward, and rotations built as roll, then pitch, then yaw. Rotations are judged by where they
 * carry vectors, not by their four components, since q and -q would otherwise look different. The
 * rest covers edge cases: zero vectors, opposite or parallel directions, angles that wrap, and
 * fractions or steps that overshoot.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// The tolerance applies to each component on its own. Passing 0 asks for exact equality, which
// some zero and identity cases do.
void ExpectVec(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Two quaternions name the same rotation when they move forward and up to the same places
// (q and -q are one rotation).
void ExpectSameRotation(Quaternion actual, Quaternion expected, float tol = 1e-5f) {
    // Forward alone would leave any roll about it unnoticed. With up fixed as well, the third axis
    // has no freedom left.
    ExpectVec(actual * Vec3::forward, expected * Vec3::forward, tol);
    ExpectVec(actual * Vec3::up, expected * Vec3::up, tol);
}

// Reads within 0 to 360, so a turn of 45 to the left comes back as 315, not -45.
float YawOf(Quaternion q) { return EulerAngles(q).y; }

struct EulerCase {
    const char* name;
    Vector3 euler;
    Vector3 axis;
    Vector3 expected;
};
// The sine and cosine of 45 degrees.
const float kH = 0.70710678f;
// Each row turns one axis by the angles, given as pitch, yaw, roll. For "all three, right wing",
// roll takes right to up, pitch takes up to forward, and yaw takes forward to right, so it ends
// where it began.
const EulerCase kEulerCases[] = {
    {"positive pitch lowers the nose", {90, 0, 0}, Vec3::forward, {0, -1, 0}},
    {"positive pitch tips the roof forward", {90, 0, 0}, Vec3::up, {0, 0, 1}},
    {"thirty degrees of pitch", {30, 0, 0}, Vec3::forward, {0, -0.5f, 0.8660254f}},
    {"positive yaw turns right", {0, 90, 0}, Vec3::forward, {1, 0, 0}},
    {"negative yaw turns left", {0, -90, 0}, Vec3::forward, {-1, 0, 0}},
    {"half a right turn", {0, 45, 0}, Vec3::forward, {kH, 0, kH}},
    {"positive roll raises the right wing", {0, 0, 90}, Vec3::right, {0, 1, 0}},
    {"positive roll leans the roof left", {0, 0, 90}, Vec3::up, {-1, 0, 0}},
    // Combined: roll first, then pitch, then yaw. Each of these lands elsewhere in any
    // other order.
    {"roll then yaw", {0, 90, 90}, Vec3::right, {0, 1, 0}},
    {"pitch then yaw", {90, 90, 0}, Vec3::up, {1, 0, 0}},
    {"roll then pitch", {90, 0, 90}, Vec3::right, {0, 0, 1}},
    {"all three, right wing", {90, 90, 90}, Vec3::right, {1, 0, 0}},
    {"all three, nose", {90, 90, 90}, Vec3::forward, {0, -1, 0}},
    {"all three, roof", {90, 90, 90}, Vec3::up, {0, 0, 1}},
};

TEST(Euler, TurnsAxesTheFlightWay) {
    for (const EulerCase& c : kEulerCases) {
        SCOPED_TRACE(c.name);
        ExpectVec(Euler(c.euler) * c.axis, c.expected);
        // The overload taking three floats must agree with the vector one, component for
        // component.
        ExpectVec(Euler(c.euler.x, c.euler.y, c.euler.z) * c.axis, c.expected);
    }
}

TEST(Euler, AngleAxisMatchesSingleAxisEuler) {
    // The axis here has length 5, yet the turn stays 37 degrees: only its direction counts. A zero
    // axis has no direction and gives the identity.
    ExpectSameRotation(AngleAxis(37, Vec3::right * 5.0f), Euler(37, 0, 0));
    ExpectSameRotation(AngleAxis(37, Vec3::up), Euler(0, 37, 0));
    ExpectSameRotation(AngleAxis(37, Vec3::forward), Euler(0, 0, 37));
    ExpectSameRotation(AngleAxis(37, Vec3::zero), IdentityRotation());
}

struct ReadBackCase {
    const char* name;
    Vector3 in;
    Vector3 out;
};
// For the last row, a pitch of 100 reads as 180 - 100 = 80 with yaw and roll each turned by 180.
const ReadBackCase kReadBack[] = {
    {"negative pitch wraps", {-30, 0, 0}, {330, 0, 0}},
    {"negative yaw wraps", {0, -90, 0}, {0, 270, 0}},
    {"negative roll wraps", {0, 0, -45}, {0, 0, 315}},
    {"more than a turn", {0, 450, 0}, {0, 90, 0}},
    {"all three in range", {10, 20, 30}, {10, 20, 30}},
    {"all three, mixed signs", {-20, 200, -170}, {340, 200, 190}},
    // Past the vertical the same attitude reads as the mirrored pitch, turned round.
    {"pitch past the vertical", {100, 0, 0}, {80, 180, 180}},
};

TEST(EulerAngles, ReadBackInZeroTo360) {
    for (const ReadBackCase& c : kReadBack) {
        SCOPED_TRACE(c.name);
        Vector3 e = EulerAngles(Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compares by the difference round the circle, so a reading just under 360 still
            // matches an expected 0. The two range checks above keep this leniency from hiding a
            // value outside the range.
            EXPECT_NEAR(DeltaAngle(e[i], c.out[i]), 0.0f, 1e-3f) << "axis " << i << " read " << e[i];
        }
        ExpectSameRotation(Euler(e), Euler(c.in), 1e-4f);
    }
}

TEST(EulerAngles, IdentityReadsZeroNot360) {
    Vector3 e = EulerAngles(IdentityRotation());
    ExpectVec(e, {0, 0, 0}, 0.0f);
    // A hair below zero must wrap to zero, never to 360.
    Vector3 tiny = EulerAngles(Euler(0, -1e-6f, 0));
    // Floats near 360 are about 0.00003 apart, so adding 360 to a millionth below zero rounds to
    // exactly 360. A plain wrap would therefore break the half-open range.
    EXPECT_LT(tiny.y, 360.0f);
}

struct LookCase {
    const char* name;
    Vector3 direction;
    Vector3 up;
    Quaternion expected;
};

TEST(LookRotation, FacesTheDirectionWithUpLeaningTheRightWay) {
    // The up vector is a hint and need not be square to the direction. For direction {1, 0, 0} and
    // up {1, 1, 0}, the part along the direction drops out and leaves {0, 1, 0}. Positive roll
    // leans the roof left, so a roof to the right is -90.
    const LookCase cases[] = {
        {"straight ahead", {0, 0, 5}, Vec3::up, IdentityRotation()},
        {"to the right", {3, 0, 0}, Vec3::up, Euler(0, 90, 0)},
        {"behind", {0, 0, -1}, Vec3::up, Euler(0, 180, 0)},
        {"up leaning, not square", {1, 0, 0}, {1, 1, 0}, Euler(0, 90, 0)},
        {"down with the roof ahead", {0, -1, 0}, Vec3::forward, Euler(90, 0, 0)},
        {"ahead with the roof to the right", {0, 0, 1}, Vec3::right, Euler(0, 0, -90)},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameRotation(LookRotation(c.direction, c.up), c.expected);
    }
}

TEST(LookRotation, DirectionAlongUpTakesTheSmallestTurn) {
    // Straight up is a pitch of -90: the right wing stays where it was, no roll on top.
    Quaternion q = LookRotation(Vec3::up, Vec3::up);
    // With up along the direction their cross product is zero and gives no right axis, so the
    // rotation is the shortest turn from forward instead.
    ExpectVec(q * Vec3::forward, {0, 1, 0});
    ExpectVec(q * Vec3::right, {1, 0, 0});
    ExpectSameRotation(q, Euler(-90, 0, 0));
    ExpectSameRotation(LookRotation(Vec3::down, Vec3::up), Euler(90, 0, 0));
    // A sideways up along the direction still keeps the world up.
    Quaternion side = LookRotation(Vec3::right, Vec3::right);
    ExpectVec(side * Vec3::forward, {1, 0, 0});
    ExpectVec(side * Vec3::up, {0, 1, 0});
}

TEST(LookRotation, ZeroDirectionIsIdentity) {
    ExpectSameRotation(LookRotation(Vec3::zero), IdentityRotation());
    // The up vector has no say here: with no direction to face, even a sideways up gives the
    // identity and no roll.
    ExpectSameRotation(LookRotation(Vec3::zero, Vec3::right), IdentityRotation());
}

TEST(EaseRotation, NormalisedLerpWithClampedFraction) {
    const Quaternion start = IdentityRotation();
    const Quaternion target = Euler(0, 90, 0);
    // Halfway, lerp and slerp agree; at a quarter a normalised lerp is behind a slerp
    // (21.60 degrees, not 22.5).
    EXPECT_NEAR(YawOf(EaseRotation(start, target, 0.5f)), 45.0f, 1e-3f);
    // Worked on the half angle: w is 0.75 + 0.25 * 0.7071 = 0.9268 and y is 0.25 * 0.7071 =
    // 0.1768. That is 10.80 degrees, doubled to 21.60.
    EXPECT_NEAR(YawOf(EaseRotation(start, target, 0.25f)), 21.598f, 0.01f);
    EXPECT_NEAR(YawOf(SlerpRotation(start, target, 0.25f)), 22.5f, 1e-3f);

    ExpectSameRotation(EaseRotation(start, target, 2.0f), target);
    ExpectSameRotation(EaseRotation(start, target, 1.0f), target);
    ExpectSameRotation(EaseRotation(start, target, -1.0f), start);
    ExpectSameRotation(EaseRotation(start, target, 0.0f), start);
    // Without normalising, the blend at 0.3 would have a length of about 0.94 and would no longer
    // be a pure rotation.
    EXPECT_NEAR(glm::length(EaseRotation(start, target, 0.3f)), 1.0f, 1e-6f);
}

TEST(EaseRotation, TakesTheShorterArc) {
    const Quaternion start = IdentityRotation();
    // The same 90 degree turn written with the opposite sign.
    const Quaternion flipped = -Euler(0, 90, 0);
    // The sign has to be flipped before blending. Mixing the raw components would go the long way
    // round and read 225 here.
    EXPECT_NEAR(YawOf(EaseRotation(start, flipped, 0.5f)), 45.0f, 1e-3f);
    ExpectSameRotation(EaseRotation(start, flipped, 1.0f), Euler(0, 90, 0));
    // 270 to the right is 90 to the left: halfway is 45 to the left.
    EXPECT_NEAR(YawOf(EaseRotation(start, Euler(0, 270, 0), 0.5f)), 315.0f, 1e-3f);
}

TEST(Rotations, AngleBetweenAndRotateTowards) {
    EXPECT_NEAR(AngleBetween(IdentityRotation(), Euler(0, 90, 0)), 90.0f, 1e-2f);
    // The sign of the quaternion must not matter; taken as it stands, this pair would measure 330
    // degrees.
    EXPECT_NEAR(AngleBetween(IdentityRotation(), -Euler(0, 30, 0)), 30.0f, 1e-2f);
    EXPECT_NEAR(YawOf(RotateTowards(IdentityRotation(), Euler(0, 90, 0), 10.0f)), 10.0f, 1e-2f);
    // A step larger than the remaining angle stops on the target and does not pass it.
    ExpectSameRotation(RotateTowards(IdentityRotation(), Euler(0, 90, 0), 100.0f), Euler(0, 90, 0));
    ExpectVec(FromToRotation(Vec3::forward, Vec3::right) * Vec3::forward, Vec3::right);
    // Opposite directions give no turn axis of their own, so one has to be picked. The check looks
    // only at where forward lands and leaves that choice open.
    ExpectVec(FromToRotation(Vec3::forward, Vec3::back) * Vec3::forward, Vec3::back);
}

struct AngleCase {
    float in, normalized, signedAngle;
};

TEST(Angles, NormalizeAndSigned) {
    // The normalized angle lies from 0 up to but not including 360, the signed one above -180 up
    // to and including 180. That is why -180 and 180 both read as 180.
    const AngleCase cases[] = {
        {-30, 330, -30}, {0, 0, 0}, {360, 0, 0}, {720.5f, 0.5f, 0.5f}, {190, 190, -170}, {180, 180, 180}, {-180, 180, 180},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(NormalizeAngle(c.in), c.normalized, 1e-3f);
        EXPECT_NEAR(SignedAngle(c.in), c.signedAngle, 1e-3f);
    }
    // The result is the signed way from the first angle to the second, across the wrap: 350 to 10
    // is +20, not -340.
    EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(DeltaAngle(10, 350), -20.0f, 1e-4f);
}

TEST(Scalars, ClampLerpMoveTowards) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp01(-2), 0);
    EXPECT_EQ(Lerp(10, 20, 1.5f), 20);
    // 10 + 10 * 1.5 = 25, where the clamped Lerp above stops at 20.
    EXPECT_EQ(LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_EQ(InverseLerp(10, 20, 15), 0.5f);
    // A range of no width would divide by zero; it answers 0 instead.
    EXPECT_EQ(InverseLerp(4, 4, 9), 0.0f);
    EXPECT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(MoveTowards(9, 10, 3), 10);
    // The step is given as a positive size, and its direction comes from the target.
    EXPECT_EQ(MoveTowards(0, -10, 3), -3);
}

TEST(Vectors, Helpers) {
    ExpectVec(Normalized({0, 3, 4}), {0, 0.6f, 0.8f});
    ExpectVec(Normalized(Vec3::zero), Vec3::zero, 0.0f);
    ExpectVec(ClampMagnitude({0, 3, 4}, 1), {0, 0.6f, 0.8f});
    ExpectVec(ClampMagnitude({0, 3, 4}, 10), {0, 3, 4});
    // The normal need not have unit length: the dot product 10 over the squared length 25 is 0.4,
    // and 0.4 * 5 takes exactly 2 off y.
    ExpectVec(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3});
    ExpectVec(Vec3MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
    EXPECT_NEAR(AngleBetween(Vec3::forward, Vec3::right), 90.0f, 1e-4f);
    // A zero vector makes no angle with anything, so the answer is 0 and not NaN.
    EXPECT_EQ(AngleBetween(Vec3::forward, Vec3::zero), 0.0f);
}

}  // namespace
}  // namespace zk
