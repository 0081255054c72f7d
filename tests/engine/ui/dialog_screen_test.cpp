// The game's own screen for the forms that wait for an answer: it comes up over everything for
// the consent form and for each native dialog in turn, answers to the pointer, the pad and the
// keys, keeps the pointer off what lies under it, fits a small screen, and goes when its form
// is answered by any means.
#include "ui_test_util.h"

#include <functional>
#include <vector>

#include "engine/platform/consent.h"
#include "engine/platform/native_dialog_host.h"
#include "engine/ui/dialog_screen.h"

namespace zk::uitest {
namespace {

using consent::ConsentStatus;
using consent::SimulatedConsent;

// Each test changes Input, the consent system or the dialog host, steps the world, and then reads
// the screen that DialogScreens has put up. The screen follows its form on a frame, not inside the
// call that opens or answers it, so the tests run at least one frame between a change and a check
// of the screen. Parts are looked up afresh by path each time, since a screen may be taken down
// and built again during a test.
class DialogScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Without this flag a form stays open but gets no screen, as the last step of the teardown
        // test shows, so it is set for every test here.
        screens().drawn = true;
    }

public:
    // These helpers are public because the lambdas in the press table receive the fixture as a
    // plain DialogScreenTest&, through which protected members could not be reached.
    void Frames(int n) { world.Frames(n); }
    DialogScreens& screens() { return world.GetSystem<DialogScreens>(); }
    SimulatedConsent& sdk() { return world.GetSystem<SimulatedConsent>(); }
    NativeDialogHost& dialogs() { return world.GetSystem<NativeDialogHost>(); }

    // Opens the consent form as the game's flow does, and lets a frame draw it.
    void OpenForm() {
        // The callback holds `this`, so the form must not report after the fixture is gone. It
        // adds to a count instead of setting a flag, so a form that reported twice would show up
        // as 2.
        sdk().ShowForm([this](std::optional<consent::FormError> e) {
            ++dismissed;
            dismissError = e.has_value();
        });
        world.Frames(1);
    }
    // Null both when no screen is up and when the path names nothing, so callers need not check
    // screen() first.
    GameObject* Part(const char* path) {
        GameObject* s = screens().screen();
        return s ? s->FindChild(path) : nullptr;
    }
    std::string TextOf(const char* path) {
        GameObject* o = Part(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }
    // Does not check for a missing part, so it is for use only while the screen is up.
    Vector2 CentreOf(const char* path) { return ui::ScreenRect(Part(path)).center(); }
    // The press and the release each get a frame, so the UI sees the button down before it sees it
    // up. On return nothing is left held for the next step.
    void MouseClick(Vector2 at) {
        Input::SetPointerPosition(at);
        Input::SetKeyState(KeyCode::Mouse0, true);
        world.Frames(1);
        Input::SetKeyState(KeyCode::Mouse0, false);
        world.Frames(1);
    }
    void Key(KeyCode k) {
        Input::SetKeyState(k, true);
        world.Frames(1);
        Input::SetKeyState(k, false);
        world.Frames(1);
    }

    // Runs on over every form a test opens; the press table sets it back to 0 before each case.
    int dismissed = 0;
    bool dismissError = false;
};

TEST_F(DialogScreenTest, TheConsentFormComesUpWithItsWordsAndGoesWhenAnswered) {
    EXPECT_EQ(screens().showing(), DialogScreens::Kind::None);
    EXPECT_EQ(screens().screen(), nullptr) << "nothing is put up while no form is open";
    OpenForm();
    ASSERT_EQ(screens().showing(), DialogScreens::Kind::Consent);
    EXPECT_EQ(TextOf("Box/Title"), consent::kFormTitle);
    EXPECT_EQ(TextOf("Box/Message"), consent::kFormMessage);
    EXPECT_EQ(TextOf("Box/Yes/Label"), consent::kConsentButton);
    EXPECT_EQ(TextOf("Box/No/Label"), consent::kDeclineButton);
    Canvas* canvas = screens().screen()->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The canvas must sort no lower than this for the screen to come up over the game's other
    // canvases.
    EXPECT_GE(canvas->sortingOrder, DialogScreens::kSortingOrder);
    world.Frames(5);
    EXPECT_EQ(screens().builtCount(), 1) << "a steady form is one screen, not one a frame";
    EXPECT_EQ(dismissed, 0);
}

// Each way a player answers, and what the form is told.
TEST_F(DialogScreenTest, EveryWayOfPressingAnswersTheForm) {
    struct Case {
        const char* name;
        std::function<void(DialogScreenTest&)> press;
        bool consented;
    };
    const std::vector<Case> cases = {
        {"a click on Consent", [](DialogScreenTest& t) { t.MouseClick(t.CentreOf("Box/Yes")); }, true},
        {"a click on Do not consent", [](DialogScreenTest& t) { t.MouseClick(t.CentreOf("Box/No")); }, false},
        {"a touch on Consent",
         [](DialogScreenTest& t) {
             // The same finger id, 3, has to be lifted as was put down, or the touch would stay
             // held into the next case.
             Input::SetTouch(3, t.CentreOf("Box/Yes"), true);
             t.Frames(1);
             Input::SetTouch(3, t.CentreOf("Box/Yes"), false);
             t.Frames(1);
         },
         true},
        {"Return twice (show the selection, then press it)",
         [](DialogScreenTest& t) {
             t.Key(KeyCode::Return);
             t.Key(KeyCode::Return);
         },
         true},
        // The first push may only show the selection (on Consent); two lefts end on the other.
        {"Left twice then Return",
         [](DialogScreenTest& t) {
             t.Key(KeyCode::LeftArrow);
             t.Key(KeyCode::LeftArrow);
             t.Key(KeyCode::Return);
         },
         false},
        {"Escape", [](DialogScreenTest& t) { t.Key(KeyCode::Escape); }, false},
        {"the pad's A twice",
         [](DialogScreenTest& t) {
             // The first A only brings up the selection, which starts on Consent; the second
             // presses it.
             for (int i = 0; i < 2; ++i) {
                 Input::SetPadButton(0, PadButton::A, true);
                 t.Frames(1);
                 Input::SetPadButton(0, PadButton::A, false);
                 t.Frames(1);
             }
         },
         true},
        {"the pad's B",
         [](DialogScreenTest& t) {
             Input::SetPadButton(0, PadButton::B, true);
             t.Frames(1);
             Input::SetPadButton(0, PadButton::B, false);
             t.Frames(1);
         },
         false},
    };
    // One pad stays plugged for the whole table, so the mouse, touch and key cases also run with a
    // pad present.
    Input::PlugPad(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk().status = ConsentStatus::Required;
        // Starts as the opposite of the expected answer, so a press that stored nothing fails. For
        // Escape, which should decline, it starts true and must end false.
        sdk().consentGiven = !c.consented;
        dismissed = 0;
        OpenForm();
        ASSERT_EQ(screens().showing(), DialogScreens::Kind::Consent);
        c.press(*this);
        world.Frames(1);
        EXPECT_EQ(sdk().status, ConsentStatus::Obtained);
        EXPECT_EQ(sdk().consentGiven, c.consented);
        // Exactly one report is expected, even for the cases that press twice.
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(dismissError);
        EXPECT_FALSE(sdk().formShowing());
        EXPECT_EQ(screens().showing(), DialogScreens::Kind::None) << "the screen goes with its form";
        world.Frames(1);
    }
}

TEST_F(DialogScreenTest, ThePointerCannotReachWhatLiesUnderTheScreen) {
    GameObject* menu = MakeCanvas("Menu", 100);
    int clicks = 0;
    // Play covers the whole 1280x720 screen, so wherever the test clicks there is a button
    // underneath that would count it.
    Button* play = MakeButton(menu, "Play", {0, 0}, {1280, 720}, &clicks);
    OpenForm();
    MouseClick({20, 20});  // the backdrop, over Play
    MouseClick(CentreOf("Box/Title"));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(sdk().formShowing()) << "a tap beside the buttons answers nothing";
    sdk().Answer(true);
    world.Frames(2);
    // The same point as the first click. That it now counts shows the earlier zero came from the
    // dialog screen, not from a button that could not be clicked.
    MouseClick({20, 20});
    EXPECT_EQ(clicks, 1) << "with the form answered the menu is in reach again";
    (void)play;
}

TEST_F(DialogScreenTest, AnAnswerFromElsewhereOrAScreenTakenDownIsFollowed) {
    OpenForm();
    // Taken down by something else (a scene's teardown): it comes back for the open form.
    Destroy(screens().screen());
    world.Frames(2);
    ASSERT_NE(screens().screen(), nullptr);
    // builtCount is a running total: 1 for the first screen, 2 for this replacement, and 3 once
    // the form is opened again below.
    EXPECT_EQ(screens().builtCount(), 2);
    // A script's or test's press on the form itself.
    EXPECT_TRUE(sdk().Close());
    world.Frames(1);
    EXPECT_EQ(screens().screen(), nullptr);
    EXPECT_EQ(sdk().status, ConsentStatus::Required) << "closing decides nothing";
    // The form shown again is a new screen.
    OpenForm();
    EXPECT_EQ(screens().builtCount(), 3);
    // Not drawn (the window went): the form waits on, with no screen.
    screens().drawn = false;
    world.Frames(1);
    EXPECT_EQ(screens().screen(), nullptr);
    // Hiding the screen must not answer or close the form, which would settle the player's choice
    // without them.
    EXPECT_TRUE(sdk().formShowing());
}

TEST_F(DialogScreenTest, NativeDialogsComeOneAtATimeAndEachPressAnswersItsOwn) {
    dialogs().Show({"Rate us", "Enjoying it?", "Rate", "Later", "https://example.test/rate"});
    dialogs().Show({"Update", "A new version is out.", "Yes", "No", ""});
    world.Frames(1);
    ASSERT_EQ(screens().showing(), DialogScreens::Kind::Dialog);
    EXPECT_EQ(TextOf("Box/Title"), "Rate us");
    EXPECT_EQ(TextOf("Box/Yes/Label"), "Rate");
    EXPECT_EQ(TextOf("Box/No/Label"), "Later");
    MouseClick(CentreOf("Box/No"));
    // The answer is recorded by which side was pressed, not by the label: the button reads "Later"
    // but the host stores "No".
    EXPECT_EQ(dialogs().lastAnswer, "No");
    ASSERT_EQ(dialogs().open.size(), 1u);
    // The press has already taken the first dialog off the open list; this frame lets the screen
    // change over to the second.
    world.Frames(1);
    EXPECT_EQ(TextOf("Box/Title"), "Update") << "the next one comes up";
    MouseClick(CentreOf("Box/Yes"));
    EXPECT_EQ(dialogs().lastAnswer, "Yes");
    EXPECT_TRUE(dialogs().open.empty());
    world.Frames(1);
    EXPECT_EQ(screens().screen(), nullptr);
    EXPECT_EQ(dialogs().answeredCount, 2);
}

TEST_F(DialogScreenTest, TheConsentFormComesBeforeAnOpenDialog) {
    dialogs().Show({"Rate us", "Enjoying it?", "Rate", "Later", ""});
    world.Frames(1);
    EXPECT_EQ(screens().showing(), DialogScreens::Kind::Dialog);
    OpenForm();
    // The form was opened after the dialog and still takes the screen, so the kind decides here
    // and not the order of opening.
    EXPECT_EQ(screens().showing(), DialogScreens::Kind::Consent);
    sdk().Answer(false);
    world.Frames(1);
    EXPECT_EQ(screens().showing(), DialogScreens::Kind::Dialog) << "the dialog was kept waiting, not lost";
    EXPECT_EQ(dialogs().open.size(), 1u);
}

// The box fits the screen it is drawn on, up to its full size, and keeps its margin.
TEST_F(DialogScreenTest, TheBoxFitsSmallAndNarrowScreens) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1280, 720}, Case{800, 360}, Case{360, 800}, Case{2560, 1440}, Case{320, 200}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SetScreen(c.w, c.h);
        // Only the first size opens the form. If the screen stays up, the later sizes reuse it, so
        // the box has to refit when the screen size changes under it.
        if (!screens().screen()) OpenForm();
        world.Frames(1);
        const Rect box = ui::ScreenRect(Part("Box"));
        EXPECT_GE(box.x, 0.0f);
        EXPECT_GE(box.y, 0.0f);
        EXPECT_LE(box.x + box.width, static_cast<float>(c.w));
        EXPECT_LE(box.y + box.height, static_cast<float>(c.h));
        for (const char* b : {"Box/Yes", "Box/No"}) {
            const Rect r = ui::ScreenRect(Part(b));
            // A button squeezed to nothing could still pass the bounds checks below, so its area
            // is checked first.
            EXPECT_FALSE(r.empty()) << b;
            EXPECT_GE(r.x, box.x) << b;
            EXPECT_LE(r.x + r.width, box.x + box.width + 0.5f) << b;
        }
        // The box constants are in canvas units; the canvas scale turns them into pixels, the unit
        // ScreenRect is compared in. The half pixel allowed below absorbs rounding.
        const Vector2 full = Vector2(DialogScreens::kBoxWidth, DialogScreens::kBoxHeight) *
                             screens().screen()->GetComponent<Canvas>()->scaleFactor();
        EXPECT_LE(box.width, full.x + 0.5f);
        EXPECT_LE(box.height, full.y + 0.5f);
        // Holds for 1280x720 and 2560x1440. The other three sizes fall short in width or height,
        // and there the box may be smaller than full size.
        if (c.w >= 1280 && c.h >= 720) {
            EXPECT_NEAR(box.width, full.x, 0.5f) << "full size where it fits";
        }
    }
}

}  // namespace
}  // namespace zk::uitest
