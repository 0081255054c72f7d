// Live input from SDL into the engine's Input feed: keys, mouse buttons and motion, touches
// (the first finger is the primary pointer), game controllers, focus and quit. Only the desktop
// loop uses it.
#pragma once
#include <SDL.h>

#include <map>

#include "engine/input/input.h"

namespace zk {

class World;

// The game's key for an SDL key, KeyCode::None for keys the game has no name for.
KeyCode KeyFromSdl(SDL_Keycode key);
// Mouse buttons 0 (left), 1 (right), 2 (middle); -1 for others.
int MouseButtonFromSdl(Uint8 button);

// The pad's stick, trigger or button for SDL's; PadAxis::Count / PadButton::Count for others.
PadAxis PadAxisFromSdl(int axis);
PadButton PadButtonFromSdl(int button);
// SDL's axis reading (-32768..32767, stick y down, triggers 0..32767) as the pad model's
// (-1..1 with y up, triggers 0..1).
float PadAxisValueFromSdl(PadAxis axis, int value);

// The game controllers SDL has opened, by instance id: opened when SDL reports one plugged in
// (at the start too, for those already there), closed when it is pulled out and at the end.
// Needs SDL's game-controller subsystem; without it no event comes and nothing opens.
class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;
    // Takes the controller events (plugged, pulled out, sticks, buttons); false for others.
    bool Feed(const SDL_Event& e);
    int openCount() const { return static_cast<int>(open_.size()); }
    // Closes them all and pulls them out of Input.
    void CloseAll();

private:
    void Open(int deviceIndex);
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

// Window points to drawable pixels, and SDL's y-down to the game's y-up.
struct ScreenMapping {
    int windowW = 1280, windowH = 720;      // SDL window points
    int drawableW = 1280, drawableH = 720;  // pixels the UI draws in
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromNormalized(float x, float y) const;  // touch coordinates, 0..1
    Vector2 MotionFromWindow(float dx, float dy) const;
};

// Feeds one event to Input and the world. Returns true when it was a window event the loop
// should look at (resize, fullscreen toggle) in `toggleFullscreen` / `resized`.
struct EventOutcome {
    bool toggleFullscreen = false;
    bool resized = false;
};
// Controller events go to `pads` (dropped without one).
EventOutcome FeedEvent(const SDL_Event& e, World& world, const ScreenMapping& screen, SdlGamepads* pads = nullptr);

}  // namespace zk
