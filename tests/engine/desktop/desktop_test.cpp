// What the desktop run settles without a window: the frame figures it reports and the check
// for a display that comes before SDL is touched.
#include "engine/desktop/desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/world.h"
#include "engine/desktop/frame_stats.h"

namespace zk {
namespace {

TEST(FrameStatsTest, MedianAndNinetyNinthPercentile) {
    FrameStats s(8);
    EXPECT_EQ(s.Median(), 0.0);
    for (int i = 100; i >= 1; --i) s.Add(i);
    EXPECT_EQ(s.Median(), 50.0);
    EXPECT_EQ(s.Percentile(99.0), 99.0);
    EXPECT_EQ(s.Percentile(100.0), 100.0);
    EXPECT_EQ(s.Percentile(0.0), 1.0);
    s.Add(5000.0);  // one long hitch
    EXPECT_EQ(s.Percentile(99.0), 100.0);
    EXPECT_EQ(s.Median(), 51.0);
    EXPECT_NE(s.Summary().find("p99 100.00 ms"), std::string::npos) << s.Summary();
}

// The slow frames of a run's first seconds, by their place in the run.
TEST(FrameStatsTest, SlowStartListsTheSlowFramesOfTheFirstSeconds) {
    FrameStats s(16);
    EXPECT_EQ(s.SlowStart(5.0, 16.7), "0 of 0 frames over 16.7 ms in the first 5 s");
    const double times[] = {40.0, 10.0, 16.7, 20.5, 10.0};
    for (double t : times) s.Add(t);
    EXPECT_EQ(s.SlowStart(5.0, 16.7), "2 of 5 frames over 16.7 ms in the first 5 s: #1 40.00, #4 20.50");
    // Only the first 60 ms: the frames begun after it are not read.
    EXPECT_EQ(s.SlowStart(0.06, 16.7), "1 of 3 frames over 16.7 ms in the first 0.06 s: #1 40.00");
    for (int i = 0; i < 20; ++i) s.Add(30.0);
    EXPECT_EQ(s.SlowStart(5.0, 16.7, 2), "22 of 25 frames over 16.7 ms in the first 5 s: #1 40.00, #4 20.50, ...");
}

// The check main makes before touching SDL video.
TEST(DisplayTest, NeedsDisplayOrWaylandAndSaysHowToRunWithout) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(DisplayAvailable());
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(DisplayAvailable()) << "an empty DISPLAY is no display";
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(DisplayAvailable());
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":99", 1);
    EXPECT_TRUE(DisplayAvailable());

    unsetenv("DISPLAY");
    World world;
    EXPECT_EQ(RunDesktop(world, DesktopOptions{}), 1) << "refuses at once, before SDL picks an offscreen driver";

    std::string msg = NoDisplayMessage("zelkora");
    EXPECT_NE(msg.find("xvfb-run"), std::string::npos);
    EXPECT_NE(msg.find("--headless"), std::string::npos);

    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
}  // namespace zk
