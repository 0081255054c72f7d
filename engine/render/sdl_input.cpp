/*
 * Turns one SDL event at a time into calls on Input and the world. Key and button codes go through
 * lookups that answer None or -1 for what the game doesn't use, and those events are dropped.
 * Positions and motion pass through ScreenMapping, which scales to drawable pixels and turns y
 * upwards. What the window loop must act on itself comes back as flags in the outcome.
 */
#include "engine/render/sdl_input.h"

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk {

KeyCode KeyFromSdl(SDL_Keycode key) {
    // Relies on letters running without gaps in both SDL's keycodes and KeyCode: SDLK_c lies 2
    // past SDLK_a, so it becomes A + 2. Digits work the same way from Alpha0.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

int MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// The scale covers displays with more pixels than window points; a zero window size falls back to
// 1 rather than dividing by zero. With 720 points on 1440 pixels, y = 0 gives 1439, the top row,
// and y = 719 gives 1.
Vector2 ScreenMapping::FromWindow(float x, float y) const {
    float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    return Vector2(x * sx, static_cast<float>(drawableH) - 1.0f - y * sy);
}

Vector2 ScreenMapping::FromNormalized(float x, float y) const {
    return Vector2(x * static_cast<float>(drawableW), static_cast<float>(drawableH) - 1.0f - y * static_cast<float>(drawableH));
}

// A difference between two positions, so it takes the scale and the sign flip but not the height
// offset: at twice the pixels, (10, 5) becomes (20, -10).
Vector2 ScreenMapping::MotionFromWindow(float dx, float dy) const {
    float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    return Vector2(dx * sx, -dy * sy);
}

namespace {
// SDL's finger ids are 64-bit; the input package keeps ints.
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }
}  // namespace

EventOutcome FeedEvent(const SDL_Event& e, World& world, const ScreenMapping& screen) {
    EventOutcome out;
    switch (e.type) {
        case SDL_QUIT: world.Quit(); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key keeps sending KEYDOWN; only the real press and release go on, so holding
            // F11 toggles once.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) {
                // F11 stays with the window loop and never reaches Input; its release leaves the
                // flag false.
                out.toggleFullscreen = e.type == SDL_KEYDOWN;
                break;
            }
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k != KeyCode::None) Input::SetKeyState(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events of their own.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = MouseButtonFromSdl(e.button.button);
            if (b < 0) break;
            // The pointer moves first, so the button changes state with the position already at
            // the click.
            Input::SetPointerPosition(screen.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            // Needs the mouse codes to follow Mouse0 in the order of MouseButtonFromSdl: right is
            // 1, so Mouse0 + 1.
            Input::SetKeyState(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 d = screen.MotionFromWindow(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            Input::AddMouseMotion(d.x, d.y);
            Input::SetPointerPosition(screen.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports both axes negated; this turns them back.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::AddMouseScroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            Input::SetTouch(FingerId(e.tfinger.fingerId), screen.FromNormalized(e.tfinger.x, e.tfinger.y), true);
            break;
        case SDL_FINGERUP:
            Input::SetTouch(FingerId(e.tfinger.fingerId), screen.FromNormalized(e.tfinger.x, e.tfinger.y), false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Passed on only when the state changes, so a repeated event doesn't set the
                    // same focus again.
                    if (!world.hasFocus()) world.SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (world.hasFocus()) world.SetFocus(false);
                    break;
                // SDL can send both for one resize; they set the same flag.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: out.resized = true; break;
                case SDL_WINDOWEVENT_CLOSE: world.Quit(); break;
                default: break;
            }
            break;
        default: break;
    }
    return out;
}

}  // namespace zk
