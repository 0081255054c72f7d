// Keyboard, mouse and touch as game code reads them, and the touch-input package: the virtual
// axes "Horizontal" and "Vertical", key queries that report a physical key and an on-screen
// button mapped to it alike, the pointer axes "Mouse X" / "Mouse Y", and the cursor flags.
//
// Reading (game code):   Input::GetAxis("Horizontal"), Input::GetKeyDown(KeyCode::T)
// Feeding (desktop loop, script runner, on-screen buttons): Input::SetKeyState, AddMouseMotion,
// HoldAxis, SetPointerPosition, SetTouch, PressVirtualKey... Whatever is fed between two frames is sampled at the
// start of the next frame (an EngineSystem BeginFrame hook), so "went down this frame" holds for
// exactly one frame, whichever frame code asks in.
//
// The state lives in the current World's InputSystem: a fresh world starts with nothing held.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/math/math.h"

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

class Input {
public:
    // --- reading ----------------------------------------------------------------------------
    // Held this frame (a physical key, or an on-screen button mapped to it).
    static bool GetKey(KeyCode key);
    // Went down / up this frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Only the physical keyboard (the car's boost key reads it so).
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
    // The script runner's `axis NAME VALUE`: the axis reads VALUE until held again or released.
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
    // Everything released and zeroed (a lost focus, or between tests).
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
