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
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"

namespace zk {

class GamepadKey;

class InputSystem final : public EngineSystem {
public:
    void BeginFrame() override { Sample(); }
    void FocusChanged(bool hasFocus) override {
        if (!hasFocus) ReleaseAll();
    }

    // Turns what was fed into this frame's state; a second call in the same frame does nothing.
    void Sample();

    // Replays: `player`, while set, is asked first in every sample, before anything of the
    // frame is handed out, and fills in the frame's reading in place of the live devices
    // (returning false when it has none, and the live devices count); `recorder` is handed each
    // frame's reading once it is sampled. While a frame is played, feeding goes on and reaches
    // nothing: the widgets get the played frame's pointer changes, the queries its answers.
    // Neither hook may be replaced from inside a call to it.
    std::function<void(const InputFrame&)> recorder;
    std::function<bool(InputFrame&)> player;
    bool replaying() const { return replaying_; }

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
    // Like a key, a held axis counts from the next sample on, whenever in a frame it is set.
    void HoldAxis(std::string_view name, float value) { pendingHeld_[std::string(name)] = value; }
    void ReleaseAxis(std::string_view name);
    void AddMouseMotion(Vector2 d) { pendingMotion_ += d; }
    void SetPointerPosition(Vector2 p);
    // The mouse wheel turned, over where the pointer is.
    void AddScroll(Vector2 notches);
    void SetTouch(int fingerId, Vector2 p, bool down);
    void ReleaseAll();

    // Game controllers, in the order they were plugged in.
    void PlugPad(int id, std::string_view name);
    void UnplugPad(int id);
    bool PadPlugged(int id) const { return FindPad(id) != nullptr; }
    void SetPadAxis(int id, PadAxis a, float value);
    void SetPadButton(int id, PadButton b, bool down);
    int padCount() const { return replaying_ ? replayed_.padCount : static_cast<int>(pads_.size()); }
    bool PadHeld(PadButton b) const { return ValidPad(b) && padButtons_[PadIndex(b)].held; }
    bool PadDown(PadButton b) const { return ValidPad(b) && padButtons_[PadIndex(b)].down; }
    bool PadUp(PadButton b) const { return ValidPad(b) && padButtons_[PadIndex(b)].up; }
    float PadAxisValue(PadAxis a) const {
        return a >= PadAxis::LeftX && a < PadAxis::Count ? padAxes_[static_cast<size_t>(a)] : 0.0f;
    }
    // How far this frame's pads push `c`: 0..1 (a button 0 or 1).
    float PadControlValue(PadControl c) const;
    static constexpr float kDefaultPadDeadZone = 0.2f;
    float padDeadZone = kDefaultPadDeadZone;
    // A binding holds its key while enabled and its control is pushed past its press point; it
    // is read afresh each sample, so a changed field counts from the next frame.
    void AddPadBinding(const GamepadKey* b);
    void RemovePadBinding(const GamepadKey* b);

    Vector2 pointerPosition() const { return pointer_; }
    int touchCount() const { return replaying_ ? replayed_.touchCount : static_cast<int>(touches_.size()); }
    // Who turns pointer changes into widget events (the UI's event system). Sample hands it
    // the changes fed since the last frame, oldest first, before the keys are sampled, so an
    // on-screen key button pressed by a touch reads as down in that same frame.
    void SetPointerDispatcher(std::function<void(const PointerEvent&)> fn) { dispatcher_ = std::move(fn); }

    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;

    // The player's controls, applied at each sample between the devices and the queries.
    Bindings bindings;
    // How far a stick half or trigger bound in the table must be pushed to press its action.
    static constexpr float kBindingPressPoint = 0.5f;

private:
    struct Key {
        bool physicalPending = false;  // as last fed
        bool physicalWentDown = false; // went down since the last sample (a tap)
        int virtualHolders = 0;
        bool virtualWentDown = false;
        int padHolders = 0;  // bindings of pad controls pushed this frame
        bool held = false, down = false, up = false, physicalHeld = false;
    };
    struct SmoothAxis {
        int positive = 0, negative = 0;  // on-screen buttons holding each way
        float raw = 0.0f;
        float value = 0.0f;
        float pad = 0.0f;  // the left stick, for the two named axes
    };
    static constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::Count);
    static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);
    struct Pad {
        int id = 0;
        std::string name;
        std::array<float, kPadAxes> raw{};
        std::array<bool, kPadButtons> pending{};   // as last fed
        std::array<bool, kPadButtons> wentDown{};  // since the last sample (a tap)
    };
    struct PadButtonState {
        bool held = false, down = false, up = false;
    };
    static bool ValidPad(PadButton b) { return b >= PadButton::A && b < PadButton::Count; }
    static size_t PadIndex(PadButton b) { return static_cast<size_t>(b); }
    Pad* FindPad(int id);
    const Pad* FindPad(int id) const;
    void SamplePads();
    // Watches for the controls screen's capture, and holds back from the queries whatever was
    // down when one began or ended until it is let go.
    void CaptureAndMask(std::array<bool, static_cast<size_t>(KeyCode::Count)>& physical,
                        std::array<bool, static_cast<size_t>(PadControl::Count)>& padPushed);
    static bool Valid(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    InputFrame Capture(std::vector<PointerEvent> events);
    void Apply(const InputFrame& f);
    void QueuePointer(PointerEvent::Kind kind, int id);
    void QueuePointerAt(PointerEvent::Kind kind, int id, Vector2 at);

    std::array<Key, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::vector<Pad> pads_;
    std::array<float, kPadAxes> padAxes_{};
    std::array<PadButtonState, kPadButtons> padButtons_{};
    std::vector<const GamepadKey*> padBindings_;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> rawBefore_{}, keyMasked_{};
    std::array<bool, static_cast<size_t>(PadControl::Count)> padBefore_{}, padMasked_{};
    std::map<std::string, SmoothAxis, std::less<>> axes_;
    std::map<std::string, float, std::less<>> held_;         // as sampled
    std::map<std::string, float, std::less<>> pendingHeld_;  // as last fed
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
    bool replaying_ = false;
    InputFrame replayed_;
};

}  // namespace zk
