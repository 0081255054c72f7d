/*
 * Holds the behaviour behind the widgets: what they expose to scenes and scripts, how they answer
 * pointer events, and how they move the rectangles they control. Buttons and sliders check that
 * they may be used before acting on a pointer. Scrolling by drag, wheel and glide goes through
 * MoveContent, which shifts the content, lets Clamp pull it back to the viewport and reports what
 * was refused. Sliders, scrolling and layout write to RectTransforms, while the pointer and scroll
 * arithmetic is done in screen pixels with y growing upwards.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/ui/navigation.h"
#include "engine/ui/sprite_source.h"

namespace zk {

// These lists are built on the first call and stay for the whole run, so the returned reference
// can be kept. Nothing ties them to their enums: a new enumerator has no name here until its pair
// is added.
const std::vector<std::pair<ImageType, const char*>>& EnumNames<ImageType>::List() {
    static const std::vector<std::pair<ImageType, const char*>> l{
        {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}};
    return l;
}
const std::vector<std::pair<FillMethod, const char*>>& EnumNames<FillMethod>::List() {
    static const std::vector<std::pair<FillMethod, const char*>> l{
        {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial360, "Radial360"}};
    return l;
}
const std::vector<std::pair<TextAnchor, const char*>>& EnumNames<TextAnchor>::List() {
    static const std::vector<std::pair<TextAnchor, const char*>> l{
        {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
    return l;
}
const std::vector<std::pair<LayoutGroup::Axis, const char*>>& EnumNames<LayoutGroup::Axis>::List() {
    static const std::vector<std::pair<LayoutGroup::Axis, const char*>> l{
        {LayoutGroup::Axis::Horizontal, "Horizontal"}, {LayoutGroup::Axis::Vertical, "Vertical"}};
    return l;
}

// --- graphics ---------------------------------------------------------------------------------

void Graphic::Describe(Schema<Graphic>& s) {
    s.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Describe(Schema<Image>& s) {
    s.Inherit<Graphic>()
        .Field("imageType", &Image::type)  // "type" names the component in scene files
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        // A picture file under the content folder or a generated one (sprite_source.h).
        .Property<std::string>("sprite", [](const Image& i) { return SpriteName(i.sprite); },
                               [](Image& i, std::string name) {
                                   std::string why;
                                   // A name that fails leaves the image without a sprite; the
                                   // former one is not kept. An empty name clears it too, but
                                   // leaves why empty, so nothing is logged.
                                   i.sprite = SpriteFromName(name, why);
                                   if (!i.sprite && !why.empty()) Debug::LogError("Image.sprite: " + why);
                               });
}

// Anything not finite counts as empty, even positive infinity, so a division by zero in a script
// does not show a full bar.
float Image::clampedFill() const { return std::isfinite(fillAmount) ? Clamp01(fillAmount) : 0.0f; }

void Text::Describe(Schema<Text>& s) {
    s.Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
}

// --- Button -----------------------------------------------------------------------------------

void Button::Describe(Schema<Button>& s) {
    s.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("selectedColor", &Button::selectedColor)
        .Field("padButton", &Button::padButton)
        .Property<bool>("selected", [](const Button& b) { return ui::IsSelected(b.gameObject()); }, nullptr)
        .Op("Press", &Button::Press);
}

bool Button::IsInteractable() const { return interactable && ui::GroupsAllowInteraction(gameObject()); }

// The order decides when several states hold at once: a button disabled while held down shows
// disabledColor, and a pressed one that is also selected shows pressedColor.
Color Button::tint() const {
    if (!IsInteractable()) return disabledColor;
    if (pressed_) return pressedColor;
    return ui::IsSelected(gameObject()) ? selectedColor : normalColor;
}

// Clicks and the "Press" op both end here, so a script cannot fire a button that is hidden or not
// interactable.
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) pressed_ = true;
}

// Cleared without asking whether the button is usable, so one disabled in the middle of a press
// does not stay pressed.
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

// --- Slider -----------------------------------------------------------------------------------

void Slider::Describe(Schema<Slider>& s) {
    s.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Property<bool>("selected", [](const Slider& sl) { return ui::IsSelected(sl.gameObject()); }, nullptr)
        .Property<float>("value", [](const Slider& sl) { return sl.value(); },
                         [](Slider& sl, float v) { sl.SetValue(v); });
}

// The ends may be given in either order: with minValue 10 and maxValue 0, a value of 12 becomes
// 10. A value that is not finite becomes the lower end, and a range that is not finite gives 0.
float Slider::Constrained(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(lo) || !std::isfinite(hi)) return 0.0f;
    if (!std::isfinite(v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    float nv = Constrained(v);
    // Listeners hear only real changes. As value_ is stored before they are called, a listener
    // that sets the same value again stops here instead of going round forever.
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

// Unlike SetValue this refreshes the visuals even when the value stays the same, so it also brings
// the handle into line after the range has changed.
void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrained(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    // Holds for a reversed range too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25. Equal
    // ends are caught above, as they would divide by zero.
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

bool Slider::IsInteractable() const { return interactable && ui::GroupsAllowInteraction(gameObject()); }

// Only x counts, measured across the slider's own rectangle: with its left edge at 100 and a width
// of 200, a pointer at 150 asks for 0.25.
void Slider::SetFromPointer(Vector2 screenPos) {
    Rect r = ui::ScreenRect(gameObject());
    if (r.width <= 0.0f) return;
    SetNormalizedValue((screenPos.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (isActiveAndEnabled() && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Asked again on each drag event, so a slider disabled under the finger stops following it.
    if (isActiveAndEnabled() && IsInteractable()) SetFromPointer(e.position);
}

// Only the x anchors are written. The fill stretches from the left edge to t, while the handle
// gets both anchors at t, so it moves without being stretched.
void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0.0f;
        f->anchorMax.x = t;
    }
    if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

// --- ScrollRect -------------------------------------------------------------------------------

void ScrollRect::Describe(Schema<ScrollRect>& s) {
    s.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Op("StopMovement", &ScrollRect::StopMovement);
}

Rect ScrollRect::ViewportRect() const {
    if (RectTransform* v = viewport.get()) return ui::ScreenRect(v->gameObject());
    return ui::ScreenRect(gameObject());
}

namespace {
// Moves a rect transform by a screen-pixel offset.
void MoveByScreen(RectTransform* rt, Vector2 screenDelta) {
    // anchoredPosition counts in the parent's units, so pixels are divided by the parent's scale:
    // 30 pixels at scale 2 are 15 units. A scale of zero has no answer and moves nothing.
    const GameObject* parent = rt->gameObject()->parent();
    Vector2 scale = parent ? ui::ScreenScale(parent) : Vector2(1.0f);
    if (scale.x == 0.0f || scale.y == 0.0f) return;
    rt->anchoredPosition += screenDelta / scale;
}
}  // namespace

// Finds the shift that leaves no gap between content and viewport. For a view from y 0 to 100 and
// content 300 high, a bottom edge at 20 gives a fix of -20, and one at -250 puts the top at 50 and
// gives +50.
void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    if (!c) return;
    Rect view = ViewportRect(), r = ui::ScreenRect(c->gameObject());
    Vector2 fix(0.0f);
    if (r.width > view.width) {
        if (r.x > view.x) fix.x = view.x - r.x;
        else if (r.x + r.width < view.x + view.width) fix.x = view.x + view.width - (r.x + r.width);
    } else {
        fix.x = view.x - r.x;  // a short list sits at the left
    }
    if (r.height > view.height) {
        if (r.y > view.y) fix.y = view.y - r.y;
        else if (r.y + r.height < view.y + view.height) fix.y = view.y + view.height - (r.y + r.height);
    } else {
        fix.y = view.y + view.height - (r.y + r.height);  // and at the top
    }
    // A locked axis keeps whatever position the scene gave it, even one that leaves a gap.
    if (!horizontal) fix.x = 0.0f;
    if (!vertical) fix.y = 0.0f;
    if (fix != Vector2(0.0f)) MoveByScreen(c, fix);
}

// 0 is the left or bottom end and 1 the right or top. With 200 pixels of room and the content's
// bottom edge 50 below the view's, y is 0.25. An axis with nothing to scroll reads 0.
Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    if (!c) return Vector2(0.0f);
    Rect view = ViewportRect(), r = ui::ScreenRect(c->gameObject());
    Vector2 room = r.size() - view.size();
    Vector2 p(0.0f);
    if (room.x > 0.0f) p.x = Clamp01((view.x - r.x) / room.x);
    if (room.y > 0.0f) p.y = Clamp01((view.y - r.y) / room.y);
    return p;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect view = ViewportRect(), r = ui::ScreenRect(c->gameObject());
    Vector2 room = glm::max(r.size() - view.size(), Vector2(0.0f));
    // The inverse of normalizedPosition: a y of 1 with 200 pixels of room puts the content's
    // bottom edge 200 below the view's, which brings its top into sight.
    Vector2 want = view.min() - glm::clamp(p, Vector2(0.0f), Vector2(1.0f)) * room;
    Vector2 delta = want - r.min();
    if (!horizontal || room.x <= 0.0f) delta.x = 0.0f;
    if (!vertical || room.y <= 0.0f) delta.y = 0.0f;
    MoveByScreen(c, delta);
}

// Moves the content by d screen pixels and returns the part the edges refused. Asked for 30 with
// 10 left to the edge, it moves 10 and returns 20; LateUpdate uses this to end a glide.
Vector2 ScrollRect::MoveContent(Vector2 d) {
    RectTransform* c = content.get();
    if (!c) return Vector2(0.0f);
    if (!horizontal) d.x = 0.0f;
    if (!vertical) d.y = 0.0f;
    // A NaN written into anchoredPosition would stay there, since later moves only add to it.
    if (!(std::isfinite(d.x) && std::isfinite(d.y))) return Vector2(0.0f);
    const Vector2 before = ui::ScreenRect(c->gameObject()).min();
    MoveByScreen(c, d);
    Clamp();
    // Measured from the rectangle itself, so it takes in both the move and what Clamp took back.
    const Vector2 moved = ui::ScreenRect(c->gameObject()).min() - before;
    return d - moved;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = isActiveAndEnabled();
    // Touching the list stops a glide under way. The time is noted so that the first drag event
    // has a start to measure its speed from.
    velocity_ = Vector2(0.0f);
    lastDragTime_ = Time::realtimeSinceStartup;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content || !isActiveAndEnabled()) return;
    MoveContent(e.delta);
    // The speed of the last moments of the drag, smoothed over a few events.
    const double now = Time::realtimeSinceStartup;
    const float dt = static_cast<float>(now - lastDragTime_);
    lastDragTime_ = now;
    // Events that share nearly the same time would give a huge speed. They still move the content,
    // but leave velocity_ alone.
    if (dt > 1e-4f) {
        Vector2 v = e.delta / dt;
        if (!horizontal) v.x = 0.0f;
        if (!vertical) v.y = 0.0f;
        // Half old and half new: from rest, a steady 800 pixels a second reads 400, then 600, then
        // 700.
        velocity_ = glm::mix(velocity_, v, 0.5f);
    }
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    // LateUpdate keeps out while this is set; clearing it hands velocity_ over to the glide.
    dragging_ = false;
    // A finger that stopped before lifting leaves the list still.
    if (!inertia || Time::realtimeSinceStartup - lastDragTime_ > 0.1) velocity_ = Vector2(0.0f);
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    velocity_ = Vector2(0.0f);
    // Away from the player shows what lies above (or to the left, on a list that runs sideways).
    Vector2 notches = e.scrollDelta;
    // Lets an ordinary wheel move a list that only runs sideways. One notch of +1 in y becomes -1
    // in x, and the sign change below moves the content right, showing what lies to the left.
    if (horizontal && !vertical && notches.x == 0.0f) notches.x = -notches.y;
    const GameObject* parent = content->gameObject()->parent();
    const Vector2 scale = parent ? ui::ScreenScale(parent) : Vector2(1.0f);
    // scrollSensitivity is in the parent's units per notch. MoveContent takes pixels, so the scale
    // is applied here and divided out again in MoveByScreen, which keeps the step the same at any
    // canvas scale.
    MoveContent(Vector2(-notches.x, -notches.y) * scrollSensitivity * scale);
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !content) return;
    if (velocity_ == Vector2(0.0f)) return;
    // Unscaled time, so lists in a menu glide on while the game is frozen.
    const float dt = Time::unscaledDeltaTime;
    if (!(dt > 0.0f)) return;
    const Vector2 refused = MoveContent(velocity_ * dt);
    // An edge stops the glide along its axis.
    if (std::fabs(refused.x) > 1e-3f) velocity_.x = 0.0f;
    if (std::fabs(refused.y) > 1e-3f) velocity_.y = 0.0f;
    // The rate is what remains of the speed after one second, whatever the frame rate: at 0.25,
    // half a second leaves half of it.
    velocity_ *= std::pow(Clamp01(decelerationRate), dt);
    // The power alone only creeps towards zero, so under one pixel a second the glide is ended.
    if (glm::length(velocity_) < 1.0f) velocity_ = Vector2(0.0f);
}

void ScrollRect::OnDisable() {
    // A drag cut off by hiding the list must not leave this set, or LateUpdate would refuse to
    // glide after it is shown again.
    dragging_ = false;
    velocity_ = Vector2(0.0f);
}

// --- LayoutGroup ------------------------------------------------------------------------------

void LayoutGroup::Describe(Schema<LayoutGroup>& s) {
    s.Field("axis", &LayoutGroup::axis)
        .Field("cellSize", &LayoutGroup::cellSize)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("padding", &LayoutGroup::padding)
        .Field("fitContent", &LayoutGroup::fitContent)
        .Op("Arrange", &LayoutGroup::Arrange);
}

// Lays the children out in their order along the axis, overwriting their anchors, pivot, position
// and size. It runs only when called, so children added or hidden later need another call.
void LayoutGroup::Arrange() {
    GameObject* go = gameObject();
    if (!go) return;
    const bool vert = axis == Axis::Vertical;
    float at = padding;
    int n = 0;
    for (const auto& child : go->children()) {
        // Hidden children take no room. Only the child's own flag is asked, so a group can be
        // arranged while it is itself hidden.
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        if (vert) {
            rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.5f, 1.0f);
            // Down is negative y from the top edge: with padding 10, cells 40 high and spacing 5,
            // three children sit at -10, -55 and -100.
            rt->anchoredPosition = Vector2(0.0f, -at);
            at += cellSize.y + spacing;
        } else {
            rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f, 0.5f);
            rt->anchoredPosition = Vector2(at, 0.0f);
            at += cellSize.x + spacing;
        }
        rt->sizeDelta = cellSize;
        ++n;
    }
    if (!fitContent) return;
    auto* own = go->GetComponent<RectTransform>();
    if (!own) return;
    // The loop adds a spacing after the last cell too, which is taken off here. In that example at
    // ends at 145, so the total is 145 - 5 + 10 = 150. With no children it is twice the padding.
    float total = (n > 0 ? at - spacing : at) + padding;
    // The size across the axis is read back and passed on unchanged.
    Vector2 size = own->rect().size();
    if (vert) size.y = total;
    else size.x = total;
    own->SetSizeWithCurrentAnchors(size);
}

}  // namespace zk
