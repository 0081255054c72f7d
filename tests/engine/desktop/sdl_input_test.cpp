// SDL events as the window delivers them, fed to the game without opening a window: the
// events are plain structs.
#include "engine/desktop/sdl_input.h"

#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk {
namespace {

// Gives each test its own World and drives it in two steps: events go in through FeedEvent, then
// world.Frames(1) runs the frame whose Input state the test reads. The world is a member, so it
// already exists when a test body calls GameObject::Create, which stops if there is no current
// world.
class SdlInputTest : public testing::Test {
protected:
    void SetUp() override {
        // Equal window and drawable sizes make the scale 1, so positions change only by the y flip
        // until a test sets a larger drawable.
        screen.windowW = 1280;
        screen.windowH = 720;
        screen.drawableW = 1280;
        screen.drawableH = 720;
    }
    void Key(SDL_Keycode k, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        FeedEvent(e, world, screen);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        FeedEvent(e, world, screen);
    }
    World world;
    ScreenMapping screen;
};

TEST(SdlKeyTest, GameKeysMapAndOthersDoNot) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},          {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},      {SDLK_SPACE, KeyCode::Space},  {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_RCTRL, KeyCode::RightControl}, {SDLK_UP, KeyCode::UpArrow},
        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_F5, KeyCode::None},
        {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFromSdl(c.sdl), c.key) << "SDL key " << c.sdl;
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    // The side button has no game number and comes back as -1, so a caller has to check before
    // using the result as an index.
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_X1), -1);
}

TEST_F(SdlInputTest, KeysReachTheFrameAndRepeatsAreNotPresses) {
    Key(SDLK_w, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    Key(SDLK_w, true, /*repeat=*/true);
    world.Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "holding a key is one press";
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Key(SDLK_w, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(SdlInputTest, F11AsksForFullScreenAndIsNotAGameKey) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    EXPECT_TRUE(FeedEvent(e, world, screen).toggleFullscreen);
    // Only the key going down asks, so one press and release switches once, not twice.
    e.type = SDL_KEYUP;
    EXPECT_FALSE(FeedEvent(e, world, screen).toggleFullscreen);
}

TEST_F(SdlInputTest, MouseMovesThePointerYUpAndFeedsTheMouseAxes) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 20;
    e.motion.xrel = 30;
    e.motion.yrel = -10;  // up the screen
    FeedEvent(e, world, screen);
    world.Frames(1);
    // SDL counts y down from the top, the game up from the bottom row: 720 - 1 - 20 = 699.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 699));
    EXPECT_GT(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_GT(Input::GetAxis("Mouse Y"), 0.0f);

    // SDL_Event is a union, so the motion fields must be cleared before the same bytes are read as
    // a button event.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 5;
    e.button.y = 5;
    FeedEvent(e, world, screen);
    world.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));

    // SDL's copy of a touch as a mouse is ignored: the finger event counts once.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    FeedEvent(e, world, screen);
    world.Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, HighDpiWindowPointsBecomeDrawablePixels) {
    screen.drawableW = 2560;
    screen.drawableH = 1440;
    EXPECT_EQ(screen.FromWindow(100, 0), Vector2(200, 1439));
    // Motion is scaled and flipped but takes no height offset: 3 * 2 = 6 and -(4 * 2) = -8.
    EXPECT_EQ(screen.MotionFromWindow(3, 4), Vector2(6, -8));
    // The bottom edge is not clamped: 1439 - 1.0 * 1440 = -1, one row below the last pixel.
    EXPECT_EQ(screen.FromNormalized(0.5f, 1.0f), Vector2(1280, -1));
}

TEST_F(SdlInputTest, FirstFingerIsThePrimaryPointer) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    FeedEvent(e, world, screen);
    SDL_Event second = e;
    second.tfinger.fingerId = 8;
    second.tfinger.x = 0.9f;
    FeedEvent(second, world, screen);
    world.Frames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // 0.25 * 1280 = 320; the second finger, at 0.9 * 1280 = 1152, must not move the pointer.
    EXPECT_NEAR(Input::mousePosition().x, 320.0f, 0.01f);

    e.type = SDL_FINGERMOTION;
    e.tfinger.x = 0.3f;
    FeedEvent(e, world, screen);
    world.Frames(1);
    EXPECT_NEAR(Input::mousePosition().x, 384.0f, 0.01f);
    // The event's own dx is left at zero, so the axis has to come from the pointer's move from 320
    // to 384.
    EXPECT_GT(Input::GetAxis("Mouse X"), 0.0f);

    e.type = SDL_FINGERUP;
    FeedEvent(e, world, screen);
    world.Frames(1);
    // Lifting the first finger releases button 0 even though finger 8 is still down.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 1);
}

class FocusProbe final : public Component {
public:
    void OnApplicationFocus(bool has) override { seen.push_back(has); }
    std::vector<bool> seen;
};

TEST_F(SdlInputTest, FocusChangesReachComponentsOnceAndQuitEndsTheRun) {
    auto* probe = GameObject::Create("Probe")->AddComponent<FocusProbe>();
    Key(SDLK_d, true);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // The repeated loss must not call the component again: seen holds a single false below.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    world.Frames(1);
    EXPECT_FALSE(world.hasFocus());
    EXPECT_FALSE(Input::GetKey(KeyCode::D)) << "keys held when the window went away are let go";
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // No frame runs after the gain, so the callback has to come from within FeedEvent.
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));

    EXPECT_FALSE(world.quitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    FeedEvent(q, world, screen);
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace zk
