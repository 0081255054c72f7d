// The frame of input every flyer controller reads, sampled from the engine: a game controller's
// right stick adds to the look axes as the mouse does, scaled by the frame time.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "flight/controllers/flyer_input.h"

namespace zk {
namespace {

TEST(FlyerInputSample, TheRightStickLooksAroundInProportionToTheFrameTime) {
    World world;
    const float deadZone = Input::padDeadZone();
    Input::PlugPad(3, "test pad");
    Input::SetPadDeadZone(0.0f);
    world.Frames(1, 0.02);
    EXPECT_EQ(SampleFlyerInput().mouseX, 0.0f);

    Input::SetPadAxis(3, PadAxis::RightX, 1.0f);
    Input::SetPadAxis(3, PadAxis::RightY, -0.5f);
    world.Frames(1, 0.02);
    FlyerInput a = SampleFlyerInput();
    EXPECT_GT(a.mouseX, 0.0f);
    EXPECT_NEAR(a.mouseY, -0.5f * a.mouseX, 1e-6f);

    world.Frames(1, 0.04);  // twice the frame time, twice the turn: the same speed per second
    EXPECT_NEAR(SampleFlyerInput().mouseX, 2.0f * a.mouseX, 1e-5f);

    Input::UnplugPad(3);
    world.Frames(1, 0.02);
    EXPECT_EQ(SampleFlyerInput().mouseX, 0.0f);
    Input::SetPadDeadZone(deadZone);
}

}  // namespace
}  // namespace zk
