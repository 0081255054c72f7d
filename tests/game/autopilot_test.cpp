// The autopilot's steering error: which way and how far the target lies off the car's nose,
// on the ground plane, whatever the heights.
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

}  // namespace
}  // namespace zk
