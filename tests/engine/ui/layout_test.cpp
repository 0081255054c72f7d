// Rectangle layout: anchors, pivot, size and offsets on the 1280x720 reference, scaled to the
// screen, and scales about the pivot.
#include "ui_test_util.h"

namespace zk::uitest {
namespace {

// Expected rectangles read x, y, width, height from the bottom-left of the screen, with y growing
// upwards.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // on a 1280x720 screen
};

// The size is the span between the anchors plus sizeDelta: the 20 inset is 1280 - 40 = 1240 wide,
// and its centre pivot splits the 40 evenly between the sides. Where the anchors meet there is no
// span: the centred box has its pivot on (640, 360) and starts half its size before that, at (540,
// 310).
const LayoutCase kLayouts[] = {
    {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
    {"moved from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {640, 260, 200, 100}},
    {"top-right corner, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {150, 80}, {1110, 620, 150, 80}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 60}, {10, 10, 50, 60}},
    {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
    {"stretched with a 20 inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1240, 680}},
    {"bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 90}, {0, 0, 1280, 90}},
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndSize) {
    GameObject* canvas = MakeCanvas();
    for (const auto& c : kLayouts) {
        GameObject* g = MakeRect(canvas, c.name, c.anchoredPosition, c.sizeDelta);
        auto* rt = g->GetComponent<RectTransform>();
        // Set after MakeRect, with no frame run before ScreenRect: the rectangle must follow the
        // fields as they stand. Siblings do not push each other, so the cases can share one
        // canvas.
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        Rect r = ui::ScreenRect(g);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.name;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.name;
    }
}

TEST_F(UiTest, ReferenceLayoutScalesToTheScreen) {
    GameObject* canvas = MakeCanvas();
    GameObject* corner = MakeRect(canvas, "corner", {-20, -20}, {150, 80}, {1, 1});
    corner->GetComponent<RectTransform>()->pivot = {1, 1};
    SetScreen(2560, 1440);
    // Both ratios are 2 here (2560/1280 and 1440/720). Offsets scale along with sizes, so the 20
    // inset becomes 40 and the 150x80 box 300x160.
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f);
    Rect r = ui::ScreenRect(corner);
    EXPECT_FLOAT_EQ(r.x, 2560 - 40 - 300);
    EXPECT_FLOAT_EQ(r.y, 1440 - 40 - 160);
    EXPECT_FLOAT_EQ(r.width, 300);

    // A wider screen: halfway (in log space) between the width and height ratios.
    SetScreen(2560, 720);
    // The ratios are 2 for the width and 1 for the height. Halfway in log space is 2^((1 + 0) /
    // 2), about 1.414, where a plain average would give 1.5. A match of 1 takes the height ratio
    // alone.
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), std::sqrt(2.0f), 1e-5f);
    canvas->GetComponent<Canvas>()->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.0f);
    // The canvas then spans the whole wider screen in its units.
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->size().x, 2560.0f);
}

TEST_F(UiTest, ChildrenLayOutInsideTheirParentAndScaleAboutThePivot) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {400, 200});  // 440..840 x 260..460
    GameObject* child = MakeRect(panel, "Child", {10, 10}, {100, 50}, {0, 0});
    child->GetComponent<RectTransform>()->pivot = {0, 0};
    Rect r = ui::ScreenRect(child);
    EXPECT_FLOAT_EQ(r.x, 450);
    EXPECT_FLOAT_EQ(r.y, 270);

    // A scale tween on the panel shrinks it about its centre, children with it.
    panel->transform()->SetLocalScale(Vector3(0.5f));
    // Halving about the centre (640, 360) gives 540..740 x 310..410. The child's offset of 10
    // halves too, so it lands at 540 + 5 and 310 + 5.
    Rect p = ui::ScreenRect(panel);
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_FLOAT_EQ(p.width, 200);
    r = ui::ScreenRect(child);
    EXPECT_FLOAT_EQ(r.x, 545);
    EXPECT_FLOAT_EQ(r.y, 315);
    EXPECT_FLOAT_EQ(r.width, 50);
    EXPECT_EQ(ui::ScreenScale(child), Vector2(0.5f));
    // Its own units do not change with the scale.
    EXPECT_FLOAT_EQ(child->GetComponent<RectTransform>()->rect().width, 100);
}

TEST_F(UiTest, OffsetsAreAnotherWayOfWritingTheSameRectangle) {
    GameObject* canvas = MakeCanvas();
    GameObject* g = MakeRect(canvas, "g", {0, 0}, {0, 0});
    auto* rt = g->GetComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // An off-centre pivot, because the offsets are distances from the anchors to the edges and
    // must give the same edges wherever the pivot lies.
    rt->pivot = {0.3f, 0.8f};
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    Rect r = ui::ScreenRect(g);
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.width, 1280 - 40);
    EXPECT_FLOAT_EQ(r.height, 720 - 60);
}

TEST_F(UiTest, ObjectOutsideACanvasHasNoRectangleAndBadReferenceDoesNotScale) {
    GameObject* loose = GameObject::Create("loose");
    loose->AddComponent<RectTransform>();
    EXPECT_TRUE(ui::ScreenRect(loose).empty());
    GameObject* canvas = MakeCanvas();
    // A zero reference would have the screen size divided by zero, so the scale factor falls back
    // to 1.
    canvas->GetComponent<Canvas>()->referenceResolution = {0, 0};
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.0f);
}

TEST_F(UiTest, LayoutGroupStacksShownChildrenAndFitsTheContent) {
    GameObject* canvas = MakeCanvas();
    GameObject* content = MakeRect(canvas, "Content", {0, 0}, {300, 0}, {0.5f, 1});
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    auto* layout = content->AddComponent<LayoutGroup>();
    layout->cellSize = {300, 100};
    layout->spacing = 10;
    GameObject* items[3];
    for (int i = 0; i < 3; ++i) items[i] = MakeRect(content, "Item" + std::to_string(i), {0, 0}, {1, 1});
    items[1]->SetActive(false);
    // The group lays out when a frame runs. Two shown cells and one gap make 2 * 100 + 10 = 210,
    // hung from the top at 720: the items start at 620 and 510. Counting the hidden one would give
    // 320 and 400.
    world.Frames(1);
    EXPECT_FLOAT_EQ(ui::ScreenRect(content).height, 210);
    EXPECT_FLOAT_EQ(ui::ScreenRect(items[0]).y, 620);
    EXPECT_FLOAT_EQ(ui::ScreenRect(items[2]).y, 510) << "the hidden item takes no place";
}

}  // namespace
}  // namespace zk::uitest
