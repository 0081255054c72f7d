// The input system's replay hooks: a frame's reading handed to the recorder is everything the
// game's queries answer in that frame, and the same frames played into another world answer
// every query the same, frame for frame, whatever is fed live meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/input/input_system.h"
#include "tests/support/register_rooms.h"

namespace zk {
namespace {

// What game code can ask in a frame, as plain values to compare.
struct Answers {
    std::vector<int> keys;
    std::vector<float> axes;
    std::vector<float> pad;
    Vector2 pointer{0.0f};
    int touches = 0, pads = 0;
    int pause = 0;  // the controls' action read by its name
    bool operator==(const Answers&) const = default;
};

Answers Ask() {
    Answers a;
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        a.keys.push_back(Input::GetKey(key) | Input::GetKeyDown(key) << 1 | Input::GetKeyUp(key) << 2 |
                         Input::GetPhysicalKey(key) << 3);
    }
    for (const char* name : InputFrame::kAxisNames) {
        a.axes.push_back(Input::GetAxis(name));
        a.axes.push_back(Input::GetAxisRaw(name));
    }
    for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i) a.pad.push_back(Input::GetPadAxis(static_cast<PadAxis>(i)));
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
        const auto b = static_cast<PadButton>(i);
        a.pad.push_back(static_cast<float>(Input::GetPadButton(b) | Input::GetPadButtonDown(b) << 1 |
                                           Input::GetPadButtonUp(b) << 2));
    }
    a.pointer = Input::mousePosition();
    a.touches = Input::touchCount();
    a.pads = Input::padCount();
    const Bindings& b = InputBindings();
    a.pause = b.Held("Pause") | b.Down("Pause") << 1 | b.Up("Pause") << 2;
    return a;
}

// A few seconds of a player: keys tapped and held, the stick, an axis held as the autopilot
// does, a touch with its motion, the mouse.
void Feed(int frame) {
    if (frame == 2) Input::SetKeyState(KeyCode::W, true);
    if (frame == 30) Input::SetKeyState(KeyCode::W, false);
    if (frame == 5) Input::TapKey(KeyCode::T);
    if (frame == 3) Input::SetKeyState(KeyCode::Escape, true);
    if (frame == 6) Input::SetKeyState(KeyCode::Escape, false);
    if (frame == 8) Input::PlugPad(3, "pad");
    if (frame >= 8 && frame < 20) Input::SetPadAxis(3, PadAxis::LeftX, 0.05f * static_cast<float>(frame));
    if (frame == 12) Input::SetPadButton(3, PadButton::A, true);
    if (frame == 14) Input::SetPadButton(3, PadButton::A, false);
    if (frame == 20) Input::HoldAxis("Horizontal", -0.4f);
    if (frame == 26) Input::ReleaseAxis("Horizontal");
    if (frame == 22) Input::SetTouch(1, Vector2(300, 200), true);
    if (frame == 23) Input::SetTouch(1, Vector2(320, 190), true);
    if (frame == 24) Input::SetTouch(1, Vector2(320, 190), false);
    if (frame == 27) Input::AddMouseMotion(12.0f, -3.0f);
    if (frame == 28) Input::SetPointerPosition(Vector2(640, 360));
    if (frame == 29) Input::PressVirtualAxis("Vertical", 1.0f);
    if (frame == 33) Input::ReleaseVirtualAxis("Vertical", 1.0f);
}

constexpr int kFrames = 40;

// A controls table with an action read by its name, as the level's pause.
void InstallPause() {
    BoundAction pause;
    pause.name = pause.label = "Pause";
    pause.group = std::string(Bindings::kMenus);
    pause.key = pause.defaultKey = KeyCode::Escape;
    InputBindings().Install({pause});
}

TEST(InputReplay, PlayedFramesAnswerEveryQueryAsTheRecordedOnesDid) {
    testsupport::RegisterRooms({RegisterInputTypes});
    std::vector<InputFrame> frames;
    std::vector<Answers> recorded;
    std::vector<size_t> eventsHanded;
    {
        World world;
        InputSystem& in = world.GetSystem<InputSystem>();
        InstallPause();
        in.SetPointerDispatcher([](const PointerEvent&) {});
        in.recorder = [&](const InputFrame& f) { frames.push_back(f); };
        for (int i = 0; i < kFrames; ++i) {
            Feed(i);
            world.Frames(1);
            recorded.push_back(Ask());
        }
    }
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
    int pauses = 0;
    for (const Answers& a : recorded) pauses += (a.pause & 2) != 0;
    EXPECT_EQ(pauses, 1) << "the pause went down once in the recorded frames";
    size_t touchEvents = 0;
    for (const InputFrame& f : frames) touchEvents += f.pointerEvents.size();
    EXPECT_GE(touchEvents, 4u) << "the touch's down, move and up, and the pointer's move";

    World world;
    InputSystem& in = world.GetSystem<InputSystem>();
    InstallPause();
    std::vector<PointerEvent> dispatched;
    in.SetPointerDispatcher([&](const PointerEvent& e) { dispatched.push_back(e); });
    size_t next = 0;
    in.player = [&](InputFrame& f) {
        if (next >= frames.size()) return false;
        f = frames[next++];
        return true;
    };
    for (int i = 0; i < kFrames; ++i) {
        // Live input meanwhile reaches nothing.
        Input::SetKeyState(KeyCode::S, i % 2 == 0);
        Input::SetKeyState(KeyCode::Escape, i > 20);
        Input::HoldAxis("Vertical", 0.9f);
        Input::SetTouch(9, Vector2(10.0f * static_cast<float>(i), 5), i % 3 != 0);
        world.Frames(1);
        EXPECT_TRUE(Ask() == recorded[static_cast<size_t>(i)]) << "frame " << i;
        EXPECT_TRUE(in.replaying());
    }
    EXPECT_EQ(dispatched.size(), touchEvents) << "the widgets get the recorded pointer changes, not the live ones";
    // Played out: the live devices count again.
    Input::ReleaseAll();
    Input::SetKeyState(KeyCode::S, true);
    world.Frames(1);
    EXPECT_FALSE(in.replaying());
    EXPECT_TRUE(Input::GetKey(KeyCode::S));
}

}  // namespace
}  // namespace zk
