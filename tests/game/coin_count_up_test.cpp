// The complete panel's count-up on its own: where it stands after a time, and the coin ticks
// it hands out on the way.
#include "game/coin_count_up.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk {
namespace {

// Drives a count-up frame by frame as a screen would: Begin sets the award and the total before
// it, then Advance is called with each frame's time until running drops. One test sweeps awards
// and frame lengths, the other follows a single count through its delay, its run and its end.
struct CountCase {
    const char* name;
    int award;
    float step;  // real seconds a frame
};
const CountCase kCounts[] = {
    {"level award at 60 fps", 200, 1.0f / 60.0f},
    {"level award at 10 fps", 200, 0.1f},
    {"one long hitch", 200, 5.0f},
    {"a small award", 7, 1.0f / 60.0f},
    {"nothing to count", 0, 1.0f / 60.0f},
};

TEST(CoinCountUp, CountsUpOnlyAndEndsExactlyOnTheAwardWithATickPerTenCoins) {
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(c.name);
        CoinCountUp count;
        Begin(count, c.award, 1000);
        EXPECT_EQ(count.shown, 0);
        EXPECT_EQ(count.totalShown(), 1000);
        int ticks = 0, last = 0, frames = 0;
        while (count.running && frames < 10000) {
            const int t = Advance(count, c.step);
            // Advance can also answer -1, as it does during the delay, and that must not lower the
            // sum.
            if (t > 0) ticks += t;
            EXPECT_GE(count.shown, last);
            last = count.shown;
            ++frames;
        }
        EXPECT_FALSE(count.running);
        EXPECT_EQ(count.shown, c.award);
        EXPECT_EQ(count.totalShown(), 1000 + c.award);
        EXPECT_EQ(ticks, c.award / count.tickEvery);
        // The last frame may overshoot the end, so only the frames before it must fit in delay
        // plus duration.
        EXPECT_LE(static_cast<float>(frames - 1) * c.step, count.delay + count.duration + 1e-3f);
    }
}

TEST(CoinCountUp, WaitsForThePanelThenRunsItsCourseAndIgnoresNonsenseSteps) {
    CoinCountUp count;
    Begin(count, 200, 0);
    EXPECT_EQ(Advance(count, count.delay * 0.9f), -1) << "the panel lands first";
    EXPECT_EQ(count.shown, 0);
    EXPECT_EQ(Advance(count, std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(Advance(count, -1.0f), -1);
    // Uses up the last tenth of the delay, then half the run; a linear count would stand at 100
    // here.
    Advance(count, count.delay * 0.1f + count.duration * 0.5f);
    EXPECT_GT(count.shown, 100) << "fast at first";
    EXPECT_LT(count.shown, 200);
    Advance(count, count.duration);
    EXPECT_EQ(count.shown, 200);
    EXPECT_EQ(Advance(count, 1.0f), -1) << "over";
}

}  // namespace
}  // namespace zk
