// The autopilot's steering error: which way and how far the target lies off the car's nose,
// on the ground plane, whatever the heights; and the speed it tails a moving car at.
#include <cmath>
#include <gtest/gtest.h>

#include "game/autopilot.h"

namespace zk {
namespace {

TEST(AutopilotTest, HeadingErrorIsSignedDegreesToTheRight) {
    struct Case {
        Vector3 forward, to;
        float degrees;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 10}, 0.0f},         // straight ahead
        {{0, 0, 1}, {10, 0, 0}, 90.0f},        // right (+x)
        {{0, 0, 1}, {-10, 0, 0}, -90.0f},      // left
        {{0, 0, 1}, {10, 0, 10}, 45.0f},
        {{1, 0, 0}, {0, 0, -5}, 90.0f},        // facing east, the target south is on the right
        {{0, 0, 1}, {0, 0, -10}, 180.0f},      // behind
        {{0, 0.5f, 1}, {0, 30, 10}, 0.0f},     // heights do not count
        {{0, 1, 0}, {10, 0, 0}, 0.0f},         // nose straight up: no heading to steer by
        {{0, 0, 1}, {0, 5, 0}, 0.0f},          // right overhead
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Autopilot::HeadingError(c.forward, c.to), c.degrees, 0.01f)
            << c.forward.x << "," << c.forward.z << " -> " << c.to.x << "," << c.to.z;
}

TEST(AutopilotTest, FollowSpeedHoldsTheGapAtTheTargetsPace) {
    struct Case {
        float targetKmh, dist, gap, maxKmh, want;
    };
    const Case cases[] = {
        {35, 12, 12, 60, 35},    // at the gap: the target's pace
        {35, 22, 12, 60, 53},    // behind: faster, to close 10 m in about two seconds
        {35, 40, 12, 60, 60},    // far behind: no faster than the point allows
        {35, 8, 12, 60, 27.8f},  // a little close: slower, the gap opens
        {5, 7, 12, 60, 0},       // close behind a slow car: no reversing, just stop
        {35, 5.9f, 12, 60, 0},   // nearer than half the gap: stand back whatever the pace
        {0, 30, 12, 60, 32.4f},  // a stopped target still reached, to the gap
        {35, 12, 12, -5, 0},     // a point with no speed allows none
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Autopilot::FollowSpeed(c.targetKmh, c.dist, c.gap, c.maxKmh), c.want, 0.01f)
            << c.targetKmh << " km/h at " << c.dist << " m, gap " << c.gap;
}

// A route's steerAngle comes from scene data: 0 or a negative one must still steer, not divide by 0.
TEST(AutopilotTest, SteerIsFullAtTheSteerAngleAndSafeWithoutOne) {
    struct Case {
        float err, steerAngle, want;
    };
    const Case cases[] = {
        {15, 30, 0.5f}, {-45, 30, -1}, {0, 30, 0},          // in proportion, then full
        {10, 0, 1}, {-10, 0, -1}, {0, 0, 0}, {10, -5, 1},  // no steer angle: full towards it
        {10, std::nanf(""), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Autopilot::Steer(c.err, c.steerAngle), c.want) << c.err << " off, steerAngle " << c.steerAngle;
}

}  // namespace
}  // namespace zk
