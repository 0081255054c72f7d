// The world's input state behind the Input facade: what was fed since the last frame, and what
// this frame reads. Sampled once a frame at BeginFrame; the UI's event system samples through
// it too (Sample is idempotent per frame), so pointer events reach widgets before Update.
// Pointer positions are screen pixels with the origin at the bottom left, y up (SDL's y runs
// down: the desktop loop feeds height - 1 - y).
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace zk {

// One change of a pointer (the mouse, or a finger), in the order it was fed.
struct PointerEvent {
    enum class Kind { Down, Up, Move, Scroll };
    Kind kind = Kind::Move;
    Vector2 position{0.0f};  // screen pixels, y up
    int pointerId = 0;       // -1 for the mouse, else the touch's finger id
    Vector2 scroll{0.0f};    // Scroll: the wheel's turn (notches; y up is away from the player)
};

class InputSystem final : public EngineSystem {
public:
    void BeginFrame() override { Sample(); }
    void FocusChanged(bool hasFocus) override {
        if (!hasFocus) ReleaseAll();
    }

    // Turns what was fed into this frame's state; a second call in the same frame does nothing.
    void Sample();

    bool Held(KeyCode k) const { return Valid(k) && keys_[Index(k)].held; }
    bool Down(KeyCode k) const { return Valid(k) && keys_[Index(k)].down; }
    bool Up(KeyCode k) const { return Valid(k) && keys_[Index(k)].up; }
    bool PhysicalHeld(KeyCode k) const { return Valid(k) && keys_[Index(k)].physicalHeld; }
    float Axis(std::string_view name, bool raw);

    void SetKey(KeyCode k, bool down);
    void PressVirtualKey(KeyCode k);
    void ReleaseVirtualKey(KeyCode k);
    void PressVirtualAxis(std::string_view name, float direction);
    void ReleaseVirtualAxis(std::string_view name, float direction);
    void HoldAxis(std::string_view name, float value) { held_[std::string(name)] = value; }
    void ReleaseAxis(std::string_view name);
    void AddMouseMotion(Vector2 d) { pendingMotion_ += d; }
    void SetPointerPosition(Vector2 p);
    // The mouse wheel turned, over where the pointer is.
    void AddScroll(Vector2 notches);
    void SetTouch(int fingerId, Vector2 p, bool down);
    void ReleaseAll();

    Vector2 pointerPosition() const { return pointer_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Who turns pointer changes into widget events (the UI's event system). Sample hands it
    // the changes fed since the last frame, oldest first, before the keys are sampled, so an
    // on-screen key button pressed by a touch reads as down in that same frame.
    void SetPointerDispatcher(std::function<void(const PointerEvent&)> fn) { dispatcher_ = std::move(fn); }

    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;

private:
    struct Key {
        bool physicalPending = false;  // as last fed
        bool physicalWentDown = false; // went down since the last sample (a tap)
        int virtualHolders = 0;
        bool virtualWentDown = false;
        bool held = false, down = false, up = false, physicalHeld = false;
    };
    struct SmoothAxis {
        int positive = 0, negative = 0;  // on-screen buttons holding each way
        float raw = 0.0f;
        float value = 0.0f;
    };
    static bool Valid(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void QueuePointer(PointerEvent::Kind kind, int id);
    void QueuePointerAt(PointerEvent::Kind kind, int id, Vector2 at);

    std::array<Key, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::map<std::string, SmoothAxis, std::less<>> axes_;
    std::map<std::string, float, std::less<>> held_;
    std::vector<std::string> warnedAxes_;
    Vector2 pendingMotion_{0.0f};
    Vector2 frameMotion_{0.0f};
    Vector2 pointer_{0.0f};
    std::map<int, Vector2> touches_;
    int primaryFinger_ = -1;  // -1: none; the mouse uses pointer id -1 in events
    std::vector<PointerEvent> pendingEvents_;
    std::vector<PointerEvent> dispatching_;
    std::function<void(const PointerEvent&)> dispatcher_;
    int sampledFrame_ = -1;
};

}  // namespace zk
