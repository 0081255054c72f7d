/*
 * Translates SDL events into the engine's Input state and into focus and quit calls on the world.
 * FeedEvent is the way in: it sorts events by type, turns SDL's codes into the game's through the
 * small mapping functions, and puts positions through ScreenMapping. Controller events go on to
 * SdlGamepads, which owns the opened controllers and keeps Input's list of pads in step with them.
 * What the loop must act on itself, a resize or a fullscreen toggle, comes back in the outcome.
 */
#include "engine/desktop/sdl_input.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace zk {

KeyCode KeyFromSdl(SDL_Keycode key) {
    // SDL's letter codes are consecutive, so the distance from SDLK_a carries over to the game's
    // codes: SDLK_c becomes KeyCode::A + 2. KeyCode must therefore keep its letters in one
    // unbroken run, and its Alpha digits likewise.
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

PadAxis PadAxisFromSdl(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
        default: return PadAxis::Count;
    }
}

PadButton PadButtonFromSdl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
        default: return PadButton::Count;  // the paddles and the touchpad of newer pads
    }
}

float PadAxisValueFromSdl(PadAxis axis, int value) {
    // The negative side reaches one step further than the positive: -32768 / 32767 is a little
    // under -1, and the clamp brings it back to -1.
    const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
        // SDL's sticks read positive towards the player; the game's up is away.
        case PadAxis::LeftY:
        case PadAxis::RightY: return -v;
        case PadAxis::LeftTrigger:
        case PadAxis::RightTrigger: return std::max(0.0f, v);
        default: return v;
    }
}

SdlGamepads::~SdlGamepads() { CloseAll(); }

// Each pad leaves Input before its SDL handle is closed. Clearing the map makes a second call do
// nothing, so the destructor may follow an explicit call.
void SdlGamepads::CloseAll() {
    for (auto& [id, pad] : open_) {
        Input::UnplugPad(static_cast<int>(id));
        SDL_GameControllerClose(pad);
    }
    open_.clear();
}

// `deviceIndex` is only a position in SDL's current device list and shifts as pads come and go. It
// serves to open the pad; from then on the instance id names it, both in the map and in Input.
void SdlGamepads::Open(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Debug::LogWarning(std::string("A game controller was plugged in but cannot be opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (open_.count(id)) {
        // The close gives back only the extra opening, so the handle already in the map stays
        // valid.
        SDL_GameControllerClose(pad);  // opened twice: SDL counts the second opening
        return;
    }
    open_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Input::PlugPad(static_cast<int>(id), name ? name : "");
    // A stick resting off centre or a button held while plugging in reports nothing until it
    // moves: start from where it stands.
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        PadAxis axis = PadAxisFromSdl(a);
        Input::SetPadAxis(static_cast<int>(id), axis,
                          PadAxisValueFromSdl(axis, SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a))));
    }
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        PadButton button = PadButtonFromSdl(b);
        if (button == PadButton::Count) continue;
        Input::SetPadButton(static_cast<int>(id), button,
                            SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0);
    }
    Debug::Log("Game controller plugged in: " + std::string(name ? name : "unnamed"));
}

// True means the event was of a controller type, even if nothing came of it, as when opening
// failed or the pad is not in the map.
bool SdlGamepads::Feed(const SDL_Event& e) {
    switch (e.type) {
        // In this event `which` is a device index; in the other controller events it is the
        // instance id, which is why those can look it up in the map directly.
        case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(e.cdevice.which);
            // A pad that failed to open, or that CloseAll has already closed, has nothing to undo.
            if (it == open_.end()) return true;
            Input::UnplugPad(static_cast<int>(it->first));
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            Debug::Log("Game controller pulled out");
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            PadAxis axis = PadAxisFromSdl(e.caxis.axis);
            if (open_.count(e.caxis.which))
                Input::SetPadAxis(static_cast<int>(e.caxis.which), axis, PadAxisValueFromSdl(axis, e.caxis.value));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (open_.count(e.cbutton.which))
                Input::SetPadButton(static_cast<int>(e.cbutton.which), PadButtonFromSdl(e.cbutton.button),
                                    e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        default: return false;
    }
}

// Scales by the ratio of drawable to window, then counts y from the bottom row. With a 1280 x 720
// window and a 2560 x 1440 drawable, the point (100, 50) becomes (200, 1439 - 100) = (200, 1339).
// A window side of zero takes a ratio of 1 instead of dividing by zero.
Vector2 ScreenMapping::FromWindow(float x, float y) const {
    float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    return Vector2(x * sx, static_cast<float>(drawableH) - 1.0f - y * sy);
}

// Touches come as shares of the window, so its size in points plays no part: (0.5, 0.25) on a 1280
// x 720 drawable is (640, 719 - 180) = (640, 539).
Vector2 ScreenMapping::FromNormalized(float x, float y) const {
    return Vector2(x * static_cast<float>(drawableW), static_cast<float>(drawableH) - 1.0f - y * static_cast<float>(drawableH));
}

// A motion is a difference, so it takes the scale and the flip but not the offset of the bottom
// row: 10 points down on a doubled drawable is -20.
Vector2 ScreenMapping::MotionFromWindow(float dx, float dy) const {
    float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    return Vector2(dx * sx, -dy * sy);
}

namespace {
// SDL's finger ids are 64-bit; the input package keeps ints.
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }
}  // namespace

EventOutcome FeedEvent(const SDL_Event& e, World& world, const ScreenMapping& screen, SdlGamepads* pads) {
    // The outcome speaks for this one event. A loop that drains several events per frame has to
    // act on each outcome or combine them, or a resize is lost.
    EventOutcome out;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (pads) pads->Feed(e);
            break;
        case SDL_QUIT: world.Quit(); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's auto-repeat sends further key-downs while a key is held. Dropping them
            // keeps a hold to one press, and keeps a held F11 from toggling over and over.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) {
                // F11 belongs to the window and never reaches Input. Only the press asks for the
                // toggle; the release leaves the flag false.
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
            // The pointer moves first, so that the button changes state at the place of the click
            // even if no motion event came before it.
            Input::SetPointerPosition(screen.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Input::SetKeyState(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEMOTION: {
            // SDL also makes mouse events out of touches; taking them here would count a finger's
            // movement twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 d = screen.MotionFromWindow(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            Input::AddMouseMotion(d.x, d.y);
            Input::SetPointerPosition(screen.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With the system's reversed scrolling SDL marks the event as flipped, and multiplying
            // by -1 undoes it: a flipped y of 1 is fed as -1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::AddMouseScroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            // Down and motion both say that the finger is on the screen at this place, so one call
            // serves the two. The id ties them to the later finger-up, which passes the last place
            // with false.
            Input::SetTouch(FingerId(e.tfinger.fingerId), screen.FromNormalized(e.tfinger.x, e.tfinger.y), true);
            break;
        case SDL_FINGERUP:
            Input::SetTouch(FingerId(e.tfinger.fingerId), screen.FromNormalized(e.tfinger.x, e.tfinger.y), false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // SetFocus is called only on a real change, so a repeated focus event from SDL
                    // does nothing.
                    if (!world.hasFocus()) world.SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (world.hasFocus()) world.SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL may send both events for one resize; each sets the same flag.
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
