/*
 * Feeds keys, touches, the mouse and on-screen buttons by hand and checks what the input queries
 * answer. The usual path is to feed through Input's static calls or a button's pointer handlers,
 * run World frames, then query. Feeding only queues a change and the frame samples it, so an
 * expectation placed before the next Frames call still sees the old reading. Axis tests pass an
 * explicit frame length because their numbers come from rate times time. The dispatcher tests hook
 * the InputSystem to see the pointer events that come out of the same feeding.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_buttons.h"
#include "engine/core/gameobject.h"
#include "tests/support/register_rooms.h"

namespace zk {
namespace {

// Names go to keys and back. A single letter is taken in either case, as "t" gives T, but a word
// is not: "Space" is a key and "space" gives None.
TEST(KeyNames, ScriptNamesMapBothWays) {
    struct Case { const char* name; KeyCode key; };
    const Case cases[] = {
        {"A", KeyCode::A},           {"t", KeyCode::T},        {"Z", KeyCode::Z},
        {"0", KeyCode::Alpha0},      {"9", KeyCode::Alpha9},   {"Space", KeyCode::Space},
        {"Escape", KeyCode::Escape}, {"Return", KeyCode::Return}, {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift}, {"LeftControl", KeyCode::LeftControl},
        {"Up", KeyCode::UpArrow},    {"Down", KeyCode::DownArrow}, {"Left", KeyCode::LeftArrow},
        {"Right", KeyCode::RightArrow}, {"Mouse0", KeyCode::Mouse0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
        // Compares keys and not strings, because two spellings may share one key: "t" reads as T,
        // and whichever name KeyName gives for T must lead back to it.
        EXPECT_EQ(KeyFromName(KeyName(c.key)), c.key) << c.name;
    }
    // Near misses must give None and not the closest key: "AA" starts with a valid name and
    // "Mouse9" has a valid prefix.
    for (const char* bad : {"", "space", "F13", "Mouse9", "AA", "?", "Alpha"})
        EXPECT_EQ(KeyFromName(bad), KeyCode::None) << bad;
    // Every key has a name that reads back as itself.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<KeyCode>(i))), static_cast<KeyCode>(i)) << i;
}

// gtest builds a new fixture for each test, so each starts with its own World. The World member is
// constructed before SetUp registers the input types, and registration runs again for every test.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::RegisterRooms({RegisterInputTypes});
    }
    World world;
};

TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
    world.Frames(1);
    Input::SetKeyState(KeyCode::W, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "fed keys wait for the next frame";
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    world.Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Input::SetKeyState(KeyCode::W, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    world.Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
}

// The press and release both fall between two frames, so plain sampling would miss them. The tap
// is stretched instead: down and held in the first frame, up in the second.
TEST_F(InputTest, TapBetweenFramesIsHeldForOneFrame) {
    Input::TapKey(KeyCode::Space);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

// A component that records what it read in each of its updates.
struct KeyWatcher : Component {
    KeyCode key = KeyCode::T;
    std::vector<int> downFrames;
    // Polls from inside a component's update, as game code does, so a key edge that arrived after
    // the updates would be recorded a frame late.
    void Update() override {
        if (Input::GetKeyDown(key)) downFrames.push_back(Time::frameCount);
    }
};

TEST_F(InputTest, OnScreenButtonReportsItsKeyDownInThePressFrameOnly) {
    auto* go = GameObject::Create("TButton");
    auto* button = go->AddComponent<KeyButton>();
    button->key = KeyCode::T;
    auto* watcher = GameObject::Create("w")->AddComponent<KeyWatcher>();
    world.Frames(3);
    // A touch lands between frames 3 and 4.
    button->OnPointerDown(PointerEventData{});
    // Runs frames 4, 5 and 6 with the button still held. The list must be exactly {4}: a 5 would
    // mean the edge came late, and more entries that it repeated.
    world.Frames(3);
    ASSERT_EQ(watcher->downFrames, std::vector<int>{4});
    EXPECT_TRUE(Input::GetKey(KeyCode::T));
    // A key held by an on-screen button answers GetKey but does not count as a physical key.
    EXPECT_FALSE(Input::GetPhysicalKey(KeyCode::T));
    button->OnPointerUp(PointerEventData{});
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::T));
}

TEST_F(InputTest, KeyHeldByButtonAndKeyboardIsReleasedWhenBothLetGo) {
    auto* button = GameObject::Create("b")->AddComponent<KeyButton>();
    button->key = KeyCode::P;
    world.Frames(1);
    button->OnPointerDown({});
    Input::SetKeyState(KeyCode::P, true);
    world.Frames(1);
    // The keyboard lets go while the button still holds P, so the key stays down and no up edge is
    // reported. The edge comes once the last holder is gone.
    Input::SetKeyState(KeyCode::P, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::P));
    // Hiding the button lets its key go, or the key would stay stuck down.
    button->gameObject()->SetActive(false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
}

TEST_F(InputTest, KeyboardAxisMovesAtThreeUnitsPerSecondAndSnapsOnReversal) {
    Input::SetKeyState(KeyCode::D, true);
    world.Frames(10, 0.02);  // 0.2 s at 3 units/s
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Another 0.2 s would carry 0.6 to 1.2, so the reading stops at 1.
    world.Frames(10, 0.02);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "clamped at full deflection";
    // Let go: back towards 0 at the gravity rate.
    Input::SetKeyState(KeyCode::D, false);
    // 0.1 s at 3 units per second takes 0.3 off the full 1, leaving 0.7.
    world.Frames(5, 0.02);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-4f);
    // Reverse: through 0 at once, then out the other way.
    Input::SetKeyState(KeyCode::LeftArrow, true);
    // The remaining 0.7 is dropped to 0 first, then one 0.02 s frame at 3 units per second gives
    // -0.06. Without the snap it would read 0.64.
    world.Frames(1, 0.02);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.06f, 1e-4f);
    // Both ways held cancel out.
    Input::SetKeyState(KeyCode::D, true);
    world.Frames(1, 0.02);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, AxisRunsOnRealTimeSoItWorksWhilePaused) {
    Time::timeScale = 0.0f;
    Input::SetKeyState(KeyCode::W, true);
    // 0.1 s of real time at 3 units per second gives 0.3; on scaled time the axis would stay at 0.
    world.Frames(5, 0.02);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-4f);
}

TEST_F(InputTest, OnScreenAxisButtonsSteerLikeKeys) {
    auto* left = GameObject::Create("Left")->AddComponent<AxisButton>();
    left->axisValue = -1.0f;
    auto* up = GameObject::Create("Up")->AddComponent<AxisButton>();
    // The left button keeps its default axis name and this one its default value, so the readings
    // below also pin those defaults: "Horizontal" and +1.
    up->axisName = "Vertical";
    world.Frames(1);
    left->OnPointerDown({});
    up->OnPointerDown({});
    world.Frames(10, 0.02);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.6f, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.6f, 1e-4f);
    left->OnPointerUp({});
    world.Frames(1, 0.02);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    Destroy(up->gameObject());  // goes at the end of this frame; the next one reads it
    world.Frames(2, 0.02);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "a destroyed button lets go";
}

TEST_F(InputTest, HeldAxisOverridesUntilReleased) {
    Input::HoldAxis("Vertical", 0.25f);
    Input::SetKeyState(KeyCode::W, true);
    // The hold replaces both the smoothed and the raw reading, while the held W goes on building
    // up the keyboard's own value underneath. That is why releasing the axis later gives 1 at once
    // and not a fresh ramp.
    world.Frames(30);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.25f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.25f);
    // Sampled as a key is: game code later in the frame reads what the frame began with, so
    // a frame's readings are the same whoever asks, and a replay of them plays the same.
    Input::HoldAxis("Vertical", -1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.25f);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    Input::ReleaseAxis("Vertical");
    // Letting go is sampled like holding, so the old value stands until the next frame.
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f) << "the keyboard had it at full by now";
}

TEST_F(InputTest, MouseAxesReportOneFramesMotion) {
    // Motion fed between frames adds up and is scaled by a tenth: 10 + 5 gives 1.5, and -4 gives
    // -0.4. The next frame starts again from zero.
    Input::AddMouseMotion(10.0f, -4.0f);
    Input::AddMouseMotion(5.0f, 0.0f);
    world.Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.4f);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, PrimaryTouchMovesPointerPressesMouse0AndFeedsMouseAxes) {
    Input::SetTouch(3, {100.0f, 200.0f}, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100.0f, 200.0f));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "the landing of a touch is no motion";
    Input::SetTouch(4, {900.0f, 10.0f}, true);  // a second finger does not take the pointer
    Input::SetTouch(3, {120.0f, 190.0f}, true);
    // Only finger 3 drives the mouse axes: its move by (20, -10) reads as 2 and -1. Finger 4's
    // landing far away must not show up as a jump.
    world.Frames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    Input::SetTouch(3, {120.0f, 190.0f}, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, PointerChangesReachTheDispatcherBeforeKeysAreSampled) {
    std::vector<PointerEvent::Kind> seen;
    // The lambda borrows a local vector while the World outlives the test body, so frames that
    // dispatch may only run inside the body.
    world.GetSystem<InputSystem>().SetPointerDispatcher([&](const PointerEvent& e) { seen.push_back(e.kind); });
    Input::SetPointerPosition({5.0f, 5.0f});
    Input::SetKeyState(KeyCode::Mouse0, true);
    Input::SetPointerPosition({6.0f, 5.0f});
    Input::SetKeyState(KeyCode::Mouse0, false);
    EXPECT_TRUE(seen.empty());
    world.Frames(1);
    using K = PointerEvent::Kind;
    // The press and release within one frame are both delivered, in the order fed with the moves
    // between them. Keeping only the final state would lose the click.
    EXPECT_EQ(seen, (std::vector<K>{K::Move, K::Down, K::Move, K::Up}));
}

// The widgets see every finger, each as its own pointer at its own place; only the first
// moves the pointer and presses Mouse0.
TEST_F(InputTest, EveryFingerReachesTheDispatcherAsItsOwnPointer) {
    std::vector<PointerEvent> seen;
    world.GetSystem<InputSystem>().SetPointerDispatcher([&](const PointerEvent& e) { seen.push_back(e); });
    Input::SetTouch(3, {100.0f, 200.0f}, true);
    Input::SetTouch(4, {900.0f, 10.0f}, true);
    Input::SetTouch(4, {910.0f, 10.0f}, true);
    Input::SetTouch(4, {910.0f, 10.0f}, true);  // no motion: nothing to send
    // Lifting at a new place yields two events, a Move to (910, 12) and then the Up there, so a
    // widget sees the final position before the release.
    Input::SetTouch(4, {910.0f, 12.0f}, false);
    world.Frames(1);
    using K = PointerEvent::Kind;
    struct Want { K kind; int id; Vector2 at; };
    const Want kWant[] = {
        {K::Down, 3, {100.0f, 200.0f}}, {K::Down, 4, {900.0f, 10.0f}}, {K::Move, 4, {910.0f, 10.0f}},
        {K::Move, 4, {910.0f, 12.0f}}, {K::Up, 4, {910.0f, 12.0f}},
    };
    // Must stop the test on a mismatch, since the loop indexes kWant by the size of seen.
    ASSERT_EQ(seen.size(), std::size(kWant));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].kind, kWant[i].kind) << i;
        EXPECT_EQ(seen[i].pointerId, kWant[i].id) << i;
        EXPECT_EQ(seen[i].position, kWant[i].at) << i;
    }
    EXPECT_EQ(Input::mousePosition(), Vector2(100.0f, 200.0f));
    EXPECT_TRUE(Input::GetMouseButton(0));

    // The first finger lifts while another is down: that one does not become the pointer
    // midway through its press (its events keep its id), and a new finger takes the pointer.
    seen.clear();
    Input::SetTouch(5, {300.0f, 300.0f}, true);
    Input::SetTouch(3, {100.0f, 200.0f}, false);
    Input::SetTouch(5, {310.0f, 300.0f}, true);
    Input::SetTouch(6, {50.0f, 60.0f}, true);
    world.Frames(1);
    // The four are Down 5, Up 3, Move 5 and Down 6. Finger 5 landed while 3 still had the pointer,
    // so it stays an ordinary finger; 6 landed with the pointer free and takes it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].kind, K::Move);
    EXPECT_EQ(seen[2].pointerId, 5);
    EXPECT_EQ(seen[2].position, Vector2(310.0f, 300.0f));
    EXPECT_EQ(Input::mousePosition(), Vector2(50.0f, 60.0f));

    // Focus lost: every finger still down is let go.
    seen.clear();
    world.SetFocus(false);
    world.Frames(1);
    int ups = 0;
    for (const PointerEvent& e : seen) ups += e.kind == K::Up;
    // Fingers 5 and 6 are the ones still down; 3 and 4 have already lifted.
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, LosingFocusLetsEverythingGo) {
    Input::SetKeyState(KeyCode::W, true);
    Input::HoldAxis("Horizontal", 1.0f);
    world.Frames(1);
    world.SetFocus(false);
    world.Frames(1);
    // The release is reported as a normal up edge, so code waiting for GetKeyUp still gets it.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, ButtonsTakeTheirKeyAndAxisFromScenesByName) {
    auto* key = GameObject::Create("GrabBtn")->AddComponent<KeyButton>();
    auto* axis = GameObject::Create("Left")->AddComponent<AxisButton>();
    std::string why;
    ASSERT_TRUE(SetField(key, "key", Json("P"), why)) << why;
    EXPECT_EQ(key->key, KeyCode::P);
    ASSERT_TRUE(SetField(key, "key", Json("LeftShift"), why)) << why;
    EXPECT_EQ(key->key, KeyCode::LeftShift);
    EXPECT_FALSE(SetField(key, "key", Json("F13"), why));
    ASSERT_TRUE(SetField(axis, "axisValue", Json(-1), why)) << why;
    EXPECT_EQ(axis->axisValue, -1.0f);
    Json v;
    // Reading back "LeftShift" also shows that the refused "F13" left the earlier key in place.
    ASSERT_TRUE(GetField(key, "key", v, why));
    EXPECT_EQ(v, "LeftShift");
}

TEST_F(InputTest, CursorFlagsAndUnknownAxis) {
    EXPECT_TRUE(Cursor::visible());
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    // Cursor settings read back at once, with no frame between, unlike fed keys and axes.
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    // A name that is no axis reads as 0, the same as an axis at rest.
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
}

}  // namespace
}  // namespace zk
