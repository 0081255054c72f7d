// Captions that name the player's controls: each "{Query}" or "{Action}" of a format written as
// the bound key (or pad control while a pad is plugged), redrawn when the table or the pads
// change.
#include "engine/ui/key_caption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "tests/support/bound_action.h"
#include "tests/support/register_rooms.h"

namespace zk {
namespace {

constexpr auto Action = testsupport::MakeAction;

class KeyCaptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::RegisterRooms({RegisterUiTypes, RegisterInputTypes});
        Bindings& b = InputBindings();
        b.Install({Action("Boost", "Driving", KeyCode::F, KeyCode::F, PadControl::A),
                   Action("NoseDown", "Driving", KeyCode::LeftShift, KeyCode::LeftShift, PadControl::RightStickUp),
                   Action("FlyUse", "Flight", KeyCode::F, KeyCode::R, PadControl::X),
                   Action("Pause", "Menus", KeyCode::None, KeyCode::Escape, PadControl::Start)});
        b.SetLiveGroups({"Driving"});
    }
    World world;
};

struct FillCase {
    const char* format;
    const char* text;
};
const FillCase kFills[] = {
    {"Boost [{F}]", "Boost [G]"},
    {"{LeftShift} nose down", "Left Shift nose down"},
    {"Pause [{Pause}]", "Pause [Esc]"},                  // an action read by its name
    {"{Up} and {Return}", "Up and Return"},               // keys no action owns name themselves
    {"EAGLE\n{F} boost\n{Q} up", "EAGLE\nG boost\nQ up"},  // lines and several keys
    {"{Nothing} here", "{Nothing} here"},                 // neither: left as written
    {"open {F", "open {F"},
    {"{}", "{}"},
    {"", ""},
};

TEST_F(KeyCaptionTest, EachKeyOfTheFormatIsTheOneBoundToIt) {
    InputBindings().BindKey("Boost", KeyCode::G);
    for (const FillCase& c : kFills) EXPECT_EQ(KeyCaption::Fill(c.format), c.text) << c.format;
}

TEST_F(KeyCaptionTest, ThePadsControlsShowWhileOneIsPlugged) {
    Input::PlugPad(1, "pad");
    world.Frames(1);
    EXPECT_EQ(KeyCaption::Fill("Boost [{F}], {Pause}, {Up}"), "Boost [A], Start, Up");
    // An action without a pad control names its key.
    InputBindings().BindPad("Boost", PadControl::Count);
    EXPECT_EQ(KeyCaption::Fill("Boost [{F}]"), "Boost [F]");
}

TEST_F(KeyCaptionTest, TheTextFollowsTheTableAndThePads) {
    GameObject* g = GameObject::Create("Label");
    auto* text = g->AddComponent<Text>();
    text->text = "Boost";  // the scene's plain text until the caption starts
    g->AddComponent<KeyCaption>()->format = "Boost [{F}]";
    world.Frames(1);
    EXPECT_EQ(text->text, "Boost [F]");
    InputBindings().BindKey("Boost", KeyCode::K);
    world.Frames(1);
    EXPECT_EQ(text->text, "Boost [K]");
    Input::PlugPad(2, "pad");
    world.Frames(1);
    EXPECT_EQ(text->text, "Boost [A]");
    Input::UnplugPad(2);
    world.Frames(1);
    EXPECT_EQ(text->text, "Boost [K]");
}

TEST(KeyCaptionNoTable, KeysShowThemselves) {
    World world;
    EXPECT_EQ(KeyCaption::Fill("{F} boost, {Pause}"), "F boost, {Pause}");
}

}  // namespace
}  // namespace zk
