// The player's controls beneath the key queries: what each query sees once keys and pad controls
// are rebound, swaps between actions live together, the defaults, actions read by name, and the
// controls screen's wait for a press, fed as the desktop loop and scripts feed the devices.
#include "engine/input/bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "tests/support/bound_action.h"

namespace zk {
namespace {

// The arguments are the name, the group, the key the game asks for, the default key and the
// default pad control.
constexpr auto Action = testsupport::MakeAction;

// A small table in the shape of the game's: driving, flight and the menus.
std::vector<BoundAction> Table() {
    // The two keys differ in role: the first is what game code queries, the second is what the
    // player presses by default. Pause has None as its query, so it is read by name through Down
    // and Held. Boost and FlyUse share F without conflict because Driving and Flight are never
    // live together.
    return {
        Action("Gas", "Driving", KeyCode::W, KeyCode::W, PadControl::RightTrigger),
        Action("Brake", "Driving", KeyCode::S, KeyCode::S, PadControl::LeftTrigger),
        Action("Boost", "Driving", KeyCode::F, KeyCode::F, PadControl::A),
        Action("FlyUp", "Flight", KeyCode::Q, KeyCode::Q, PadControl::RightShoulder),
        Action("FlyUse", "Flight", KeyCode::F, KeyCode::F, PadControl::X),
        Action("Pause", "Menus", KeyCode::None, KeyCode::Escape, PadControl::Start),
    };
}

class BindingsTest : public ::testing::Test {
protected:
    // Each test starts with the default bindings, a pad plugged in under the id kPad, and only the
    // Driving group live. A test of flight actions has to change the live groups itself.
    void SetUp() override {
        Input::PlugPad(kPad, "test pad");
        Bindings& b = InputBindings();
        b.Install(Table());
        b.SetLiveGroups({"Driving"});
    }
    static Bindings& B() { return InputBindings(); }
    // The result of Find is used unchecked here and in PadOf, so the name must be in the installed
    // table.
    static KeyCode KeyOf(const char* action) { return B().Find(action)->key; }
    static PadControl PadOf(const char* action) { return B().Find(action)->pad; }
    static constexpr int kPad = 3;
    World world;
};

TEST(BindingsUninstalled, KeysReachTheQueriesAsFedUntilATableIsInstalled) {
    World world;
    // Input is fed first, then a frame is run, then the queries are asked. The tests below keep to
    // this order.
    Input::SetKeyState(KeyCode::W, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(InputBindings().installed());
}

// One row holds at most one key or one pad button and gives the answer expected for a single
// query.
struct MapCase {
    const char* what;
    KeyCode down;                  // a key held, or None
    PadButton button;              // a pad button held, or Count
    KeyCode query;                 // what the game asks for
    bool held;
};
// After Gas -> I and Boost's pad -> B, in a level ("Driving" live).
const MapCase kMaps[] = {
    {"the bound key presses its query", KeyCode::I, PadButton::Count, KeyCode::W, true},
    {"the key it left no longer does", KeyCode::W, PadButton::Count, KeyCode::W, false},
    {"the bound key does not read as itself", KeyCode::I, PadButton::Count, KeyCode::I, false},
    {"an arrow no action owns passes through", KeyCode::UpArrow, PadButton::Count, KeyCode::UpArrow, true},
    {"a key of no action passes through", KeyCode::M, PadButton::Count, KeyCode::M, true},
    {"a flight action is not live while driving: Q stays Q", KeyCode::Q, PadButton::Count, KeyCode::Q, true},
    {"an action read by name leaves its key to the menus", KeyCode::Escape, PadButton::Count, KeyCode::Escape, true},
    {"the pad control bound presses the query", KeyCode::None, PadButton::B, KeyCode::F, true},
    {"the pad control it left no longer does", KeyCode::None, PadButton::A, KeyCode::F, false},
    {"an untouched action keeps its key", KeyCode::S, PadButton::Count, KeyCode::S, true},
};

TEST_F(BindingsTest, EachQuerySeesWhatIsBoundToIt) {
    // Both bindings are made once and must outlast the ReleaseAll in the loop, which lets go of
    // inputs and leaves the bindings alone.
    ASSERT_TRUE(B().BindKey("Gas", KeyCode::I));
    ASSERT_TRUE(B().BindPad("Boost", PadControl::B));
    for (const MapCase& c : kMaps) {
        // Letting everything go and running a frame keeps one row's held key from answering the
        // next row's query.
        Input::ReleaseAll();
        world.Frames(1);
        if (c.down != KeyCode::None) Input::SetKeyState(c.down, true);
        if (c.button != PadButton::Count) Input::SetPadButton(kPad, c.button, true);
        world.Frames(1);
        EXPECT_EQ(Input::GetKey(c.query), c.held) << c.what;
        EXPECT_EQ(Input::GetPhysicalKey(c.query), c.held) << c.what << " (the devices in hand)";
    }
}

// With passThrough on, W reads as W even though Gas has moved to I, while Pause still answers to
// Escape by name.
TEST_F(BindingsTest, PassingThroughLeavesKeysAsFedAndStillMovesTheNamedActions) {
    B().BindKey("Gas", KeyCode::I);
    B().passThrough = true;
    Input::SetKeyState(KeyCode::W, true);
    Input::SetKeyState(KeyCode::Escape, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(B().Down("Pause"));
    // W is still held, so the changed answer below comes from the mapping being back in force and
    // not from new input.
    B().passThrough = false;
    world.Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(BindingsTest, TheNamedAxesFollowTheirKeys) {
    B().BindKey("Gas", KeyCode::I);
    Input::SetKeyState(KeyCode::W, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    Input::SetKeyState(KeyCode::W, false);
    Input::SetKeyState(KeyCode::I, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    // A trigger bound to the brake pushes the axis the other way.
    Input::SetKeyState(KeyCode::I, false);
    Input::SetPadAxis(kPad, PadAxis::LeftTrigger, 1.0f);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
}

// FlyUp queries Q and FlyUse queries F. With Flight live, K bound to FlyUp must press Q, and the
// pad's X must press F, which Boost answers with A while Driving is live.
TEST_F(BindingsTest, TheLiveGroupsDecideWhatIsMapped) {
    B().SetLiveGroups({"Flight"});
    B().BindKey("FlyUp", KeyCode::K);
    Input::SetKeyState(KeyCode::K, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Q));
    Input::SetKeyState(KeyCode::K, false);
    Input::SetPadButton(kPad, PadButton::X, true);  // the flyers' use
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::F));
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
}

// Here bound is what BindKey should return, swapped names the actions that lost their key, in the
// order reported, and after lists the keys to check once the call is done.
struct SwapCase {
    const char* what;
    const char* action;
    KeyCode key;
    bool bound;
    std::vector<std::string> swapped;
    std::vector<std::pair<const char*, KeyCode>> after;
};
// An action that loses its key receives the one the newcomer had. Pause moving from Escape to F
// displaces both Boost and FlyUse, and both end up on Escape, which they may share since their
// groups are not live together. A refused binding leaves the keys as they were.
const SwapCase kSwaps[] = {
    {"a free key", "Gas", KeyCode::I, true, {}, {{"Gas", KeyCode::I}, {"Brake", KeyCode::S}}},
    {"another driving action's key swaps", "Gas", KeyCode::S, true, {"Brake"}, {{"Gas", KeyCode::S}, {"Brake", KeyCode::W}}},
    {"a flyer's key is shared: never live together", "Gas", KeyCode::Q, true, {}, {{"Gas", KeyCode::Q}, {"FlyUp", KeyCode::Q}}},
    {"a menu action swaps with every group", "Pause", KeyCode::F, true, {"Boost", "FlyUse"},
     {{"Pause", KeyCode::F}, {"Boost", KeyCode::Escape}, {"FlyUse", KeyCode::Escape}}},
    {"onto the menu's key from a group", "FlyUp", KeyCode::Escape, true, {"Pause"},
     {{"FlyUp", KeyCode::Escape}, {"Pause", KeyCode::Q}, {"Gas", KeyCode::W}}},
    {"its own key again changes nothing", "Brake", KeyCode::S, true, {}, {{"Brake", KeyCode::S}, {"Gas", KeyCode::W}}},
    {"the mouse points, it is no binding", "Gas", KeyCode::Mouse0, false, {}, {{"Gas", KeyCode::W}}},
    {"no key at all", "Gas", KeyCode::None, false, {}, {{"Gas", KeyCode::W}}},
    {"an action the table lacks", "Jump", KeyCode::J, false, {}, {{"Gas", KeyCode::W}}},
};

TEST_F(BindingsTest, BindingATakenKeySwapsItWithTheActionsLiveAlongside) {
    for (const SwapCase& c : kSwaps) {
        // Every row starts from the defaults, so swaps made by one row do not carry over to the
        // next.
        B().RestoreDefaults();
        // Read after the restore, so that only the BindKey call under test can account for a
        // change.
        const int version = B().version();
        std::vector<std::string> swapped;
        EXPECT_EQ(B().BindKey(c.action, c.key, &swapped), c.bound) << c.what;
        EXPECT_EQ(swapped, c.swapped) << c.what;
        // The version must move exactly when BindKey succeeds. That includes giving Brake the S it
        // already has: the call returns true and the version changes, though no key does.
        EXPECT_EQ(B().version() != version, c.bound) << c.what;
        for (const auto& [name, key] : c.after) EXPECT_EQ(KeyName(KeyOf(name)), KeyName(key)) << c.what << ": " << name;
    }
}

TEST_F(BindingsTest, PadControlsSwapTheSameWayAndMayBeLeftEmpty) {
    std::vector<std::string> swapped;
    // Gas gives up the right trigger for A, so Boost, which held A, takes the right trigger. FlyUp
    // is not involved and keeps its shoulder button.
    EXPECT_TRUE(B().BindPad("Gas", PadControl::A, &swapped));
    EXPECT_EQ(swapped, std::vector<std::string>{"Boost"});
    EXPECT_EQ(PadOf("Boost"), PadControl::RightTrigger);
    EXPECT_EQ(PadOf("FlyUp"), PadControl::RightShoulder);
    // Emptied so that the check after the next call shows that call reported no swap.
    swapped.clear();
    // Count stands for no control. Binding it takes the left trigger away from Brake without
    // handing anything to another action.
    EXPECT_TRUE(B().BindPad("Brake", PadControl::Count, &swapped));
    EXPECT_TRUE(swapped.empty());
    EXPECT_EQ(PadOf("Brake"), PadControl::Count);
    Input::SetPadAxis(kPad, PadAxis::LeftTrigger, 1.0f);
    world.Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
    // The trigger is still fully pushed, so restoring the default binding is enough for S to read
    // as held after the next frame.
    B().RestoreDefaults();
    world.Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::S));
    EXPECT_EQ(PadOf("Gas"), PadControl::RightTrigger);
    EXPECT_EQ(PadOf("Boost"), PadControl::A);
    EXPECT_EQ(KeyOf("Gas"), KeyCode::W);
}

// Down is true only in the frame the press arrives, Held for as long as it lasts, and Up in the
// frame of the release. A pad press counts the same as a key press, and an unknown name reads as
// false.
TEST_F(BindingsTest, AnActionReadByNameGoesDownHeldAndUpByKeyOrPad) {
    world.Frames(1);
    EXPECT_FALSE(B().Held("Pause"));
    Input::SetKeyState(KeyCode::Escape, true);
    world.Frames(1);
    EXPECT_TRUE(B().Down("Pause"));
    EXPECT_TRUE(B().Held("Pause"));
    world.Frames(1);
    EXPECT_FALSE(B().Down("Pause"));
    EXPECT_TRUE(B().Held("Pause"));
    Input::SetKeyState(KeyCode::Escape, false);
    world.Frames(1);
    EXPECT_TRUE(B().Up("Pause"));
    Input::SetPadButton(kPad, PadButton::Start, true);
    world.Frames(1);
    EXPECT_TRUE(B().Down("Pause"));
    EXPECT_FALSE(B().Down("Nope"));
}

TEST_F(BindingsTest, AWaitCatchesTheNextKeyAndKeepsItFromTheGameUntilLetGo) {
    Input::SetKeyState(KeyCode::J, true);  // held from before: not the press waited for
    world.Frames(1);
    // J is already down when the wait begins, so only W can end it; Mouse0, pressed in the same
    // frame, is passed over.
    B().BeginCapture();
    Input::SetKeyState(KeyCode::W, true);
    Input::SetKeyState(KeyCode::Mouse0, true);  // the pointer is how the player points
    world.Frames(1);
    const CapturedInput first = B().TakeCaptured();
    EXPECT_EQ(first.kind, CapturedInput::Kind::Key);
    EXPECT_EQ(first.key, KeyCode::W);
    EXPECT_FALSE(B().capturing());
    // The press that was caught, and the keys held with it, reach nothing while held.
    world.Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::J));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    // A caught key is withheld until it has been let go. W is released for one frame and pressed
    // again before it counts as a new press, while J, never released, stays withheld.
    Input::SetKeyState(KeyCode::W, false);
    world.Frames(1);
    Input::SetKeyState(KeyCode::W, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::J));  // still held since the wait
    EXPECT_EQ(B().TakeCaptured().kind, CapturedInput::Kind::None);  // handed over once
}

TEST_F(BindingsTest, WhileWaitingTheQueriesAndTheMenusReadNothing) {
    B().BeginCapture();
    // The mouse button goes down and up before the frame runs. Even such a quick click neither
    // ends the wait nor leaves anything to take.
    Input::SetKeyState(KeyCode::Mouse0, true);
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
    EXPECT_TRUE(B().capturing());
    EXPECT_EQ(B().TakeCaptured().kind, CapturedInput::Kind::None);
    // Cancelling ends the wait with nothing caught, and a new wait can then be started.
    B().CancelCapture();
    EXPECT_FALSE(B().capturing());

    B().BeginCapture();
    Input::SetPadButton(kPad, PadButton::B, true);
    Input::SetPadAxis(kPad, PadAxis::LeftX, 1.0f);  // pushed in the same frame: the button is first
    world.Frames(1);
    const CapturedInput c = B().TakeCaptured();
    EXPECT_EQ(c.kind, CapturedInput::Kind::Pad);
    EXPECT_EQ(c.pad, PadControl::B);
    // The direct pad queries are held back too, along with the named axis. The stick was not the
    // input caught, but it was pushed during the wait, so it reads as zero as well.
    EXPECT_FALSE(Input::GetPadButton(PadButton::B));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // Both controls go back to rest for a frame, after which a fresh press of B reaches the game
    // again.
    Input::SetPadButton(kPad, PadButton::B, false);
    Input::SetPadAxis(kPad, PadAxis::LeftX, 0.0f);
    world.Frames(1);
    Input::SetPadButton(kPad, PadButton::B, true);
    world.Frames(1);
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::B));
}

TEST_F(BindingsTest, AStickHalfOrATriggerPushedPastHalfwayIsCaught) {
    B().BeginCapture();
    Input::SetPadAxis(kPad, PadAxis::RightY, 0.4f);  // 0.25 after the dead zone: not yet
    world.Frames(1);
    EXPECT_TRUE(B().capturing());
    // Full deflection ends the wait, and the sign picks the half of the stick: negative Y is
    // caught as RightStickDown.
    Input::SetPadAxis(kPad, PadAxis::RightY, -1.0f);
    world.Frames(1);
    const CapturedInput c = B().TakeCaptured();
    EXPECT_EQ(c.kind, CapturedInput::Kind::Pad);
    EXPECT_EQ(c.pad, PadControl::RightStickDown);
}

struct LabelCase {
    KeyCode key;
    const char* label;
};
// Labels are the short text shown to the player and may differ from KeyName, which appears here
// only in failure messages. An unbound key, None, and an unbound pad control, Count, both read as
// a dash.
TEST(BindingLabels, KeysAndPadControlsReadAsTheScreenShowsThem) {
    const LabelCase keys[] = {{KeyCode::W, "W"},           {KeyCode::Alpha5, "5"},
                              {KeyCode::LeftShift, "Left Shift"}, {KeyCode::LeftControl, "Left Ctrl"},
                              {KeyCode::Escape, "Esc"},    {KeyCode::UpArrow, "Up"},
                              {KeyCode::Space, "Space"},   {KeyCode::None, "-"}};
    for (const LabelCase& c : keys) EXPECT_EQ(Bindings::KeyLabel(c.key), c.label) << KeyName(c.key);
    const std::pair<PadControl, const char*> pads[] = {
        {PadControl::A, "A"},
        {PadControl::RightTrigger, "R trigger"},
        {PadControl::LeftShoulder, "L shoulder"},
        {PadControl::DPadLeft, "D-pad left"},
        {PadControl::RightStickUp, "R stick up"},
        {PadControl::LeftStick, "L stick press"},
        {PadControl::Count, "-"},
    };
    for (const auto& [pad, label] : pads) EXPECT_EQ(Bindings::PadLabel(pad), label) << PadControlName(pad);
}

TEST(BindingsInstall, NamelessAndRepeatedActionsAreLeftOutAndTheMouseIsNoKey) {
    World world;
    std::vector<BoundAction> rows = Table();
    rows.push_back(Action("Gas", "Driving", KeyCode::T, KeyCode::T, PadControl::Y));
    rows.push_back(Action("", "Driving", KeyCode::Z, KeyCode::Z, PadControl::B));
    rows.push_back(Action("Point", "Driving", KeyCode::P, KeyCode::Mouse1, PadControl::Count));
    Bindings& b = InputBindings();
    b.Install(rows);
    // Of the three added rows only Point survives: the second Gas and the nameless row are
    // dropped, so six actions become seven.
    EXPECT_EQ(b.actions().size(), Table().size() + 1);
    // The first row with a given name wins, so Gas keeps W and does not take T.
    EXPECT_EQ(b.Find("Gas")->key, KeyCode::W);
    // Point stays in the table, but its default of Mouse1 is refused as a key, which leaves it
    // unbound.
    EXPECT_EQ(b.Find("Point")->key, KeyCode::None);
    b.SetLiveGroups({"Driving"});
    // PhysicalFor goes from the key the game asks for to the key that now drives it: W gives W by
    // default and K once Gas is bound to K.
    EXPECT_EQ(b.PhysicalFor(KeyCode::W), KeyCode::W);
    b.BindKey("Gas", KeyCode::K);
    EXPECT_EQ(b.PhysicalFor(KeyCode::W), KeyCode::K);
    EXPECT_EQ(b.PhysicalFor(KeyCode::M), KeyCode::M);  // owned by none: itself
}

}  // namespace
}  // namespace zk
