// Game controllers through SDL: its axis and button numbers and readings as the pad model's,
// and a whole pad life (plugged in, sticks, buttons, pulled out) on one of SDL's virtual
// controllers, so no hardware is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/desktop/sdl_input.h"

namespace zk {
namespace {

TEST(SdlPadMapping, AxesButtonsAndReadings) {
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_LEFTX), PadAxis::LeftX);
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_RIGHTY), PadAxis::RightY);
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), PadAxis::RightTrigger);
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_MAX), PadAxis::Count);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_A), PadButton::A);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_Y), PadButton::Y);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), PadButton::DPadRight);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_MISC1), PadButton::Count);
    EXPECT_EQ(PadButtonFromSdl(-1), PadButton::Count);

    struct Case {
        PadAxis axis;
        int sdl;
        float expected;
    };
    const Case cases[] = {
        {PadAxis::LeftX, 32767, 1.0f},         {PadAxis::LeftX, -32768, -1.0f},  // not past -1
        {PadAxis::LeftY, -32768, 1.0f},        // SDL's y runs towards the player
        {PadAxis::RightY, 16384, -0.5f},       {PadAxis::LeftTrigger, 32767, 1.0f},
        {PadAxis::RightTrigger, -100, 0.0f},   {PadAxis::RightX, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PadAxisValueFromSdl(c.axis, c.sdl), c.expected, 1e-4f) << PadAxisName(c.axis) << " " << c.sdl;
}

// Events of a controller that was never opened (or a loop without pads) change nothing.
TEST(SdlPadEvents, EventsOfUnopenedControllersAreDropped) {
    World world;
    ScreenMapping screen;
    SdlGamepads pads;
    Input::PlugPad(3);  // the same number as a script's pad: SDL's events must not reach it
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = 32767;
    FeedEvent(e, world, screen, &pads);
    FeedEvent(e, world, screen);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 3;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    FeedEvent(e, world, screen, &pads);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 3;
    FeedEvent(e, world, screen, &pads);
    world.Frames(1);
    EXPECT_TRUE(Input::PadPlugged(3));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::GetPadButton(PadButton::A));
}

class SdlVirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no game controller support: " << SDL_GetError();
        up_ = true;
        Drain();  // controllers already on the machine are not this test's
        pads.CloseAll();
        before_ = Input::padCount();
    }
    void TearDown() override {
        pads.CloseAll();
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // What the desktop loop does each frame before the world's tick.
    void Drain() {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) FeedEvent(e, world, screen, &pads);
    }
    World world;
    ScreenMapping screen;
    SdlGamepads pads;
    int device_ = -1;
    int before_ = 0;
    bool up_ = false;
};

TEST_F(SdlVirtualPad, PluggedInMovedPressedAndPulledOut) {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device_)) << "SDL has no mapping for its own virtual controller";
    Drain();
    ASSERT_EQ(pads.openCount(), 1);
    EXPECT_EQ(Input::padCount(), before_ + 1);

    // The virtual controller's axes and buttons are SDL's, in SDL's order.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_));
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away: thrust
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 3000);   // inside the dead zone
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    Drain();
    world.Frames(1);
    EXPECT_NEAR(Input::GetPadAxis(PadAxis::LeftY), 1.0f, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4f);
    EXPECT_EQ(Input::GetPadAxis(PadAxis::RightX), 0.0f);
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
    Drain();
    world.Frames(1);
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A));

    ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0) << SDL_GetError();
    device_ = -1;
    Drain();
    world.Frames(1);
    EXPECT_EQ(pads.openCount(), 0);
    EXPECT_EQ(Input::padCount(), before_);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// A pad plugged in with its stick already pushed reads so at once, before it moves.
TEST_F(SdlVirtualPad, AStickPushedBeforePluggingInReadsAtOnce) {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(device_);  // to set it before the game opens it
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickUpdate();
    Drain();
    SDL_JoystickClose(joy);
    world.Frames(1);
    ASSERT_EQ(pads.openCount(), 1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace zk
