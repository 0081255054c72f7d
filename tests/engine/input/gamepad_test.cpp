// Game controllers as the input layer models them, fed as the desktop loop and scripts feed
// them: the dead zone, the left stick on the two named axes, plugging in and pulling out, and
// pad controls bound to keys.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/input/gamepad_key.h"
#include "engine/input/input.h"
#include "engine/input/touch_buttons.h"
#include "engine/scene/describe.h"

namespace zk {
namespace {

class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) RegisterInputTypes(TypeRegistry::Get());
        registered = true;
        Input::PlugPad(kPad, "test pad");
    }
    GamepadKey* Bind(PadControl control, KeyCode key) {
        auto* b = GameObject::Create("Binding")->AddComponent<GamepadKey>();
        b->control = control;
        b->key = key;
        return b;
    }
    static constexpr int kPad = 7;
    World world;
};

TEST(PadNames, ScriptAndSceneNamesMapBothWays) {
    for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i)
        EXPECT_EQ(PadAxisFromName(PadAxisName(static_cast<PadAxis>(i))), static_cast<PadAxis>(i));
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
        EXPECT_EQ(PadButtonFromName(PadButtonName(static_cast<PadButton>(i))), static_cast<PadButton>(i));
    EXPECT_EQ(PadAxisFromName("LeftY"), PadAxis::LeftY);
    EXPECT_EQ(PadButtonFromName("RightShoulder"), PadButton::RightShoulder);
    for (const char* bad : {"", "lefty", "Trigger", "DPad"}) {
        EXPECT_EQ(PadAxisFromName(bad), PadAxis::Count) << bad;
        EXPECT_EQ(PadButtonFromName(bad), PadButton::Count) << bad;
    }
    EXPECT_EQ(PadControlName(PadControl::RightStickUp), "RightStickUp");
}

// The default dead zone is a fifth of the travel; past it the rest is stretched to 0..1.
struct DeadZoneCase {
    const char* name;
    PadAxis xAxis, yAxis;
    float x, y;
    float expectX, expectY;
};
const DeadZoneCase kDeadZone[] = {
    {"resting drift reads nothing", PadAxis::LeftX, PadAxis::LeftY, 0.12f, -0.1f, 0.0f, 0.0f},
    {"exactly at the zone's edge reads nothing", PadAxis::RightX, PadAxis::RightY, 0.2f, 0.0f, 0.0f, 0.0f},
    {"halfway past the zone reads half", PadAxis::LeftX, PadAxis::LeftY, 0.6f, 0.0f, 0.5f, 0.0f},
    {"full push reads one", PadAxis::LeftX, PadAxis::LeftY, 0.0f, -1.0f, 0.0f, -1.0f},
    // Round: a diagonal of 0.15 each way is 0.21 from the centre, just out of the zone.
    {"the zone is round, not square", PadAxis::LeftX, PadAxis::LeftY, 0.15f, 0.15f, 0.0107f, 0.0107f},
    {"a corner push keeps its direction and reads one", PadAxis::RightX, PadAxis::RightY, 1.0f, 1.0f, 0.7071f,
     0.7071f},
    {"out of range is clamped", PadAxis::LeftX, PadAxis::LeftY, 5.0f, 0.0f, 1.0f, 0.0f},
    {"triggers have the zone along their one axis", PadAxis::LeftTrigger, PadAxis::RightTrigger, 0.1f, 0.6f, 0.0f,
     0.5f},
    {"a trigger below rest is clamped to rest", PadAxis::LeftTrigger, PadAxis::RightTrigger, -1.0f, 1.0f, 0.0f, 1.0f},
};

class PadDeadZone : public PadTest, public ::testing::WithParamInterface<DeadZoneCase> {};

TEST_P(PadDeadZone, ReadsAfterTheZone) {
    const DeadZoneCase& c = GetParam();
    Input::SetPadAxis(kPad, c.xAxis, c.x);
    Input::SetPadAxis(kPad, c.yAxis, c.y);
    world.Frames(1);
    EXPECT_NEAR(Input::GetPadAxis(c.xAxis), c.expectX, 1e-3f);
    EXPECT_NEAR(Input::GetPadAxis(c.yAxis), c.expectY, 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(Cases, PadDeadZone, ::testing::ValuesIn(kDeadZone), [](const auto& param_info) {
    std::string n = param_info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(PadTest, TheDeadZoneIsASettingAndNonsenseIsRefused) {
    Input::SetPadDeadZone(0.5f);
    Input::SetPadAxis(kPad, PadAxis::LeftX, 0.4f);
    world.Frames(1);
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
    Input::SetPadDeadZone(std::nanf(""));
    EXPECT_EQ(Input::padDeadZone(), 0.5f);
    Input::SetPadAxis(kPad, PadAxis::LeftX, std::nanf(""));  // ignored: the stick stays where it was
    Input::SetPadDeadZone(0.0f);
    world.Frames(1);
    EXPECT_NEAR(Input::GetPadAxis(PadAxis::LeftX), 0.4f, 1e-6f);
}

// The left stick is "Horizontal" and "Vertical" as it stands, without the keys' smoothing; the
// d-pad steps like the arrow keys; whichever of pad and keys pushes further is the reading.
TEST_F(PadTest, TheLeftStickAndDPadFeedTheNamedAxes) {
    Input::SetPadAxis(kPad, PadAxis::LeftX, -1.0f);
    world.Frames(1, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    Input::SetPadAxis(kPad, PadAxis::LeftX, 0.0f);
    Input::SetPadAxis(kPad, PadAxis::LeftY, 0.6f);
    world.Frames(1, 1.0 / 60.0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-5f);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 0.5f, 1e-5f);

    // W held a whole second has smoothed up to 1: further than the stick.
    Input::SetKeyState(KeyCode::W, true);
    world.Frames(60, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // S reverses the keys: the stick's +0.5 is further than the keys' fresh start.
    Input::SetKeyState(KeyCode::W, false);
    Input::SetKeyState(KeyCode::S, true);
    world.Frames(1, 1.0 / 60.0);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-5f);
    Input::SetKeyState(KeyCode::S, false);

    Input::SetPadAxis(kPad, PadAxis::LeftX, 0.0f);
    Input::SetPadAxis(kPad, PadAxis::LeftY, 0.0f);
    Input::SetPadButton(kPad, PadButton::DPadRight, true);
    world.Frames(1, 1.0 / 60.0);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_GT(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_LT(Input::GetAxis("Horizontal"), 0.1f);  // smoothed like a key
    // The right stick and the triggers are not the named axes.
    Input::SetPadButton(kPad, PadButton::DPadRight, false);
    Input::SetPadAxis(kPad, PadAxis::RightY, 1.0f);
    Input::SetPadAxis(kPad, PadAxis::RightTrigger, 1.0f);
    world.Frames(60, 1.0 / 60.0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(PadTest, ButtonEdgesLastOneFrameAndATapBetweenFramesCounts) {
    Input::SetPadButton(kPad, PadButton::B, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetPadButton(PadButton::B));
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::B));
    world.Frames(1);
    EXPECT_TRUE(Input::GetPadButton(PadButton::B));
    EXPECT_FALSE(Input::GetPadButtonDown(PadButton::B));
    Input::SetPadButton(kPad, PadButton::B, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::B));
    EXPECT_FALSE(Input::GetPadButton(PadButton::B));

    Input::SetPadButton(kPad, PadButton::X, true);
    Input::SetPadButton(kPad, PadButton::X, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::X));
    world.Frames(1);
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::X));
}

// Two pads at once: a button held on either is held; the stick pushed further is the reading.
// Pulling one out lets go of what it held and leaves the other's.
TEST_F(PadTest, PluggingInAndPullingOut) {
    EXPECT_EQ(Input::padCount(), 1);
    Input::PlugPad(kPad, "again");  // the same pad twice is one pad
    EXPECT_EQ(Input::padCount(), 1);
    Input::PlugPad(9, "second");
    EXPECT_EQ(Input::padCount(), 2);
    Input::SetPadAxis(kPad, PadAxis::LeftY, 0.6f);
    Input::SetPadAxis(9, PadAxis::LeftY, -1.0f);
    Input::SetPadButton(kPad, PadButton::A, true);
    world.Frames(1);
    EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::LeftY), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);

    Input::UnplugPad(9);
    world.Frames(1);
    EXPECT_FALSE(Input::PadPlugged(9));
    EXPECT_NEAR(Input::GetPadAxis(PadAxis::LeftY), 0.5f, 1e-5f);
    EXPECT_TRUE(Input::GetPadButton(PadButton::A));

    Input::UnplugPad(kPad);
    world.Frames(1);
    EXPECT_EQ(Input::padCount(), 0);
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftY), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A));
    // A pad that is not plugged in feeds nothing.
    Input::SetPadButton(kPad, PadButton::A, true);
    Input::SetPadAxis(kPad, PadAxis::LeftX, 1.0f);
    world.Frames(1);
    EXPECT_FALSE(Input::GetPadButton(PadButton::A));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // Plugged in again it starts centred, with nothing held.
    Input::PlugPad(kPad);
    world.Frames(1);
    EXPECT_FALSE(Input::GetPadButton(PadButton::A));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
}

TEST_F(PadTest, LosingFocusCentresThePadButKeepsItPlugged) {
    Input::SetPadAxis(kPad, PadAxis::LeftX, 1.0f);
    Input::SetPadButton(kPad, PadButton::Start, true);
    world.Frames(1);
    world.SetFocus(false);
    world.Frames(1);
    EXPECT_TRUE(Input::PadPlugged(kPad));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::Start));
}

// A bound control holds its key as the keyboard would: held, down for one frame, physical (the
// boost key reads only physical keys), and let go when the binding goes or the pad does.
TEST_F(PadTest, ABoundButtonHoldsItsKeyAsAPhysicalKey) {
    GamepadKey* boost = Bind(PadControl::A, KeyCode::F);
    Input::SetPadButton(kPad, PadButton::A, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::F));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Input::GetPhysicalKey(KeyCode::F));
    world.Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F));

    boost->gameObject()->SetActive(false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F));
    boost->gameObject()->SetActive(true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    Input::UnplugPad(kPad);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F));
    // A binding destroyed while bound lets go for good.
    Input::PlugPad(kPad);
    Input::SetPadButton(kPad, PadButton::A, true);
    world.Frames(1);
    ASSERT_TRUE(Input::GetKey(KeyCode::F));
    Destroy(boost->gameObject());
    world.Frames(2);
    EXPECT_FALSE(Input::GetKey(KeyCode::F));
}

// Stick halves and triggers press at the binding's press point, after the dead zone; the key
// and the keyboard hold it together, and it is held while either does.
TEST_F(PadTest, StickHalvesAndTriggersPressAtTheirPressPoint) {
    Bind(PadControl::RightStickUp, KeyCode::LeftShift);
    Bind(PadControl::RightStickDown, KeyCode::LeftControl);
    GamepadKey* trigger = Bind(PadControl::RightTrigger, KeyCode::Space);
    trigger->pressPoint = 0.9f;
    struct Step {
        float rightY, trigger;
        bool shift, control, space;
    };
    const Step steps[] = {
        {0.55f, 0.0f, false, false, false},  // 0.44 after the zone: short of 0.5
        {0.65f, 0.0f, true, false, false},   // 0.56
        {-1.0f, 0.9f, false, true, false},   // the trigger's 0.875 is short of its own 0.9
        {0.0f, 1.0f, false, false, true},
    };
    for (const Step& s : steps) {
        Input::SetPadAxis(kPad, PadAxis::RightY, s.rightY);
        Input::SetPadAxis(kPad, PadAxis::RightTrigger, s.trigger);
        world.Frames(1);
        EXPECT_EQ(Input::GetKey(KeyCode::LeftShift), s.shift) << s.rightY;
        EXPECT_EQ(Input::GetKey(KeyCode::LeftControl), s.control) << s.rightY;
        EXPECT_EQ(Input::GetKey(KeyCode::Space), s.space) << s.trigger;
    }
    Input::SetKeyState(KeyCode::Space, true);
    Input::SetPadAxis(kPad, PadAxis::RightTrigger, 0.0f);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));  // held all along, by one or the other
}

TEST_F(PadTest, BindingsTakeTheirControlAndKeyFromScenesByName) {
    GamepadKey* b = Bind(PadControl::A, KeyCode::None);
    std::string why;
    ASSERT_TRUE(SetField(b, "control", Json("RightStickUp"), why)) << why;
    EXPECT_EQ(b->control, PadControl::RightStickUp);
    ASSERT_TRUE(SetField(b, "key", Json("LeftShift"), why)) << why;
    EXPECT_FALSE(SetField(b, "control", Json("RightStickForward"), why));
    Json v;
    ASSERT_TRUE(GetField(b, "control", v, why));
    EXPECT_EQ(v, "RightStickUp");
    // A field changed while bound counts from the next frame.
    Input::SetPadAxis(kPad, PadAxis::RightY, 1.0f);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    ASSERT_TRUE(SetField(b, "key", Json("LeftControl"), why)) << why;
    world.Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
}

}  // namespace
}  // namespace zk
