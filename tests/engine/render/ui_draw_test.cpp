/*
 * Checks the interface's drawing by reading back the vertices, indices and runs that a UiBatch
 * collects, so what is compared is numbers and not pixels. The first tests fill a batch by hand
 * with Rect, Image and Text after Begin has given it the screen size and the font. The
 * CanvasDrawTest cases build canvases and widgets in a World and let DrawCanvases fill the batch
 * from them. Screen coordinates run y down from the top left of a 1280 x 720 screen, while widget
 * positions are y up from the centre. Many checks pick vertices by index, so they depend on four
 * vertices a quad and on the order things are drawn in.
 */
#include "engine/render/ui_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"

namespace zk {
namespace {

// Loaded on the first call and shared by the tests after it. The font is never deleted, so no
// destructor runs at exit. The result of Load is not looked at here: tests that need glyphs assert
// loaded() themselves.
const Font& TestFont() {
    static Font* f = [] {
        auto* font = new Font;
        font->Load(kDefaultFontPath, 32.0f, nullptr);
        return font;
    }();
    return *f;
}

// Starts inside out, so the first vertex taken in sets all four sides. With no vertices it stays
// that way, x0 above x1.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
// The box round the vertices from firstVertex up to, not including, end. The default end is the
// largest size_t, which the clamp turns into the whole batch; with four vertices a quad, (b, 4, 8)
// is the second quad alone.
Box BoxOf(const UiBatch& b, size_t firstVertex = 0, size_t end = static_cast<size_t>(-1)) {
    Box box;
    end = std::min(end, b.vertices().size());
    for (size_t i = firstVertex; i < end; ++i) {
        const UiVertex& v = b.vertices()[i];
        box.x0 = std::min(box.x0, v.x);
        box.y0 = std::min(box.y0, v.y);
        box.x1 = std::max(box.x1, v.x);
        box.y1 = std::max(box.y1, v.y);
    }
    return box;
}

TEST(UiBatchTest, RectIsTwoTrianglesOfTheWhiteTexel) {
    ASSERT_TRUE(TestFont().loaded());
    UiBatch b;
    b.Begin(1280, 720, &TestFont());
    // The rectangle is x, y, width, height, so its far corner is 10 + 100 = 110 across and 20 + 50
    // = 70 down.
    b.Rect({10, 20, 100, 50}, Color(1, 0, 0, 0.5f));
    ASSERT_EQ(b.vertices().size(), 4u);
    ASSERT_EQ(b.indices().size(), 6u);
    ASSERT_EQ(b.runs().size(), 1u);
    EXPECT_EQ(b.runs()[0].texture, nullptr);
    Box box = BoxOf(b);
    EXPECT_FLOAT_EQ(box.x0, 10);
    EXPECT_FLOAT_EQ(box.y0, 20);
    EXPECT_FLOAT_EQ(box.x1, 110);
    EXPECT_FLOAT_EQ(box.y1, 70);
    for (const UiVertex& v : b.vertices()) {
        // A solid quad samples the atlas at its white texel, which leaves the vertex colour
        // unchanged and lets it share a run with text.
        EXPECT_EQ(v.u, TestFont().whiteUV().x);
        EXPECT_EQ(v.r, 255);
        // Half of 255 is 127.5, which rounds up to 128.
        EXPECT_EQ(v.a, 128);
    }
    // Nothing to see, nothing drawn.
    b.Rect({0, 0, 10, 10}, Color(1, 1, 1, 0));
    // No width this time, where the one before had no alpha. Neither may add to the six indices
    // already there.
    b.Rect({0, 0, 0, 10}, Color::White());
    EXPECT_EQ(b.indices().size(), 6u);
}

TEST(UiBatchTest, FillShowsTheFractionFromItsOrigin) {
    struct Case {
        const char* name;
        UiFill method;
        int origin;
        Box want;  // of a 100 x 100 box at the origin filled to 0.25
    };
    // With y down, the bottom quarter is y 75 to 100. A quarter turn clockwise from the top sweeps
    // the upper right quadrant, x 50 to 100 and y 0 to 50; from the bottom it sweeps the lower
    // left one.
    const Case cases[] = {
        {"from the left", UiFill::Horizontal, 0, {0, 0, 25, 100}},
        {"from the right", UiFill::Horizontal, 1, {75, 0, 100, 100}},
        {"from the bottom", UiFill::Vertical, 0, {0, 75, 100, 100}},
        {"from the top", UiFill::Vertical, 1, {0, 0, 100, 25}},
        {"clockwise from the top", UiFill::Radial, 2, {50, 0, 100, 50}},
        {"clockwise from the bottom", UiFill::Radial, 0, {0, 50, 50, 100}},
    };
    for (const Case& c : cases) {
        UiBatch b;
        b.Begin(1280, 720, &TestFont());
        b.Image({0, 0, 100, 100}, Color::White(), nullptr, Vector4(0, 0, 1, 1), c.method, 0.25f, c.origin);
        Box box = BoxOf(b);
        EXPECT_NEAR(box.x0, c.want.x0, 0.01f) << c.name;
        EXPECT_NEAR(box.y0, c.want.y0, 0.01f) << c.name;
        EXPECT_NEAR(box.x1, c.want.x1, 0.01f) << c.name;
        EXPECT_NEAR(box.y1, c.want.y1, 0.01f) << c.name;
    }
    // One batch takes all three draws below without a new Begin, so the last check also covers the
    // ones before it.
    UiBatch b;
    b.Begin(1280, 720, &TestFont());
    b.Image({0, 0, 100, 100}, Color::White(), nullptr, Vector4(0, 0, 1, 1), UiFill::Radial, 0.0f);
    EXPECT_TRUE(b.indices().empty()) << "an empty gauge draws nothing";
    const float nan = std::nanf("");
    b.Image({0, 0, 100, 100}, Color::White(), nullptr, Vector4(0, 0, 1, 1), UiFill::Radial, nan);
    // Here the width is not a number, where the line above had a bad fill fraction; both ways in
    // have to be guarded.
    b.Image({0, 0, nan, 100}, Color::White(), nullptr, Vector4(0, 0, 1, 1));
    EXPECT_TRUE(b.indices().empty()) << "a value that is not a number draws nothing";
}

// A rectangle of one colour over an eighth of the screen or more (a fade, a panel) is a run of
// its own, drawn without reading the atlas; smaller ones, and pictures however large, stay with
// their texture's run. The runs keep the order things were drawn in.
TEST(UiBatchTest, LargeRectanglesOfOneColourAreRunsOfTheirOwn) {
    // The runs are counted with text on both sides of the shape, so glyphs must really be drawn.
    ASSERT_TRUE(TestFont().loaded());
    struct Case {
        const char* name;
        UiRect rect;
        bool picture;
        bool solid;
    };
    // An eighth of 1280 x 720 is 115200. 640 x 180 is exactly that and counts as large; 640 x 179
    // is 114560 and does not.
    const Case cases[] = {
        {"whole_screen", {0, 0, 1280, 720}, false, true},
        {"an_eighth", {0, 0, 640, 180}, false, true},
        {"just_under_an_eighth", {0, 0, 640, 179}, false, false},
        {"a_button", {10, 10, 160, 60}, false, false},
        {"a_large_picture", {0, 0, 1280, 720}, true, false},
    };
    Texture picture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiBatch b;
        b.Begin(1280, 720, &TestFont());
        // Text before and after the shape shows whether it split the run: three runs if it has its
        // own, one if it merged with the atlas's.
        b.Text("Go", {0, 0, 100, 40}, TextLayout{}, Color::White());
        if (c.picture)
            b.Image(c.rect, Color(0, 0, 0, 0.5f), &picture, Vector4(0, 0, 1, 1));
        else
            b.Rect(c.rect, Color(0, 0, 0, 0.5f));
        b.Text("Go", {0, 0, 100, 40}, TextLayout{}, Color::White());
        const bool ownRun = c.solid || c.picture;
        ASSERT_EQ(b.runs().size(), ownRun ? 3u : 1u);
        EXPECT_FALSE(b.runs()[0].solid);
        if (ownRun) {
            EXPECT_EQ(b.runs()[1].solid, c.solid);
            EXPECT_EQ(b.runs()[1].count, 6u);
            EXPECT_FALSE(b.runs()[2].solid);
            EXPECT_EQ(b.runs()[2].texture, nullptr);
        }
        // Each run has to start where the last one ended, and together they must cover every
        // index; a gap would leave triangles undrawn and an overlap would draw some twice.
        std::uint32_t total = 0;
        for (const UiRun& r : b.runs()) {
            EXPECT_EQ(r.firstIndex, total);
            total += r.count;
        }
        EXPECT_EQ(total, b.indices().size());
    }
}

TEST(UiBatchTest, RunsChangeOnlyWithTheTexture) {
    Texture a, c;
    UiBatch b;
    b.Begin(1280, 720, &TestFont());
    b.Rect({0, 0, 10, 10}, Color::White());
    b.Text("Go", {0, 0, 100, 40}, TextLayout{}, Color::White());
    b.Image({0, 0, 10, 10}, Color::White(), &a, Vector4(0, 0, 1, 1));
    b.Image({20, 0, 10, 10}, Color::White(), &a, Vector4(0, 0, 1, 1));
    b.Image({40, 0, 10, 10}, Color::White(), &c, Vector4(0, 0, 1, 1));
    // Back to the atlas after two pictures. This must open a fourth run, since joining the first
    // would draw it under the pictures.
    b.Rect({0, 0, 10, 10}, Color::White());
    ASSERT_EQ(b.runs().size(), 4u);
    EXPECT_EQ(b.runs()[0].texture, nullptr) << "solid quads and text share the font atlas";
    EXPECT_EQ(b.runs()[1].texture, &a);
    // Two quads of six indices: neighbouring images with the same texture share a run.
    EXPECT_EQ(b.runs()[1].count, 12u);
    EXPECT_EQ(b.runs()[2].texture, &c);
    EXPECT_EQ(b.runs()[3].texture, nullptr);
    std::uint32_t total = 0;
    for (const UiRun& r : b.runs()) {
        EXPECT_EQ(r.firstIndex, total);
        total += r.count;
    }
    EXPECT_EQ(total, b.indices().size());
}

// Puts a fake 1280 x 720 device in place of the real one, so layouts come out the same on any
// machine, and holds the world and batch that the canvas tests use.
class CanvasDrawTest : public testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<FakeDeviceInfo>();
        device->screenWidth = 1280;
        device->screenHeight = 720;
        Device::Use(std::move(device));
        ASSERT_TRUE(TestFont().loaded());
    }
    // The device is shared by the whole program, so the desktop one goes back before another test
    // runs.
    void TearDown() override { Device::UseDesktop(); }

    // Makes a child with a RectTransform of its own. The anchors and pivot keep their defaults,
    // which put pos at the offset from the parent's centre, y up, to the widget's centre.
    GameObject* Widget(GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(parent->transform(), false);
        auto* r = g->AddComponent<RectTransform>();
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return g;
    }
    // Lays out and draws the world afresh. Every call returns the same batch, so a reference kept
    // from an earlier call shows the newest drawing; copy out any value to be compared across two
    // draws.
    const UiBatch& Draw() {
        batch.Begin(1280, 720, &TestFont());
        DrawCanvases(world, batch);
        return batch;
    }

    World world;
    UiBatch batch;
};

TEST_F(CanvasDrawTest, ImagesLandWhereTheLayoutPutsThemYDown) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Widget(canvas, "Panel", {0, 200}, {200, 100});
    panel->AddComponent<Image>()->color = Color(0, 1, 0, 1);
    const UiBatch& b = Draw();
    ASSERT_EQ(b.vertices().size(), 4u);
    Box box = BoxOf(b);
    // 200 above the centre in the UI's y-up space is 200 above it on screen too.
    EXPECT_FLOAT_EQ(box.x0, 540);
    EXPECT_FLOAT_EQ(box.x1, 740);
    // The screen's centre is y 360; 200 up gives 160, and half the height of 100 either side gives
    // 110 to 210.
    EXPECT_FLOAT_EQ(box.y0, 360 - 200 - 50);
    EXPECT_FLOAT_EQ(box.y1, 360 - 200 + 50);
    EXPECT_EQ(b.vertices()[0].g, 255);
}

TEST_F(CanvasDrawTest, HiddenDisabledAndFadedWidgets) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* hidden = Widget(canvas, "Hidden", {0, 0}, {50, 50});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    GameObject* off = Widget(canvas, "Off", {0, 0}, {50, 50});
    off->AddComponent<Image>()->SetEnabled(false);
    GameObject* group = Widget(canvas, "Group", {0, 0}, {50, 50});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = Widget(group, "Inner", {0, 0}, {50, 50});
    inner->AddComponent<Image>()->color = Color(1, 1, 1, 0.5f);

    const UiBatch& b = Draw();
    ASSERT_EQ(b.vertices().size(), 4u) << "only the faded image draws";
    // 0.5 x 0.5 x 255 is 63.75, so 64 give or take the rounding.
    EXPECT_NEAR(b.vertices()[0].a, 64, 1) << "its alpha times the group's";

    canvas->SetActive(false);
    EXPECT_TRUE(Draw().vertices().empty());
}

TEST_F(CanvasDrawTest, PressedButtonLooksPressedAndTextSitsInItsBox) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = Widget(canvas, "Pause", {0, 0}, {200, 60});
    button->AddComponent<Image>()->color = Color(0.2f, 0.4f, 1.0f, 1.0f);
    auto* b = button->AddComponent<Button>();
    GameObject* label = Widget(button, "Label", {0, 0}, {200, 60});
    auto* text = label->AddComponent<Text>();
    text->text = "PAUSE";
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleCenter;

    const UiBatch& before = Draw();
    // Four vertices for the button's image, then four for each of the five letters.
    ASSERT_EQ(before.vertices().size(), 4u + 5u * 4u);
    // Copied now, because the next Draw overwrites the batch that before refers to.
    const std::uint8_t normalBlue = before.vertices()[0].b;
    // Skips the button's own quad to measure only the letters. The button covers x 540 to 740 and
    // y 330 to 390, the limits checked below.
    Box glyphs = BoxOf(before, 4);
    EXPECT_GT(glyphs.x0, 540.0f);
    EXPECT_LT(glyphs.x1, 740.0f);
    EXPECT_NEAR((glyphs.x0 + glyphs.x1) * 0.5f, 640.0f, 3.0f) << "centred";
    EXPECT_GT(glyphs.y0, 330.0f);
    EXPECT_LT(glyphs.y1, 390.0f);
    EXPECT_GT(glyphs.y1 - glyphs.y0, 15.0f) << "30-unit text is not a speck";

    ASSERT_TRUE(ui::Press(button));
    ASSERT_TRUE(b->pressed());
    const std::uint8_t pressedBlue = Draw().vertices()[0].b;
    EXPECT_LT(pressedBlue, normalBlue);
    // The image's own blue is 1, so the tinted blue is just the pressed colour's.
    EXPECT_NEAR(pressedBlue, std::lround(255 * b->pressedColor.b), 1);
    // Let go first, so that the dimming below is not mixed up with the pressed look.
    ui::Release(button);
    b->interactable = false;
    EXPECT_LT(Draw().vertices()[0].a, 255) << "an inert button is dimmed";
}

TEST_F(CanvasDrawTest, ThePadsSelectionIsTintedAndFramedOverItsLabel) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<MenuPanel>();
    GameObject* button = Widget(canvas, "Play", {0, 0}, {200, 60});
    button->AddComponent<Image>();
    auto* b = button->AddComponent<Button>();
    b->selectedColor = Color(1.0f, 0.9f, 0.5f, 1.0f);
    GameObject* label = Widget(button, "Label", {0, 0}, {200, 60});
    label->AddComponent<Image>()->raycastTarget = false;
    auto& sys = world.GetSystem<UiSystem>();
    ASSERT_EQ(Draw().vertices().size(), 8u) << "nothing selected yet";

    ASSERT_TRUE(sys.navigation().Select(button, sys));
    const UiBatch& framed = Draw();
    // The frame comes after the label, so its sixteen vertices start at index 8.
    ASSERT_EQ(framed.vertices().size(), 8u + 4u * 4u) << "the button, its label, the frame's four sides";
    EXPECT_NEAR(framed.vertices()[0].b, std::lround(255 * b->selectedColor.b), 1) << "tinted";
    Box frame = BoxOf(framed, 8);
    EXPECT_LT(frame.x0, 540.0f);
    EXPECT_GT(frame.x1, 740.0f);
    EXPECT_LT(frame.y0, 330.0f);
    EXPECT_GT(frame.y1, 390.0f);
    EXPECT_GT(frame.x0, 530.0f) << "just outside the button";

    sys.navigation().PointerUsed();
    const UiBatch& hidden = Draw();
    EXPECT_EQ(hidden.vertices().size(), 8u) << "hidden while the mouse is in use";
    EXPECT_EQ(hidden.vertices()[0].b, 255);
}

// Top is made first yet must be drawn last, so creation order alone would fail this.
TEST_F(CanvasDrawTest, HigherSortingOrderDrawsLater) {
    GameObject* top = GameObject::Create("Top");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    Widget(top, "Red", {0, 0}, {10, 10})->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    GameObject* bottom = GameObject::Create("Bottom");
    bottom->AddComponent<Canvas>()->sortingOrder = 0;
    Widget(bottom, "Blue", {0, 0}, {10, 10})->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    const UiBatch& b = Draw();
    ASSERT_EQ(b.vertices().size(), 8u);
    EXPECT_EQ(b.vertices()[0].b, 255);
    EXPECT_EQ(b.vertices()[4].r, 255);
}

TEST_F(CanvasDrawTest, ANestedCanvasDrawsInPlaceUnlessItOverridesTheSorting) {
    GameObject* top = GameObject::Create("Top");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* nested = Widget(top, "Nested", {0, 0}, {100, 100});
    auto* nestedCanvas = nested->AddComponent<Canvas>();  // order 0, below the bottom canvas's turn
    Widget(nested, "Red", {0, 0}, {10, 10})->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    Widget(top, "Green", {0, 0}, {10, 10})->AddComponent<Image>()->color = Color(0, 1, 0, 1);
    GameObject* bottom = GameObject::Create("Bottom");
    bottom->AddComponent<Canvas>()->sortingOrder = 1;
    Widget(bottom, "Blue", {0, 0}, {10, 10})->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    // One letter a quad, in drawing order, read from the quad's first vertex. It works because
    // each widget is pure red, green or blue.
    auto order = [&] {
        const UiBatch& b = Draw();
        std::string o;
        for (size_t i = 0; i < b.vertices().size(); i += 4)
            o += b.vertices()[i].r == 255 ? 'R' : b.vertices()[i].g == 255 ? 'G' : 'B';
        return o;
    };
    // Bottom, at 1, goes before Top, at 5. The nested canvas's own 0 is ignored, and Red precedes
    // Green as the earlier child.
    EXPECT_EQ(order(), "BRG") << "in place in the outer canvas's tree";
    nestedCanvas->overrideSorting = true;
    EXPECT_EQ(order(), "RBG") << "its own order 0, under the bottom canvas";
    // Now 9 is above both other canvases, so Red moves from first to last.
    nestedCanvas->sortingOrder = 9;
    EXPECT_EQ(order(), "BGR");
}

TEST_F(CanvasDrawTest, AScrollListShowsItsItemsOnlyInsideItsViewport) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = Widget(canvas, "View", {0, 0}, {200, 100});  // x 540..740, y 310..410 (y down)
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Widget(view, "Content", {0, 0}, {200, 300});  // y 210..510
    scroll->content = content->GetComponent<RectTransform>();
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 4;
    tex->pixels.assign(64, 255);
    content->AddComponent<Image>()->sprite = Sprite::Create(tex);
    GameObject* outside = Widget(content, "Far", {0, 140}, {50, 10});  // y 215..225: out of view
    outside->AddComponent<Image>();
    auto* label = Widget(content, "Label", {0, 50}, {200, 40})->AddComponent<Text>();  // y 290..330
    label->text = "LEVEL";
    label->fontSize = 30;
    label->alignment = TextAnchor::MiddleCenter;

    const UiBatch& b = Draw();
    ASSERT_GE(b.vertices().size(), 8u);
    Box box = BoxOf(b, 0, 4);
    EXPECT_FLOAT_EQ(box.y0, 310);
    EXPECT_FLOAT_EQ(box.y1, 410);
    // The third of the picture in view, with its texture coordinates.
    EXPECT_NEAR(b.vertices()[0].v, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(b.vertices()[2].v, 2.0f / 3.0f, 1e-5f);
    Box far = BoxOf(b, 4, 8);
    // A quad cut away entirely still keeps its four vertices, shrunk to no area, so the label's
    // glyphs start at index 8.
    EXPECT_EQ(far.x0, far.x1) << "wholly outside: nothing left of it";
    EXPECT_EQ(far.y0, far.y1);
    // The label's box, y 290 to 330, straddles the view's top edge at 310.
    for (size_t i = 8; i < b.vertices().size(); ++i) EXPECT_GE(b.vertices()[i].y, 310.0f) << "glyphs are cut too";
    // Without the list nothing is cut.
    scroll->SetEnabled(false);
    EXPECT_FLOAT_EQ(BoxOf(Draw(), 0, 4).y0, 210);
}

TEST_F(CanvasDrawTest, SpriteUsesItsPartOfTheTexture) {
    auto tex = std::make_shared<Texture>();
    tex->width = 200;
    tex->height = 100;
    tex->pixels.assign(200 * 100 * 4, 255);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* img = Widget(canvas, "Ad", {0, 0}, {300, 150})->AddComponent<Image>();
    // The right half of a 200-wide texture, 100 to 200, so u runs from 0.5 to 1.
    img->sprite = Sprite::Create(tex, 100, 0, 100, 100);
    img->preserveAspect = true;
    const UiBatch& b = Draw();
    ASSERT_EQ(b.runs().size(), 1u);
    EXPECT_EQ(b.runs()[0].texture, tex.get());
    float u0 = 1, u1 = 0;
    for (const UiVertex& v : b.vertices()) {
        u0 = std::min(u0, v.u);
        u1 = std::max(u1, v.u);
    }
    EXPECT_FLOAT_EQ(u0, 0.5f);
    EXPECT_FLOAT_EQ(u1, 1.0f);
    Box box = BoxOf(b);
    // The sprite is 100 x 100 and the widget 300 x 150, so the height limits it to 150 x 150, with
    // its left edge 75 short of the centre.
    EXPECT_FLOAT_EQ(box.x1 - box.x0, 150.0f) << "a square picture stays square, centred";
    EXPECT_FLOAT_EQ(box.y1 - box.y0, 150.0f);
    EXPECT_FLOAT_EQ(box.x0, 640.0f - 75.0f);
}

}  // namespace
}  // namespace zk
