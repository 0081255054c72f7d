// Menus with a pad and the arrow keys: where the selection starts, how pushes move it, what it
// skips, how it presses, how panels keep and hand it over, its repeat in real time, the mouse
// hiding it, and pad buttons bound to buttons.
#include "ui_test_util.h"

#include "engine/core/time.h"

namespace zk::uitest {
namespace {

// Pad, key and mouse input is fed to a small menu, and the tests read back which object the UI
// system's navigation holds as selected, which button shows it, and which clicks arrived.
// Positions are offsets from the screen centre with y upwards, and the tests' expectations follow
// from those numbers. Most tests begin with one push that only brings the selection up, so a move
// or a press takes a second one.
class NavigationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        menu = MakeRect(canvas, "Menu", {0, 0}, {1280, 720});
        menu->AddComponent<Image>();
        panel = menu->AddComponent<MenuPanel>();
        // A column of three with one to the right of the middle.
        play = MakeButton(menu, "Play", {0, 100}, {200, 60}, &clicks[0]);
        settings = MakeButton(menu, "Settings", {0, 0}, {200, 60}, &clicks[1]);
        exit = MakeButton(menu, "Exit", {0, -100}, {200, 60}, &clicks[2]);
        // Slightly above the middle row on purpose: 10 units from Settings in height, 90 from Play
        // and 110 from Exit, so moves to and from it have one clear nearest row.
        rate = MakeButton(menu, "Rate", {300, 10}, {100, 60}, &clicks[3]);
        // Settings is not the top-left button, so starting here can be told apart from the
        // fallback used when no first selection is set.
        panel->firstSelected = Ref<GameObject>(settings->gameObject());
        for (Button* b : {play, settings, exit, rate}) b->selectedColor = Color(1.0f, 0.9f, 0.5f, 1.0f);
        Input::PlugPad(0);
        world.Frames(1);
    }
    // The second frame, with the button up, is what makes a following Tap of the same button a new
    // push and not a longer hold.
    void Tap(PadButton b) {
        Input::SetPadButton(0, b, true);
        world.Frames(1);
        Input::SetPadButton(0, b, false);
        world.Frames(1);
    }
    // What navigation has selected, null until a pad or key has been used on an open panel. Shown
    // asks instead whether a button is displayed as selected, which a mouse click turns off.
    GameObject* Selected() { return world.GetSystem<UiSystem>().navigation().selected(); }
    bool Shown(Button* b) { return ui::IsSelected(b->gameObject()); }

    GameObject* canvas = nullptr;
    GameObject* menu = nullptr;
    MenuPanel* panel = nullptr;
    Button *play = nullptr, *settings = nullptr, *exit = nullptr, *rate = nullptr;
    // Indexed in the order the buttons are made: Play, Settings, Exit, Rate.
    int clicks[4] = {0, 0, 0, 0};
};

TEST_F(NavigationTest, TheFirstPushShowsTheFirstSelectedThenPushesMoveAndAPresses) {
    EXPECT_EQ(Selected(), nullptr) << "nothing is selected before the pad is used";
    Tap(PadButton::DPadDown);
    EXPECT_EQ(Selected(), settings->gameObject()) << "the first push only shows where it starts";
    EXPECT_TRUE(Shown(settings));
    Tap(PadButton::DPadDown);
    EXPECT_EQ(Selected(), exit->gameObject());
    Tap(PadButton::DPadDown);
    EXPECT_EQ(Selected(), exit->gameObject()) << "nothing further down: it stays";
    Tap(PadButton::DPadUp);
    Tap(PadButton::DPadUp);
    // The two pushes go Exit, Settings, Play. From Settings, Rate is 10 units higher but 300 to
    // the side, so it must not win over Play, 100 units straight up.
    EXPECT_EQ(Selected(), play->gameObject()) << "straight up the column, past Rate beside it";
    Tap(PadButton::DPadRight);
    EXPECT_EQ(Selected(), rate->gameObject());
    Tap(PadButton::DPadLeft);
    EXPECT_EQ(Selected(), settings->gameObject()) << "left of Rate lies Settings, in its row";
    EXPECT_EQ(settings->tint(), settings->selectedColor);
    Tap(PadButton::A);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[0] + clicks[2] + clicks[3], 0);
    // The stick moves it too.
    Input::SetPadAxis(0, PadAxis::LeftY, -1.0f);
    world.Frames(1);
    // Centred again so that the push does not go on as a hold and repeat. A negative LeftY is
    // down, which takes the selection from Settings to Exit.
    Input::SetPadAxis(0, PadAxis::LeftY, 0.0f);
    world.Frames(1);
    EXPECT_EQ(Selected(), exit->gameObject());
}

TEST_F(NavigationTest, SkipsWhatThePointerCouldNotPress) {
    Tap(PadButton::DPadDown);  // shows Settings
    struct Case {
        const char* name;
        // hide puts Exit out of reach in one way and undo restores it. Each case relies on
        // starting with Settings selected.
        std::function<void()> hide, undo;
    };
    const Case cases[] = {
        {"hidden", [&] { exit->gameObject()->SetActive(false); }, [&] { exit->gameObject()->SetActive(true); }},
        {"not interactable", [&] { exit->interactable = false; }, [&] { exit->interactable = true; }},
        {"button switched off", [&] { exit->SetEnabled(false); }, [&] { exit->SetEnabled(true); }},
        {"covered by a later sibling",
         [&] {
             // Centred on Exit and larger than it, 300x100 over 200x60, and added to the menu
             // later, so it lies in front of the whole button.
             GameObject* cover = MakeRect(menu, "Cover", {0, -100}, {300, 100});
             cover->AddComponent<Image>();
         },
         [&] { Destroy(menu->transform()->Find("Cover")->gameObject()); }},
        {"locked by a canvas group",
         [&] { exit->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
         [&] { exit->gameObject()->GetComponent<CanvasGroup>()->interactable = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide();
        world.Frames(1);
        Tap(PadButton::DPadDown);
        EXPECT_EQ(Selected(), settings->gameObject());
        c.undo();
        world.Frames(1);
        // The same push now reaches Exit, which shows that only the hidden state stopped it
        // before. The Up that follows returns to Settings for the next case.
        Tap(PadButton::DPadDown);
        EXPECT_EQ(Selected(), exit->gameObject());
        Tap(PadButton::DPadUp);
    }
}

TEST_F(NavigationTest, AModalPanelKeepsTheSelectionAndHandsItBack) {
    Tap(PadButton::DPadDown);
    Tap(PadButton::DPadDown);  // Exit
    GameObject* ask = MakeRect(canvas, "Ask", {0, 0}, {500, 300});
    ask->AddComponent<Image>();
    ask->AddComponent<MenuPanel>();
    int yes = 0, no = 0;
    MakeButton(ask, "Yes", {-100, 0}, {120, 60}, &yes);
    Button* noBtn = MakeButton(ask, "No", {100, 0}, {120, 60}, &no);
    world.Frames(1);
    EXPECT_EQ(Selected(), ask->transform()->Find("Yes")->gameObject())
        << "the newly opened panel's top-left button, the pad being in use";
    Tap(PadButton::DPadRight);
    EXPECT_EQ(Selected(), noBtn->gameObject());
    // Rate, at x 300, lies to the right of No, at x 100, but belongs to the menu behind the modal
    // panel.
    Tap(PadButton::DPadRight);
    EXPECT_EQ(Selected(), noBtn->gameObject()) << "Rate is outside the open panel";
    Tap(PadButton::DPadDown);
    EXPECT_EQ(Selected(), noBtn->gameObject());
    // Not modal: the menu's buttons in reach around it count too.
    ask->GetComponent<MenuPanel>()->modal = false;
    // Ask reaches from x -250 to 250 and Rate from 250 to 350, so Rate is not covered and becomes
    // the next button to the right.
    Tap(PadButton::DPadRight);
    EXPECT_EQ(Selected(), rate->gameObject());
    ask->SetActive(false);
    world.Frames(1);
    // The place kept is the one from before Ask opened, even though the selection had since moved
    // on to Rate in the menu itself.
    EXPECT_EQ(Selected(), exit->gameObject()) << "back where it was when the panel opened";
}

TEST_F(NavigationTest, WithoutAFirstSelectedItStartsTopLeft) {
    panel->firstSelected.reset();
    // In the same row as Play, at y 100, but 500 units further left, so the row's order has to
    // decide between them.
    GameObject* corner = MakeButton(menu, "Corner", {-500, 100}, {100, 60}, nullptr)->gameObject();
    world.Frames(1);
    Tap(PadButton::A);
    EXPECT_EQ(Selected(), corner) << "the highest row's leftmost";
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2] + clicks[3], 0) << "the push that shows it presses nothing";
    Tap(PadButton::DPadRight);
    EXPECT_EQ(Selected(), play->gameObject());
    // A scene or script puts it back where the panel starts.
    panel->SelectFirst();
    // No frame runs in between: SelectFirst moves the selection within the call.
    EXPECT_EQ(Selected(), corner);
    GameObject* other = MakeRect(canvas, "Other", {0, 0}, {10, 10});
    auto* closed = other->AddComponent<MenuPanel>();
    other->SetActive(false);
    closed->SelectFirst();
    EXPECT_EQ(Selected(), corner) << "a panel not open takes nothing";
}

TEST_F(NavigationTest, AHeldPushRepeatsInRealTimeWhileTheGameIsFrozen) {
    // A long column to walk down.
    for (int i = 0; i < 12; ++i) MakeButton(menu, "Row" + std::to_string(i), {-400, 300 - 50 * i}, {100, 40}, nullptr);
    panel->firstSelected = Ref<GameObject>(menu->transform()->Find("Row0")->gameObject());
    Time::timeScale = 0.0f;
    Tap(PadButton::A);  // shows Row0
    // Index of the selected row, or -1 when the selection is on none of them.
    auto row = [&] {
        for (int i = 0; i < 12; ++i)
            if (Selected() == menu->transform()->Find("Row" + std::to_string(i))->gameObject()) return i;
        return -1;
    };
    Input::SetPadAxis(0, PadAxis::LeftY, -0.9f);
    world.Frames(1);
    EXPECT_EQ(row(), 1) << "the push moves at once";
    // The push has now been held 0.35 s, then 0.45 s and 0.90 s at the checks below. No repeat by
    // the first and one by the second puts the initial delay between them, longer than the 0.15 s
    // between later repeats.
    world.Seconds(0.35);
    EXPECT_EQ(row(), 1) << "then waits before repeating";
    world.Seconds(0.1);
    EXPECT_EQ(row(), 2);
    world.Seconds(0.45);  // three more repeats at 0.15 s
    EXPECT_EQ(row(), 5);
    // Slightly up, not centred: if this counted as a push, the selection would go back to row 4
    // and the next check would fail.
    Input::SetPadAxis(0, PadAxis::LeftY, 0.3f);  // inside the move point: let go
    world.Frames(1);
    Input::SetPadAxis(0, PadAxis::LeftY, -0.9f);
    world.Frames(1);
    EXPECT_EQ(row(), 6) << "a fresh push moves at once again";
    Input::SetPadAxis(0, PadAxis::LeftY, 0.0f);
    // The time scale is global, so it is put back for whatever runs after this test.
    Time::timeScale = 1.0f;
}

TEST_F(NavigationTest, TheMouseHidesTheSelectionUntilThePadIsUsedAgain) {
    Tap(PadButton::DPadDown);
    EXPECT_TRUE(Shown(settings));
    // The screen centre plus Rate's offset of (300, 10), which gives (940, 370).
    Input::SetPointerPosition({640 + 300, 360 + 10});
    Input::SetKeyState(KeyCode::Mouse0, true);
    world.Frames(1);
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
    EXPECT_EQ(clicks[3], 1) << "the mouse clicked Rate";
    EXPECT_FALSE(Shown(settings));
    EXPECT_EQ(settings->tint(), settings->normalColor);
    Tap(PadButton::A);
    EXPECT_EQ(clicks[1], 0) << "A after the mouse only brings the selection back";
    EXPECT_TRUE(Shown(settings));
    Tap(PadButton::A);
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(NavigationTest, PadButtonsPressTheButtonsBoundToThemWhereThePointerReaches) {
    // A level's pause button, on a canvas with no panel: Start presses it, the pad walks nothing.
    GameObject* hud = MakeCanvas("Hud", -1);
    int paused = 0, back = 0;
    Button* pause = MakeButton(hud, "Pause", {-500, 300}, {80, 80}, &paused);
    pause->padButton = PadButton::Start;
    exit->padButton = PadButton::B;
    // Counts presses of Exit separately from clicks[2], through a second listener on the same
    // button.
    exit->onClick.AddListener(nullptr, [&] { ++back; });
    menu->SetActive(false);
    world.Frames(1);
    Tap(PadButton::DPadDown);
    EXPECT_EQ(Selected(), nullptr) << "no menu panel shown: the pad is the car's";
    Tap(PadButton::Start);
    EXPECT_EQ(paused, 1);
    Tap(PadButton::B);
    EXPECT_EQ(back, 0) << "a hidden button is out of reach";
    menu->SetActive(true);
    world.Frames(1);
    Tap(PadButton::Start);
    // The Hud canvas sorts at -1, below the menu, so a button bound to the pad is blocked by what
    // covers it just as a pointer would be.
    EXPECT_EQ(paused, 1) << "covered by the menu's full-screen image";
    Tap(PadButton::B);
    EXPECT_EQ(back, 1);
}

TEST_F(NavigationTest, ASliderTakesLeftAndRightAsSteps) {
    GameObject* g = MakeRect(menu, "Volume", {0, -200}, {300, 40});
    g->AddComponent<Image>();
    auto* slider = g->AddComponent<Slider>();
    slider->SetValue(0.5f);
    world.Frames(1);
    // Three pushes: the first shows Settings, the second moves to Exit, the third to the slider
    // below it.
    Tap(PadButton::DPadDown);
    Tap(PadButton::DPadDown);
    Tap(PadButton::DPadDown);
    ASSERT_EQ(Selected(), g);
    Tap(PadButton::DPadRight);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    // Each push is a step of 0.1, so the value goes from 0.6 through 0.5 to 0.4 while the
    // selection stays on the slider.
    Tap(PadButton::DPadLeft);
    Tap(PadButton::DPadLeft);
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    Tap(PadButton::A);
    EXPECT_FLOAT_EQ(slider->value(), 0.4f) << "A does not set it from the middle, as a tap would";
    // Only left and right are taken by the slider; up and down still move the selection away from
    // it.
    Tap(PadButton::DPadUp);
    EXPECT_EQ(Selected(), exit->gameObject());
}

TEST_F(NavigationTest, TheArrowKeysWalkOnlyAnOpenMenu) {
    // With no pad plugged, the rest of the test runs on the keys alone.
    Input::UnplugPad(0);
    menu->SetActive(false);
    world.Frames(1);
    Input::TapKey(KeyCode::DownArrow);
    world.Frames(1);
    Input::TapKey(KeyCode::Return);
    world.Frames(1);
    EXPECT_EQ(Selected(), nullptr) << "with no menu open the arrows are the car's";
    menu->SetActive(true);
    world.Frames(1);
    Input::TapKey(KeyCode::DownArrow);
    world.Frames(1);
    EXPECT_EQ(Selected(), settings->gameObject());
    Input::TapKey(KeyCode::UpArrow);
    world.Frames(1);
    Input::TapKey(KeyCode::Return);
    world.Frames(1);
    // Up went from Settings to Play and Return pressed it. Exactly 1 also shows that the Return
    // sent while the menu was closed did not press Play.
    EXPECT_EQ(clicks[0], 1);
    // Escape is B, in an open menu only.
    exit->padButton = PadButton::B;
    Input::TapKey(KeyCode::Escape);
    world.Frames(1);
    EXPECT_EQ(clicks[2], 1);
    menu->SetActive(false);
    GameObject* hud = MakeCanvas("Hud", 1);
    int hudClicks = 0;
    // Bound to B like Exit, but on a canvas with no menu panel, so Escape must leave it alone
    // although it is visible.
    MakeButton(hud, "Close", {0, 0}, {100, 100}, &hudClicks)->padButton = PadButton::B;
    world.Frames(1);
    Input::TapKey(KeyCode::Escape);
    world.Frames(1);
    EXPECT_EQ(hudClicks, 0);
}

}  // namespace
}  // namespace zk::uitest
