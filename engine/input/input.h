// Keyboard, mouse, touch and game controllers as game code reads them, and the touch-input
// package: the virtual axes "Horizontal" and "Vertical", key queries that report a physical key,
// an on-screen button and a game-controller control mapped to it alike, the pointer axes
// "Mouse X" / "Mouse Y", and the cursor flags.
//
// Reading (game code):   Input::GetAxis("Horizontal"), Input::GetKeyDown(KeyCode::T)
// Feeding (desktop loop, script runner, on-screen buttons): Input::SetKeyState, AddMouseMotion,
// HoldAxis, SetPointerPosition, SetTouch, PressVirtualKey, PlugPad, SetPadAxis, SetPadButton...
// Whatever is fed between two frames is sampled at the
// start of the next frame (an EngineSystem BeginFrame hook), so "went down this frame" holds for
// exactly one frame, whichever frame code asks in.
//
// The state lives in the current World's InputSystem: a fresh world starts with nothing held.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    // The mouse buttons (and the primary touch, which presses Mouse0).
    Mouse0, Mouse1, Mouse2,
    Count
};

// The names scripts use: "A".."Z", "0".."9", "Space", "Escape", "Return", "Tab", "Backspace",
// "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "Up", "Down",
// "Left", "Right", "Mouse0".."Mouse2". Case-sensitive except single letters; "UpArrow" etc. and
// "Alpha0" etc. are accepted too. KeyCode::None for anything else.
KeyCode KeyFromName(std::string_view name);
// The script name of a key ("Up" for UpArrow, "5" for Alpha5); "None" for None.
std::string_view KeyName(KeyCode key);

// Keys in scene files and scripts go by those names.
template <>
struct EnumNames<KeyCode> {
    static const std::vector<std::pair<KeyCode, const char*>>& List();
};

enum class CursorLockMode { None, Locked, Confined };

// A game controller laid out as SDL's game controller API sees every pad: two sticks and two
// triggers, the four face buttons by position (A the bottom one), the d-pad and the rest.
// Stick values run -1..1 with y up (pushed away from the player is +1), triggers 0..1.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class PadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
// What a binding of a pad control to a key listens to (gamepad_key.h): a button, one half of a
// stick axis, or a trigger.
enum class PadControl : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    LeftStickLeft, LeftStickRight, LeftStickDown, LeftStickUp,
    RightStickLeft, RightStickRight, RightStickDown, RightStickUp,
    LeftTrigger, RightTrigger,
    Count
};
// Scene and script names: the enumerators as written ("RightShoulder", "LeftY",
// "RightStickUp"); Count for anything else.
PadAxis PadAxisFromName(std::string_view name);
PadButton PadButtonFromName(std::string_view name);
std::string_view PadAxisName(PadAxis a);
std::string_view PadButtonName(PadButton b);
std::string_view PadControlName(PadControl c);

// A pad button in scene files: the names above, and "None" for Count (no button).
template <>
struct EnumNames<PadButton> {
    static const std::vector<std::pair<PadButton, const char*>>& List();
};
template <>
struct EnumNames<PadControl> {
    static const std::vector<std::pair<PadControl, const char*>>& List();
};

class Input {
public:
    // --- reading ----------------------------------------------------------------------------
    // Held this frame (a physical key, or an on-screen button mapped to it).
    static bool GetKey(KeyCode key);
    // Went down / up this frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Only the devices in the player's hands: the physical keyboard and game-controller controls
    // bound to keys (GamepadKey), never an on-screen button (the hover flight's boost reads F so).
    static bool GetPhysicalKey(KeyCode key);
    static bool GetMouseButton(int button) { return GetKey(MouseKey(button)); }
    static bool GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
    static bool GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }

    // "Horizontal" (A/D, Left/Right, on-screen axis buttons) and "Vertical" (S/W, Down/Up),
    // smoothed as a desktop engine does its keyboard axes: the value moves towards the held
    // direction at `sensitivity` units per second and back to 0 at `gravity` units per second,
    // and snaps to 0 first when the direction reverses; in -1..1. "Mouse X" / "Mouse Y": the
    // pointer's motion this frame, pixels times `mouseSensitivity` (y up). An axis held by the
    // script runner (HoldAxis) reads that value instead. Unknown names read 0.
    static float GetAxis(std::string_view name);
    // The same without smoothing: -1, 0 or 1 for the key axes (or the held value).
    static float GetAxisRaw(std::string_view name);

    // The primary pointer (mouse, or the first touch) in screen pixels, origin at the bottom
    // left, y up; whether it is held.
    static Vector2 mousePosition();
    static bool pointerHeld();
    static int touchCount();

    // Game controllers: how many are plugged in; a button held on any of them; a stick or
    // trigger after the dead zone, the one pushed furthest when several pads are plugged. The
    // left stick (and the d-pad) also feed "Horizontal" and "Vertical": the axis reads whichever
    // of the pad and the keys is pushed further. Buttons reach key queries only through
    // bindings (GamepadKey), which count as physical input.
    static int padCount();
    static bool GetPadButton(PadButton b);
    static bool GetPadButtonDown(PadButton b);
    static bool GetPadButtonUp(PadButton b);
    static float GetPadAxis(PadAxis a);
    // The dead zone, as a share of full travel: a stick nearer its centre reads 0 and the rest
    // of its travel is stretched to 0..1 (round, so a diagonal is as easy as a straight push);
    // a trigger likewise along its one axis.
    static float padDeadZone();
    static void SetPadDeadZone(float share);

    // --- smoothing settings (per world) -----------------------------------------------------
    static constexpr float gravity = 3.0f;
    static constexpr float sensitivity = 3.0f;
    static constexpr float mouseSensitivity = 0.1f;

    // --- feeding ----------------------------------------------------------------------------
    // A physical key (or mouse button) went down or up.
    static void SetKeyState(KeyCode key, bool down);
    // Down now and up before the next frame is sampled still counts as one frame held.
    static void TapKey(KeyCode key) {
        SetKeyState(key, true);
        SetKeyState(key, false);
    }
    // An on-screen button mapped to `key` is pressed / released. Several buttons may hold the
    // same key; it is held while any of them is.
    static void PressVirtualKey(KeyCode key);
    static void ReleaseVirtualKey(KeyCode key);
    // An on-screen axis button pushes axis `name` towards `direction` (+1 or -1) while held,
    // smoothed like the keys.
    static void PressVirtualAxis(std::string_view name, float direction);
    static void ReleaseVirtualAxis(std::string_view name, float direction);
    // The script runner's `axis NAME VALUE`: the axis reads VALUE from the next frame on (it is
    // sampled as a key is), until held again or released.
    static void HoldAxis(std::string_view name, float value);
    static void ReleaseAxis(std::string_view name);
    // Mouse motion in pixels (x right, y up), summed until the next frame reads it.
    static void AddMouseMotion(float dx, float dy);
    // The primary pointer moved (screen pixels, y up). The position only; motion of a held
    // touch should also go to AddMouseMotion (SetTouch does that).
    static void SetPointerPosition(Vector2 screenPos);
    // The mouse wheel turned by `notches` (y up: away from the player) over the pointer.
    static void AddMouseScroll(Vector2 notches);
    // A touch: `down` false ends it. The first touch is the primary one: it moves the pointer,
    // presses Mouse0 and its motion feeds "Mouse X" / "Mouse Y".
    static void SetTouch(int fingerId, Vector2 screenPos, bool down);
    // A game controller `id` (any number that names it while plugged: SDL's instance id, or a
    // script's) is plugged in or pulled out. Pulling it out lets go of all it held.
    static void PlugPad(int id, std::string_view name = {});
    static void UnplugPad(int id);
    static bool PadPlugged(int id);
    // Its raw stick or trigger position (before the dead zone; sticks -1..1 with y up, triggers
    // 0..1; clamped, and anything not finite ignored) and its buttons. For a pad not plugged
    // these do nothing.
    static void SetPadAxis(int id, PadAxis a, float value);
    static void SetPadButton(int id, PadButton b, bool down);
    // Everything released and zeroed (a lost focus, or between tests). Pads stay plugged, their
    // sticks centred and buttons up until they report again.
    static void ReleaseAll();

private:
    static KeyCode MouseKey(int button) {
        return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                          : KeyCode::None;
    }
};

// The cursor, as the flight controls set it: locked to the window and hidden while flying.
// The desktop loop reads these each frame and applies them to the window.
class Cursor {
public:
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
};

// On-screen buttons mapped to keys and on-screen axis buttons (touch_buttons.h).
void RegisterInputTypes(TypeRegistry& r);

}  // namespace zk
