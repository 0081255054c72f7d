// Pointer events: the topmost shown object under the pointer gets them; clicks on buttons;
// the script runner's click, press and release; drags on sliders and scroll lists.
#include "ui_test_util.h"

#include "engine/core/time.h"
#include "engine/input/touch_buttons.h"

namespace zk::uitest {
namespace {

// Feeds a mouse press and release at a screen point, one frame each.
void MouseClick(World& world, Vector2 at) {
    // Input holds the pointer and button state outside the world, so the position is set first and
    // the press that the next frame reads already lies at this point. The pointer stays here after
    // the call.
    Input::SetPointerPosition(at);
    Input::SetKeyState(KeyCode::Mouse0, true);
    world.Frames(1);
    // The release gets a frame of its own. Setting the button down and up before a single frame
    // would leave that frame nothing held to see.
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
}

// The screen is 1280x720 with y going up, so a centred rectangle sits at (640, 360). A spans x
// 540..740, B x 640..840, BChild x 730..750 and Top x 290..390, all around y 360.
TEST_F(UiTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    GameObject* a = MakeRect(low, "A", {0, 0}, {200, 200});
    a->AddComponent<Image>();
    GameObject* b = MakeRect(low, "B", {100, 0}, {200, 200});
    b->AddComponent<Image>();
    GameObject* bChild = MakeRect(b, "BChild", {0, 0}, {20, 20});
    bChild->AddComponent<Image>();
    GameObject* top = MakeRect(high, "Top", {-300, 0}, {100, 100});
    top->AddComponent<Image>();
    // The label spans x 140..1140 on the higher canvas, over every probed point but (10, 10). If
    // text took the pointer, it would win all those hits.
    GameObject* label = MakeRect(high, "Label", {0, 0}, {1000, 1000});
    label->AddComponent<Text>();  // texts let the pointer through unless asked
    auto& ui = world.GetSystem<UiSystem>();

    EXPECT_EQ(ui.Raycast({600, 360}), a) << "only A covers its left part";
    EXPECT_EQ(ui.Raycast({740, 360}), bChild) << "a child is over its parent";
    EXPECT_EQ(ui.Raycast({700, 360}), b) << "the later sibling is over the earlier";
    // The full list runs from the topmost object down. A belongs to it because x 740 is exactly
    // its right edge, which counts as inside.
    EXPECT_EQ(ui.RaycastAll({740, 360}), (std::vector<GameObject*>{bChild, b, a}));
    EXPECT_EQ(ui.Raycast({340, 360}), top);
    EXPECT_EQ(ui.Raycast({10, 10}), nullptr);

    // No frame runs between these changes and the raycasts, so the answers must come from the
    // current state of the objects, not from one kept since the last frame.
    b->SetActive(false);
    EXPECT_EQ(ui.Raycast({700, 360}), a) << "hidden objects take no pointer";
    auto* group = low->AddComponent<CanvasGroup>();
    // The group sits on the canvas root and reaches the children below it. B is hidden and the
    // label lets the pointer through, so with A out of play nothing is left at (600, 360).
    group->blocksRaycasts = false;
    EXPECT_EQ(ui.Raycast({600, 360}), nullptr);
    // The high canvas drawn under the low one now: sorting order decides.
    group->blocksRaycasts = true;
    // Under spans x 590..690, so both it and A contain (600, 360). Order -1 puts the whole High
    // canvas beneath Low at 0, and A wins although Under was made later.
    high->GetComponent<Canvas>()->sortingOrder = -1;
    GameObject* under = MakeRect(high, "Under", {0, 0}, {100, 100});
    under->AddComponent<Image>();
    EXPECT_EQ(ui.Raycast({600, 360}), a);
}

TEST_F(UiTest, ANestedCanvasTakesThePointerWhereItDraws) {
    GameObject* outer = MakeCanvas("Outer", 0);
    GameObject* nested = MakeRect(outer, "Nested", {0, 0}, {400, 400});
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    GameObject* inner = MakeRect(nested, "Inner", {0, 0}, {100, 100});
    inner->AddComponent<Image>();
    // Cover has the same rectangle as Inner, x 590..690 and y 310..410, so only the drawing order
    // can decide between them.
    GameObject* cover = MakeRect(outer, "Cover", {0, 0}, {100, 100});
    cover->AddComponent<Image>();
    auto& ui = world.GetSystem<UiSystem>();
    EXPECT_EQ(ui.Raycast({640, 360}), cover) << "in place: the later sibling lies over it";
    // Until this is set the nested canvas takes its turn among its siblings. With it set, order 3
    // is compared with the outer canvas's 0, and everything inside Nested moves ahead of Cover.
    nestedCanvas->overrideSorting = true;
    nestedCanvas->sortingOrder = 3;
    EXPECT_EQ(ui.Raycast({640, 360}), inner) << "sorted on its own, above the outer canvas";
    // Nested and Outer are missing from the list although both contain the point, since neither
    // carries an image or other graphic to hit.
    EXPECT_EQ(ui.RaycastAll({640, 360}), (std::vector<GameObject*>{inner, cover}));
}

TEST_F(UiTest, MouseClickOnAButtonRunsItsListenersOnce) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0, covered = 0;
    // Play spans x 540..740 and Cover x 690..890, so a press at x 600 meets Play alone.
    Button* b = MakeButton(canvas, "Play", {0, 0}, {200, 80}, &clicks);
    MakeButton(canvas, "Cover", {150, 0}, {200, 80}, &covered);
    world.Frames(1);
    Input::SetPointerPosition({600, 360});
    Input::SetKeyState(KeyCode::Mouse0, true);
    // The press and the release are spelled out here instead of using MouseClick, because the held
    // state can be checked only between the two frames.
    world.Frames(1);
    EXPECT_TRUE(b->pressed()) << "the renderer shows it pressed while held";
    EXPECT_EQ(clicks, 0) << "a click is a press and a release";
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, 1);
    MouseClick(world, {780, 360});  // where the cover lies over the button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(covered, 1);
}

TEST_F(UiTest, ReleaseAwayFromTheButtonIsNoClick) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, "Play", {0, 0}, {200, 80}, &clicks);
    Input::SetPointerPosition({640, 360});
    Input::SetKeyState(KeyCode::Mouse0, true);
    world.Frames(1);
    // The move and the release fall in the same frame, so the button is let go at (100, 100), well
    // outside Play's x 540..740. A click needs the release on the pressed button too, while the
    // pressed state must end wherever the release lands.
    Input::SetPointerPosition({100, 100});
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->pressed()) << "the release still reaches the pressed button";
}

// One way of making a button unusable. Each row of the table sets a single flag, so a failing row
// points at the one condition that was not honoured.
struct BlockedClick {
    const char* name;
    bool hideButton, hideParent, notInteractable, groupNotInteractable, disableComponent;
};
const BlockedClick kBlocked[] = {
    {"hidden button", true, false, false, false, false},
    {"hidden parent", false, true, false, false, false},
    {"not interactable", false, false, true, false, false},
    {"canvas group not interactable", false, false, false, true, false},
    {"button component disabled", false, false, false, false, true},
};

// Each case tries three ways in: the scripted click, a real mouse click and a direct call on the
// component. None may run the listener or leave the button pressed.
TEST_F(UiTest, ClickOnAHiddenOrNonInteractableButtonDoesNothing) {
    for (const auto& c : kBlocked) {
        GameObject* canvas = MakeCanvas(std::string("Canvas ") + c.name);
        GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {400, 400});
        // The listener keeps the address of this local. It is valid for this round of the loop
        // only, so the button must not be clicked after the round ends.
        int clicks = 0;
        Button* b = MakeButton(panel, "Button", {0, 0}, {200, 80}, &clicks);
        // The case name makes each canvas name different, so the path leads to this round's button
        // and not to one from an earlier round.
        GameObject* path = GameObject::Find(std::string("Canvas ") + c.name + "/Panel/Button");
        ASSERT_EQ(path, b->gameObject()) << c.name;
        if (c.hideButton) b->gameObject()->SetActive(false);
        if (c.hideParent) panel->SetActive(false);
        if (c.notInteractable) b->interactable = false;
        if (c.groupNotInteractable) panel->AddComponent<CanvasGroup>()->interactable = false;
        if (c.disableComponent) b->SetEnabled(false);
        ui::Click(b->gameObject());
        MouseClick(world, {640, 360});
        // Calling the component directly skips the search for what lies under the pointer, so the
        // button itself has to check that it is shown, enabled and interactable.
        b->Press();
        EXPECT_EQ(clicks, 0) << c.name;
        EXPECT_FALSE(b->pressed()) << c.name;
        // Every case puts its button at the same place in the middle of the screen. Removing the
        // canvas and running a frame keeps this one from lying in the way of the next.
        Destroy(canvas);
        world.Frames(1);
    }
}

TEST_F(UiTest, ScriptedClickPressAndReleaseReachTheNamedObject) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0, coverClicks = 0;
    Button* b = MakeButton(canvas, "Play", {0, 0}, {200, 80}, &clicks);
    // Cover has exactly Play's rectangle and comes later, so a mouse click there would go to
    // Cover. Its count staying at 0 shows that the scripted click does no hit test.
    MakeButton(canvas, "Cover", {0, 0}, {200, 80}, &coverClicks);
    // Named by path, so a cover over it does not matter.
    EXPECT_TRUE(ui::Click(b->gameObject()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(coverClicks, 0);
    // Scripted presses and releases act at once, with no frame between the calls. The pair makes
    // one click, which takes the count from 1 to 2.
    EXPECT_TRUE(ui::Press(b->gameObject()));
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(ui::Release(b->gameObject()));
    EXPECT_EQ(clicks, 2);
    // The return value tells whether anything was done: false for a release without a press, for a
    // null object and for a hidden one.
    EXPECT_FALSE(ui::Release(b->gameObject())) << "nothing is pressed";
    EXPECT_FALSE(ui::Click(nullptr));
    b->gameObject()->SetActive(false);
    EXPECT_FALSE(ui::Click(b->gameObject()));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ClickListenersAreAddedRemovedAndReplaced) {
    GameObject* canvas = MakeCanvas();
    // With a null counter MakeButton adds no listener, so the recorded calls come from the
    // listeners below alone.
    Button* b = MakeButton(canvas, "B", {0, 0}, {100, 100}, nullptr);
    std::vector<std::string> calls;
    // The returned handle is what RemoveListener needs later. Listeners run in the order they were
    // added.
    auto first = b->onClick.AddListener(nullptr, [&] { calls.push_back("first"); });
    b->onClick.AddListener(nullptr, [&] { calls.push_back("second"); });
    ui::Click(b->gameObject());
    b->onClick.RemoveListener(first);
    ui::Click(b->gameObject());
    // SetListener drops every listener there is before adding its own. The three clicks therefore
    // record first and second, then second, then only.
    b->onClick.SetListener(nullptr, [&] { calls.push_back("only"); });
    ui::Click(b->gameObject());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second", "only"}));
}

TEST_F(UiTest, AKeyButtonTouchedReportsItsKeyDownInThatFrame) {
    GameObject* canvas = MakeCanvas();
    // The centre is at (640 + 500, 360 - 250) = (1140, 110), the point touched below.
    GameObject* fly = MakeRect(canvas, "FlyToggleBtn", {500, -250}, {120, 120});
    fly->AddComponent<Image>();
    fly->AddComponent<KeyButton>()->key = KeyCode::T;
    world.Frames(2);
    Input::SetTouch(0, {1140, 110}, true);
    world.Frames(1);
    // Key down holds for the one frame in which the touch lands. In the next frame the key reads
    // as held but no longer as just pressed, so code that toggles on key down acts once per touch.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
    world.Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::T));
    EXPECT_TRUE(Input::GetKey(KeyCode::T));
    Input::SetTouch(0, {1140, 110}, false);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::T));
    // The script runner's press reads the same, in the frame after it.
    ui::Press(fly);
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
    ui::Release(fly);
    // The scripted release, too, shows up once the next frame has run, as key up.
    world.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::T));
}

// A phone's on-screen controls: one thumb holds the gas while the other steers, and lifting
// either lets go of its own control only; a third finger meanwhile taps a button.
TEST_F(UiTest, EachFingerPressesTheControlUnderIt) {
    GameObject* canvas = MakeCanvas();
    GameObject* gas = MakeRect(canvas, "Gas", {500, -250}, {120, 120});  // around (1140, 110)
    gas->AddComponent<Image>();
    auto* gasAxis = gas->AddComponent<AxisButton>();
    // The axis value is left at its default, which the checks below expect to be 1.
    gasAxis->axisName = "Vertical";
    GameObject* right = MakeRect(canvas, "Right", {-400, -250}, {120, 120});  // around (240, 110)
    right->AddComponent<Image>();
    // Nothing is set on this one: the checks rely on its defaults being the Horizontal axis and
    // the value 1, although the control sits at the left of the screen.
    right->AddComponent<AxisButton>();
    int clicks = 0;
    MakeButton(canvas, "Pause", {0, 250}, {160, 60}, &clicks);  // around (640, 610)
    world.Frames(2);

    // The finger ids 7, 9 and 4 do not start at 0 and do not rise in order. They are names for
    // fingers, not indices, and each finger's press has to be kept under its own id.
    Input::SetTouch(7, {1140, 110}, true);
    world.Frames(1);
    Input::SetTouch(9, {240, 110}, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "the second finger presses its own control";

    Input::SetTouch(4, {640, 610}, true);
    world.Frames(1);
    Input::SetTouch(4, {640, 610}, false);
    world.Frames(1);
    EXPECT_EQ(clicks, 1) << "a third finger's tap clicks while two are held";
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);

    Input::SetTouch(9, {240, 110}, false);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f) << "the first finger still holds the gas";
    // The first finger slides off its control: the control lets go, as under the mouse.
    Input::SetTouch(7, {900, 400}, true);
    // The slide and the lift come before the same frame, so the finger is lifted over no control
    // at all. The gas must still be freed, because this finger was the one holding it.
    Input::SetTouch(7, {900, 400}, false);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);

    // A finger held when the window loses focus lets go of its control too.
    Input::SetTouch(2, {1140, 110}, true);
    Input::SetTouch(3, {240, 110}, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Neither finger is reported as lifted. Losing focus alone has to end both presses, or the
    // axes would stay at 1 with nobody touching the screen.
    world.SetFocus(false);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

// A thumb slid across the on-screen controls holds the one it is on: from Left onto Right it
// steers right, off every control it lets go, and a plain button keeps its press as before.
TEST_F(UiTest, ASlidingFingerHoldsTheControlUnderIt) {
    GameObject* canvas = MakeCanvas();
    // Builds a 120x120 control that drives one axis. The image is needed for a touch to hit it.
    auto axis = [&](const char* name, Vector2 at, const char* axisName, float value) {
        GameObject* g = MakeRect(canvas, name, at, {120, 120});
        g->AddComponent<Image>();
        auto* a = g->AddComponent<AxisButton>();
        a->axisName = axisName;
        a->axisValue = value;
    };
    axis("Left", {-500, -250}, "Horizontal", -1.0f);   // x 80..200, y 50..170
    axis("Right", {-360, -250}, "Horizontal", 1.0f);   // x 220..340: a gap of 20 between them
    axis("Gas", {500, -250}, "Vertical", 1.0f);        // around (1140, 110)
    GameObject* fly = MakeRect(canvas, "Fly", {500, 0}, {120, 120});  // around (1140, 360)
    fly->AddComponent<Image>();
    fly->AddComponent<KeyButton>()->key = KeyCode::T;
    int clicks = 0;
    MakeButton(canvas, "Pause", {0, 250}, {160, 60}, &clicks);  // around (640, 610)
    world.Frames(2);

    // The gap point x 210 lies between Left's edge at 200 and Right's at 220, and empty is the
    // middle of the screen, where there is no control.
    const Vector2 left{140, 110}, right{280, 110}, gap{210, 110}, gas{1140, 110}, flyAt{1140, 360},
        pause{640, 610}, empty{640, 360};
    // Where the finger is, and what the two axes and the T key must read after one frame there.
    struct Step {
        Vector2 at;
        float horizontal, vertical;
        bool key;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;  // the first lands, the others slide; the finger lifts at the last
        // The clicks on Pause expected once the finger has lifted.
        int clicks;
    };
    // Axis and key buttons follow the finger, whereas a plain button depends on where the touch
    // landed. Landing on Pause keeps the finger tied to it, so the gas stays at 0, and sliding
    // onto Pause from elsewhere gives no press.
    const Case cases[] = {
        {"from Left straight onto Right", {{left, -1, 0, false}, {right, 1, 0, false}}, 0},
        {"from Left over the gap onto Right", {{left, -1, 0, false}, {gap, 0, 0, false}, {right, 1, 0, false}}, 0},
        {"off Left and back on", {{left, -1, 0, false}, {empty, 0, 0, false}, {left, -1, 0, false}}, 0},
        {"landing beside a control and sliding on", {{gap, 0, 0, false}, {left, -1, 0, false}}, 0},
        {"from the gas onto a key button", {{gas, 0, 1, false}, {flyAt, 0, 0, true}, {gas, 0, 1, false}}, 0},
        {"from the gas onto Pause, which a slide does not press", {{gas, 0, 1, false}, {pause, 0, 0, false}}, 0},
        {"from Pause over the gas, which a button's press does not reach", {{pause, 0, 0, false}, {gas, 0, 0, false}}, 0},
        {"from Pause out and back: still its click", {{pause, 0, 0, false}, {empty, 0, 0, false}, {pause, 0, 0, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one button and one finger. Each ends with the finger lifted, so
        // resetting the count is enough to start afresh.
        clicks = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // The same call serves for landing and sliding: the first one for a finger that is up
            // is a landing, later ones move it.
            Input::SetTouch(5, s.at, true);
            world.Frames(1);
            EXPECT_EQ(Input::GetAxisRaw("Horizontal"), s.horizontal) << "step " << i;
            EXPECT_EQ(Input::GetAxisRaw("Vertical"), s.vertical) << "step " << i;
            EXPECT_EQ(Input::GetKey(KeyCode::T), s.key) << "step " << i;
        }
        // The finger lifts where its last step left it. Ending on Pause counts as a click only if
        // the touch also began there, hence 1 for out and back but 0 for the slide from the gas.
        Input::SetTouch(5, c.steps.back().at, false);
        world.Frames(1);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << "the lifted finger holds nothing";
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
        EXPECT_FALSE(Input::GetKey(KeyCode::T));
        EXPECT_EQ(clicks, c.clicks);
    }

    // Two thumbs on one control: it holds until the second lifts, not when the first slides off.
    Input::SetTouch(1, left, true);
    world.Frames(1);
    Input::SetTouch(2, right, true);
    world.Frames(1);
    // Both fingers are now on Left. The axis reads -1 and not -2: two fingers on one control do
    // not add up.
    Input::SetTouch(2, left, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    Input::SetTouch(1, empty, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f) << "the second thumb still holds Left";
    // Both fingers are already off or leave here. Finger 2 lifts away from Left, which must free
    // the control as a lift on top of it would.
    Input::SetTouch(2, empty, false);
    Input::SetTouch(1, empty, false);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

// What an ad placed over the game must keep clear of: the controls of the other canvases,
// shown, whether a panel lies over them now or not; not text, not inert buttons or readouts,
// not hidden ones, not its fellows on its own canvas.
TEST_F(UiTest, AnAdOverTheGameKnowsTheControlsItWouldCover) {
    GameObject* game = MakeCanvas("Game", 0);
    MakeButton(game, "Pause", {500, 300}, {160, 80}, nullptr);  // x 1060..1220, y 620..700
    Button* inert = MakeButton(game, "Inert", {-500, 300}, {160, 80}, nullptr);
    inert->interactable = false;
    GameObject* bar = MakeRect(game, "Bar", {0, 300}, {300, 30});
    bar->AddComponent<Image>();
    bar->AddComponent<Slider>()->interactable = false;  // a readout
    GameObject* label = MakeRect(game, "Label", {-250, 300}, {100, 50});
    label->AddComponent<Text>();
    GameObject* gas = MakeRect(game, "Gas", {500, -250}, {120, 120});  // around (1140, 110)
    gas->AddComponent<Image>();
    gas->AddComponent<AxisButton>();
    Button* hidden = MakeButton(game, "Hidden", {-500, -250}, {120, 120}, nullptr);
    hidden->gameObject()->SetActive(false);
    // The panel hides every control of the game from a raycast, so the question below cannot be
    // answered by looking for the topmost object.
    GameObject* panel = MakeRect(game, "Panel", {0, 0}, {1280, 720});  // over everything above
    panel->AddComponent<Image>();
    GameObject* ads = MakeCanvas("Ads", 100);
    // This button fills the screen. If controls on the window's own canvas counted, every case
    // below would come out true.
    MakeButton(ads, "Fellow", {0, 0}, {1280, 720}, nullptr);  // a full-screen ad of the same screen
    GameObject* window = MakeRect(ads, "Window", {0, 0}, {100, 100});
    window->AddComponent<Image>();
    window->AddComponent<Button>();
    // The window stays hidden throughout, so its rectangle must be worked out for an inactive
    // object.
    window->SetActive(false);  // asked before it comes up
    EXPECT_TRUE(ui::IsControl(gas));
    EXPECT_FALSE(ui::IsControl(inert->gameObject()));
    EXPECT_FALSE(ui::IsControl(bar));
    EXPECT_FALSE(ui::IsControl(label));

    struct Case { const char* where; Vector2 at, size; bool covers; };
    // Pause spans x 1060..1220, y 620..700. The corner case spans x 1050..1090, y 590..630 and
    // overlaps it by 30x10; the edge case ends at y 620, where the two only touch, and that does
    // not count.
    const Case cases[] = {
        {"over Pause, under the panel", {500, 300}, {100, 100}, true},
        {"over a corner of Pause", {430, 250}, {40, 40}, true},
        {"edge to edge with Pause", {420, 240}, {40, 40}, false},
        {"beside Pause", {360, 300}, {100, 100}, false},
        {"over the inert button", {-500, 300}, {100, 100}, false},
        {"over the readout and the label", {-150, 300}, {300, 40}, false},
        {"over the gas", {450, -250}, {100, 60}, true},
        {"over the hidden button", {-500, -250}, {100, 100}, false},
        {"in the middle", {0, 0}, {300, 250}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto* r = window->GetComponent<RectTransform>();
        // The window is moved and asked about without a frame in between, so the answer has to use
        // the rectangle as it is now.
        r->anchoredPosition = c.at;
        r->sizeDelta = c.size;
        EXPECT_EQ(ui::CoversAControl(window), c.covers);
    }
}

TEST_F(UiTest, SliderFollowsAPressAndDragAcrossIt) {
    GameObject* canvas = MakeCanvas();
    GameObject* g = MakeRect(canvas, "Slider", {0, 0}, {400, 40});  // x 440..840
    g->AddComponent<Image>();
    auto* s = g->AddComponent<Slider>();
    // The fill has no size of its own: its extent comes from its anchors, and the slider sets
    // anchorMax.x to its value.
    GameObject* fill = MakeRect(g, "Fill", {0, 0}, {0, 0});
    s->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> seen;
    s->onValueChanged.AddListener(nullptr, [&](float v) { seen.push_back(v); });
    EXPECT_TRUE(ui::Drag(g, {540, 360}, {740, 360}, 2));
    ASSERT_FALSE(seen.empty());
    // The press alone already sets the value, before any movement: (540 - 440) / 400 = 0.25. The
    // drag then ends at (740 - 440) / 400 = 0.75.
    EXPECT_FLOAT_EQ(seen.front(), 0.25f);
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.75f);
    s->interactable = false;
    // Followed, this drag would take the value down to (450 - 440) / 400 = 0.025, so an unchanged
    // 0.75 shows it was ignored.
    ui::Drag(g, {440, 360}, {450, 360});
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
}

TEST_F(UiTest, DraggingAScrollListMovesItsContentWithinTheViewAndCancelsTheClick) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeRect(canvas, "Levels", {0, 0}, {400, 300});  // y 210..510
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = MakeRect(view, "Content", {0, 0}, {400, 900}, {0.5f, 1});
    // With pivot and anchor both at the top, an anchored y of 0 lines the content's top up with
    // the view's. Scrolling down raises y, up to 900 - 300 = 600 at the end.
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    scroll->content = content->GetComponent<RectTransform>();
    int clicks = 0;
    Button* level = MakeButton(content, "Level1", {0, 0}, {300, 100}, &clicks);
    level->GetComponent<RectTransform>()->anchorMin = level->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
    level->GetComponent<RectTransform>()->anchoredPosition = {0, -100};  // y 360..460

    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.0f) << "the list starts at its top";
    // The content follows the pointer one to one, 200 units up. The button moves along to y
    // 560..660 and is still under the pointer at 600 when it is let go, so it is the drag itself
    // that must cancel the click.
    ui::Drag(level->gameObject(), {640, 400}, {640, 600}, 4);
    EXPECT_EQ(clicks, 0) << "a drag is no click";
    EXPECT_FALSE(level->pressed());
    EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->anchoredPosition.y, 200);
    // Dragged far past the end: the content stops with its bottom on the view's bottom.
    ui::Drag(level->gameObject(), {640, 300}, {640, 2000}, 4);
    // The bottom edge at 210 is the view's bottom, although the pointer went 1700 pixels up.
    // Normalized y counts from the end, 1 at the top of the list and 0 here.
    EXPECT_FLOAT_EQ(ui::ScreenRect(content).y, 210);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.0f);
    scroll->SetNormalizedPosition({0, 0.5f});
    // Half of the 600 units of travel remain below, so the content's bottom lies 300 under the
    // view's.
    EXPECT_FLOAT_EQ(ui::ScreenRect(content).y, 210 - 300);
    // A tap without moving still clicks the item.
    ui::Click(level->gameObject());
    // The button is now at y 660..760, above the view's top at 510. The scripted click goes to the
    // object itself and does not need it in view.
    EXPECT_EQ(clicks, 1);
}

// The list of the test above: a 400x300 view (y 210..510) over 900 units of content.
struct ListFixture {
    // Plain pointers into the scene, good for as long as the objects under the canvas exist.
    ScrollRect* scroll;
    RectTransform* content;
};
class ScrollListTest : public UiTest {
protected:
    // Builds the list at its top, where the content's anchored y is 0. It can run from there to
    // 600.
    ListFixture MakeList(GameObject* canvas) {
    GameObject* view = MakeRect(canvas, "Levels", {0, 0}, {400, 300});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = MakeRect(view, "Content", {0, 0}, {400, 900}, {0.5f, 1});
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    scroll->content = content->GetComponent<RectTransform>();
    return {scroll, content->GetComponent<RectTransform>()};
    }
};

TEST_F(ScrollListTest, AQuickDragGlidesOnSlowsAndStopsAtTheEnd) {
    GameObject* canvas = MakeCanvas();
    ListFixture list = MakeList(canvas);
    world.Frames(1);
    Input::SetPointerPosition({640, 300});
    Input::SetKeyState(KeyCode::Mouse0, true);
    world.Frames(1);
    // Six moves of 15 pixels drag the list by at most 90. One move per frame gives the scroll list
    // a steady speed to measure.
    for (int i = 1; i <= 6; ++i) {
        Input::SetPointerPosition({640, 300.0f + 15.0f * static_cast<float>(i)});  // 900 pixels a second
        world.Frames(1);
    }
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
    const float released = list.content->anchoredPosition.y;
    const float speed = list.scroll->velocity().y;
    // The release takes one more frame in which the pointer stands still, so the measured speed
    // may already be under 900. The bound leaves room for that.
    EXPECT_GT(speed, 400.0f) << "let go while moving";
    EXPECT_EQ(list.scroll->velocity().x, 0.0f) << "a vertical list glides only up and down";
    world.Frames(6);
    EXPECT_GT(list.content->anchoredPosition.y, released + 20.0f) << "it glides on";
    EXPECT_LT(list.scroll->velocity().y, speed) << "and slows";
    // Frozen game time does not stop it: the glide runs in real time.
    Time::timeScale = 0.0f;
    // Six seconds are enough for the glide to run out, whether it slows to a stop or reaches the
    // end first.
    world.Seconds(6.0);
    // The time scale is global, so it is put back for the tests that run after this one.
    Time::timeScale = 1.0f;
    // The velocity must be exactly zero: the glide is ended at some point and does not go on
    // shrinking.
    EXPECT_EQ(list.scroll->velocity(), Vector2(0.0f));
    EXPECT_GE(list.scroll->normalizedPosition().y, 0.0f);
    EXPECT_LE(list.content->anchoredPosition.y, 600.0f + 1e-3f) << "never past the end";
    // The drag gave at most 90 units, so the glide has to account for more than 210 of these 300.
    EXPECT_GT(list.content->anchoredPosition.y, 300.0f);
}

TEST_F(ScrollListTest, ADragThatStopsBeforeLettingGoLeavesTheListStill) {
    GameObject* canvas = MakeCanvas();
    ListFixture list = MakeList(canvas);
    // The pointer moves right up to the release below, as in a flick, so it is this switch alone
    // that keeps the list from gliding on.
    list.scroll->inertia = false;
    world.Frames(1);
    Input::SetPointerPosition({640, 300});
    Input::SetKeyState(KeyCode::Mouse0, true);
    world.Frames(1);
    for (int i = 1; i <= 4; ++i) {
        Input::SetPointerPosition({640, 300.0f + 15.0f * static_cast<float>(i)});
        world.Frames(1);
    }
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
    const float y = list.content->anchoredPosition.y;
    world.Frames(20);
    // The comparison is exact: after the release frame the content may not creep at all.
    EXPECT_EQ(list.content->anchoredPosition.y, y) << "no inertia";
}

TEST_F(ScrollListTest, TheMouseWheelMovesTheListUnderThePointer) {
    GameObject* canvas = MakeCanvas();
    ListFixture list = MakeList(canvas);
    world.Frames(1);
    Input::SetPointerPosition({640, 360});
    Input::AddMouseScroll({0, -2});  // towards the player: further down the list
    world.Frames(1);
    // Two notches move the content 80 units, 40 for each, and a negative wheel value raises its y.
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, 80.0f);
    Input::AddMouseScroll({0, 5});  // back up, past the top: stops there
    world.Frames(1);
    // Five notches back would be 200 units, from 80 to -120, so the content is held at 0.
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, 0.0f);
    // The view spans x 440..840, y 210..510. The list is at its top and the wheel turns downwards,
    // so a list that ignored the pointer would move to 80 and not be hidden by the stop at 0.
    Input::SetPointerPosition({100, 100});  // not over the list
    Input::AddMouseScroll({0, -2});
    world.Frames(1);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, 0.0f);
}

}  // namespace
}  // namespace zk::uitest
