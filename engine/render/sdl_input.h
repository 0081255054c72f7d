// Live input from SDL into the engine's Input feed: keys, mouse buttons and motion, touches
// (the first finger is the primary pointer), focus and quit. Only the desktop loop uses it.
#pragma once
#include <SDL.h>

#include "engine/input/input.h"

namespace zk {

class World;

// The game's key for an SDL key, KeyCode::None for keys the game has no name for.
KeyCode KeyFromSdl(SDL_Keycode key);
// Mouse buttons 0 (left), 1 (right), 2 (middle); -1 for others.
int MouseButtonFromSdl(Uint8 button);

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
EventOutcome FeedEvent(const SDL_Event& e, World& world, const ScreenMapping& screen);

}  // namespace zk
