/*
 * Works out where UI objects lie and how they map to screen pixels, walking the object tree on
 * each request and caching nothing. SpaceOf finds the outermost canvas, starts from RootSpace and
 * applies ChildSpace down to the object; the rectangle and scale queries each read a part of that
 * result. Canvas supplies the root's scale and size from the device's screen, and is listed in
 * UiSystem while enabled. The CanvasGroup queries walk up the parents by themselves and need no
 * canvas.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/platform/device.h"
#include "engine/scene/describe.h"
#include "engine/ui/event_system.h"

namespace zk {

Rect Rect::MinMax(Vector2 a, Vector2 b) {
    // The corners may come in any order: (5, 8) and (2, 3) give x 2, y 3, width 3, height 5.
    Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// --- RectTransform ------------------------------------------------------------------------------

void RectTransform::Describe(Schema<RectTransform>& s) {
    s.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Property<Vector2>("offsetMin", [](const RectTransform& r) { return r.offsetMin(); },
                           [](RectTransform& r, Vector2 v) { r.SetOffsetMin(v); })
        .Property<Vector2>("offsetMax", [](const RectTransform& r) { return r.offsetMax(); },
                           [](RectTransform& r, Vector2 v) { r.SetOffsetMax(v); });
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the bottom-left corner and keeps the top-right one. With pivot 0.5, size 100 and
    // position 0, offsetMin is -50; setting -30 gives an offset of 20, size 80 and position 10,
    // and offsetMax is still 10 + 40 = 50.
    Vector2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    // Taken before the fields change, since offsetMax() is computed from both of them. Moving the
    // position by offset * pivot then cancels the growth at the bottom-left corner, so offsetMin
    // stays put.
    Vector2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::Stretch() {
    // The pivot is kept: with no offset and no extra size the rectangle equals the parent's for
    // any pivot.
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    anchoredPosition = Vector2(0.0f);
    sizeDelta = Vector2(0.0f);
}

Vector2 RectTransform::AnchorSpan() const {
    const GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    // In a parent 400 wide, anchors 0 and 1 span 400, so asking for a width of 300 stores a
    // sizeDelta of -100. Without a parent the span is zero and sizeDelta is the size itself.
    return parent ? (anchorMax - anchorMin) * ui::LocalRect(parent).size() : Vector2(0.0f);
}

Rect RectTransform::rect() const { return ui::LocalRect(gameObject()); }
Rect RectTransform::screenRect() const { return ui::ScreenRect(gameObject()); }

// --- Canvas ---------------------------------------------------------------------------------------

void Canvas::Describe(Schema<Canvas>& s) {
    s.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
}

bool Canvas::SortsOnItsOwn() const {
    if (overrideSorting) return true;
    const GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    // The search starts at the parent because CanvasOf counts the object itself and would find
    // this canvas.
    return !parent || !ui::CanvasOf(parent);
}

void Canvas::OnEnable() {
    auto& sys = world().GetSystem<UiSystem>();
    // A new number on each enable, so a canvas hidden and shown again goes behind none of those
    // with the same sortingOrder that were shown earlier.
    shownOrder_ = sys.NextShownOrder();
    sys.AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* sys = world().FindSystem<UiSystem>()) sys->RemoveCanvas(this);
}

float Canvas::scaleFactor() const {
    const DeviceInfo& d = Device::Info();
    float w = static_cast<float>(d.ScreenWidth()), h = static_cast<float>(d.ScreenHeight());
    float rw = referenceResolution.x, rh = referenceResolution.y;
    // A nonsense reference or screen (a file's zero) leaves the canvas unscaled.
    if (!(w > 0.0f) || !(h > 0.0f) || !(rw > 0.0f) || !(rh > 0.0f) || !std::isfinite(rw) || !std::isfinite(rh))
        return 1.0f;
    // Clamped here because LerpUnclamped would carry a value outside 0..1 past both ratios.
    float m = Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f);
    // Blending logarithms gives a geometric mean: at 2560x720 against 1280x720 with m 0.5, the
    // logs 1 and 0 blend to 0.5 and the scale is about 1.41, where a plain average would give 1.5.
    float logW = std::log2(w / rw), logH = std::log2(h / rh);
    return std::exp2(LerpUnclamped(logW, logH, m));
}

Vector2 Canvas::size() const {
    const DeviceInfo& d = Device::Info();
    return Vector2(static_cast<float>(d.ScreenWidth()), static_cast<float>(d.ScreenHeight())) / scaleFactor();
}

void CanvasGroup::Describe(Schema<CanvasGroup>& s) {
    s.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// --- layout -----------------------------------------------------------------------------------

namespace ui {

namespace {
Vector2 SafeScale(const GameObject* obj) {
    Vector3 s = obj->transform()->localScale();
    // Each axis is checked alone; zero and negative scales pass through, and a negative one
    // mirrors the object.
    return Vector2(std::isfinite(s.x) ? s.x : 1.0f, std::isfinite(s.y) ? s.y : 1.0f);
}
}  // namespace

NodeSpace RootSpace(const Canvas& canvas) {
    NodeSpace sp;
    Vector2 size = canvas.size();
    sp.rect = Rect{0.0f, 0.0f, size.x, size.y};
    // The offset stays zero, and the root object's own RectTransform and Transform scale are not
    // applied: its rectangle is the whole screen.
    sp.scale = Vector2(canvas.scaleFactor());
    sp.valid = true;
    return sp;
}

NodeSpace ChildSpace(const NodeSpace& parent, const GameObject* obj) {
    NodeSpace sp;
    // An invalid space passes down, so everything below an invalid parent is invalid too.
    if (!parent.valid || !obj) return sp;
    const RectTransform* rt = obj->GetComponent<RectTransform>();
    Vector2 pmin = parent.rect.min(), psize = parent.rect.size();
    Vector2 pivotPos;
    if (rt) {
        Vector2 amin = pmin + psize * rt->anchorMin;
        Vector2 amax = pmin + psize * rt->anchorMax;
        // For a parent from 0 to 400 with anchors 0.25 and 0.75, sizeDelta -20, pivot 0.5 and
        // position 10: the anchors fall at 100 and 300, the size is 180, the pivot 210 and the low
        // edge 120.
        Vector2 size = (amax - amin) + rt->sizeDelta;
        pivotPos = glm::mix(amin, amax, rt->pivot) + rt->anchoredPosition;
        Vector2 lo = pivotPos - size * rt->pivot;
        sp.rect = Rect{lo.x, lo.y, size.x, size.y};
    } else {
        sp.rect = parent.rect;
        pivotPos = parent.rect.center();
    }
    // Scale about the pivot: screen = parentMap(pivot + (p - pivot) * s).
    Vector2 s = SafeScale(obj);
    sp.scale = parent.scale * s;
    // This is the constant part of that map; the part that multiplies p went into scale. With
    // parent scale 1.5, parent offset 0, pivot 100 and s 2, scale is 3 and offset -150, so p = 100
    // still lands on 150. The rectangle itself stays unscaled, and children are laid out in those
    // same units.
    sp.offset = parent.offset + parent.scale * (pivotPos - pivotPos * s);
    sp.valid = true;
    return sp;
}

NodeSpace SpaceOf(const GameObject* obj) {
    // The chain up to the outermost canvas, then the layout back down it.
    const GameObject* chain[64];
    int n = 0;
    const GameObject* root = nullptr;
    for (const GameObject* o = obj; o; o = o->parent()) {
        // A chain of more than 64 objects gives an invalid space, even if a canvas was already
        // found lower down.
        if (n == 64) return NodeSpace{};
        chain[n++] = o;
        // Overwritten at each canvas met on the way up, so the outermost one remains.
        if (o->GetComponent<Canvas>()) root = o;
    }
    if (!root) return NodeSpace{};
    while (chain[n - 1] != root) --n;
    NodeSpace sp = RootSpace(*root->GetComponent<Canvas>());
    for (int i = n - 2; i >= 0; --i) sp = ChildSpace(sp, chain[i]);
    return sp;
}

Rect ScreenRectOf(const NodeSpace& sp) {
    if (!sp.valid) return Rect{};
    // A negative scale swaps the corners; MinMax puts them back in order.
    return Rect::MinMax(sp.offset + sp.rect.min() * sp.scale, sp.offset + sp.rect.max() * sp.scale);
}

Canvas* CanvasOf(const GameObject* obj) {
    // Whether the Canvas is enabled is not asked, here or in SpaceOf.
    for (const GameObject* o = obj; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect LocalRect(const GameObject* obj) { return SpaceOf(obj).rect; }

Rect ScreenRect(const GameObject* obj) { return ScreenRectOf(SpaceOf(obj)); }

Vector2 ScreenScale(const GameObject* obj) {
    NodeSpace sp = SpaceOf(obj);
    return sp.valid ? glm::abs(sp.scale) : Vector2(1.0f);
}

float GroupAlpha(const GameObject* obj) {
    // Nested groups multiply, so two at 0.5 give 0.25; each alpha is clamped first and disabled
    // groups are skipped.
    float a = 1.0f;
    for (const GameObject* o = obj; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) a *= Clamp01(g->alpha);
    return a;
}

bool GroupsAllowInteraction(const GameObject* obj) {
    for (const GameObject* o = obj; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace ui

}  // namespace zk
