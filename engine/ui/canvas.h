// The UI's layout: a Canvas lays its subtree out on a 1280x720 reference screen scaled to the
// real one, and each UI object's RectTransform places a rectangle inside its parent's by
// anchors, pivot, size and offsets. Screen rectangles are pixels with the origin at the bottom
// left and y up, the same space as Input::mousePosition (a renderer with y down flips them).
#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // x, y: the bottom-left corner

    Vector2 min() const { return Vector2(x, y); }
    Vector2 max() const { return Vector2(x + width, y + height); }
    Vector2 center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
    Vector2 size() const { return Vector2(width, height); }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool empty() const { return !(width > 0.0f) || !(height > 0.0f); }
    static Rect MinMax(Vector2 a, Vector2 b);
};

// Where a UI object sits inside its parent's rectangle. The anchors are fractions of the
// parent's rectangle (equal anchors: a fixed-size box placed relative to that point; apart:
// stretched with the parent); `anchoredPosition` moves the pivot away from the anchors'
// reference point and `sizeDelta` is what the size adds to the anchors' span, in canvas units
// (reference pixels). The object's Transform scale scales it about its pivot (scale tweens of
// buttons); its Transform position and rotation are not used by the UI.
// A UI object without a RectTransform fills its parent.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    static void Describe(Schema<RectTransform>& s);

    // The corners' distances from the anchors (bottom left, top right), the other way of
    // writing the same rectangle.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Anchors 0..1 and offsets 0: covers the parent.
    void Stretch();
    void SetSizeWithCurrentAnchors(Vector2 size) { sizeDelta = size - AnchorSpan(); }

    // This object's rectangle in its own canvas units (the parent's units unscaled), and on the
    // screen in pixels.
    Rect rect() const;
    Rect screenRect() const;

private:
    Vector2 AnchorSpan() const;
};

// The root of a UI tree. Canvases draw in `sortingOrder` (ties: the order they were shown);
// a higher one is on top and takes the pointer first. A canvas inside another draws and takes
// the pointer in its place in the outer one's tree, unless it sets `overrideSorting`: then it
// sorts by its own `sortingOrder` among the others (a panel that must lie over every screen).
class Canvas : public Component {
public:
    Vector2 referenceResolution{1280.0f, 720.0f};
    // 0 scales by the width ratio, 1 by the height ratio, between them a blend in log space.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    // For a canvas inside another: sort by its own order instead of drawing in place.
    bool overrideSorting = false;

    static void Describe(Schema<Canvas>& s);
    // True when it draws in a turn of its own: an outermost canvas, or one that overrides.
    bool SortsOnItsOwn() const;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit, for the screen in Device::Info().
    float scaleFactor() const;
    // The screen in canvas units.
    Vector2 size() const;
    uint64_t shownOrder() const { return shownOrder_; }

private:
    uint64_t shownOrder_ = 0;
};

// Fades and locks a subtree at once: the renderer multiplies every graphic's alpha by the
// alphas of the groups above it; a non-interactable group makes its buttons and sliders
// inert; a group that does not block raycasts lets the pointer through.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void Describe(Schema<CanvasGroup>& s);
};

namespace ui {

// A node's rectangle in its own canvas units and the map from those units to screen pixels
// (screen = offset + p * scale). A renderer walking a canvas's tree can carry it down with
// ChildSpace instead of asking ScreenRect for each object.
struct NodeSpace {
    Rect rect;
    Vector2 scale{1.0f};
    Vector2 offset{0.0f};
    bool valid = false;
};
NodeSpace RootSpace(const Canvas& canvas);
NodeSpace ChildSpace(const NodeSpace& parent, const GameObject* child);
// Laid out by the outermost canvas above (or on) the object; invalid when there is none.
NodeSpace SpaceOf(const GameObject* obj);
Rect ScreenRectOf(const NodeSpace& space);

// The canvas an object is laid out by (the nearest above it, itself included); null when none.
Canvas* CanvasOf(const GameObject* obj);
// The object's rectangle on the screen (pixels, y up); empty when it is under no canvas.
Rect ScreenRect(const GameObject* obj);
// The object's rectangle in canvas units, before the scales of it and its parents.
Rect LocalRect(const GameObject* obj);
// Screen pixels per canvas unit at that object (the canvas's scale times the scales above).
Vector2 ScreenScale(const GameObject* obj);
// The alpha the renderer multiplies in from the canvas groups above (and on) the object.
float GroupAlpha(const GameObject* obj);
// False when a canvas group above (or on) the object says not interactable.
bool GroupsAllowInteraction(const GameObject* obj);

}  // namespace ui

}  // namespace zk
