// One frame of the player's input as a flyer controller reads it: keys held, pressed and let go,
// the pointer axes "Mouse X" / "Mouse Y", the primary pointer and every touch. The controllers
// take it whole, so whatever feeds it (keyboard and mouse, a touch screen, a game controller)
// flies every flyer the same way, and tests hand them a frame of their own.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/input.h"
#include "engine/math/math.h"

namespace zk {

struct FlyerInput {
    struct Touch {
        Vector2 position{0.0f};  // screen pixels, y up
        Vector2 delta{0.0f};     // since the last frame
        bool moving = false;     // it moved since the last frame
    };

    std::array<uint8_t, static_cast<size_t>(KeyCode::Count)> keys{};
    float mouseX = 0.0f;  // "Mouse X"
    float mouseY = 0.0f;  // "Mouse Y"
    bool pointerHeld = false;  // mouse button 0 or the primary touch
    Vector2 pointerPosition{0.0f};
    std::vector<Touch> touches;  // every current touch, in index order
    float dt = 0.0f;

    static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
    bool Held(KeyCode k) const { return Flags(k) & kHeld; }
    bool Down(KeyCode k) const { return Flags(k) & kDown; }
    bool Up(KeyCode k) const { return Flags(k) & kUp; }
    bool ShiftUp() const { return Up(KeyCode::LeftShift) || Up(KeyCode::RightShift); }

    // For tests and other feeds: a key held, pressed or let go this frame.
    FlyerInput& Hold(KeyCode k) { return Set(k, kHeld); }
    FlyerInput& Press(KeyCode k) { return Set(k, kHeld | kDown); }
    FlyerInput& Release(KeyCode k) { return Set(k, kUp); }

private:
    uint8_t Flags(KeyCode k) const {
        size_t i = static_cast<size_t>(k);
        return i < keys.size() ? keys[i] : 0;
    }
    FlyerInput& Set(KeyCode k, uint8_t f) {
        size_t i = static_cast<size_t>(k);
        if (i < keys.size()) keys[i] |= f;
        return *this;
    }
};

// This frame's input as the engine reads it: the keyboard (and every control bound to a key,
// on-screen buttons and game-controller bindings alike), the mouse or primary touch with a game
// controller's right stick added to the look axes, and the frame time. The engine gives no per-touch list yet, so `touches` stays empty here; the
// second-finger camera drag reads it once the engine reports touches one by one.
FlyerInput SampleFlyerInput();

}  // namespace zk
