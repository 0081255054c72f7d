// The widgets of the game's screens. Their state is plain so the renderer reads it as is:
//
//   Image   draw `sprite` (or a plain quad when none) over ui::ScreenRect, tinted by `color`
//           times the button tint (Button::tint) and ui::GroupAlpha; `type` Filled shows only
//           `fillAmount` (0..1, clamp it) of it along `fillMethod` from `fillOrigin`.
//   Text    draw `text` at `fontSize` (canvas units: times ui::ScreenScale) in `color`, placed
//           in the rectangle by `alignment`.
//   Button  no drawing of its own: it tints the Image on its object (tint()) — pressed while a
//           pointer holds it, dimmed when not interactable, `selectedColor` while the pad's
//           selection is on it (navigation.h; the renderer outlines the selected object too).
//   Slider  no drawing of its own: it sizes its fill and places its handle (RectTransforms
//           below it) from its value.
// Objects draw parents before children and siblings in order (later on top), canvases in
// sorting order. Hidden objects (not activeInHierarchy) and disabled graphics draw nothing.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/scene/describe_fwd.h"
#include "engine/scene/event.h"
#include "engine/ui/canvas.h"
#include "engine/picture/picture.h"

namespace zk {

// What the pointer can hit: any shown Graphic with raycastTarget inside its screen rectangle.
class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    static void Describe(Schema<Graphic>& s);
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <> struct EnumNames<ImageType> { static const std::vector<std::pair<ImageType, const char*>>& List(); };
template <> struct EnumNames<FillMethod> { static const std::vector<std::pair<FillMethod, const char*>>& List(); };

class Image : public Graphic {
public:
    // Set by code (a downloaded picture) or by name from a scene file (sprite_source.h).
    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left, clockwise.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    static void Describe(Schema<Image>& s);
    float clampedFill() const;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };
template <> struct EnumNames<TextAnchor> { static const std::vector<std::pair<TextAnchor, const char*>>& List(); };

// Texts let the pointer through unless raycastTarget is set, so labels never shield the
// buttons and panels under them.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    Text() { raycastTarget = false; }
    static void Describe(Schema<Text>& s);
};

// A clickable control: a press and release on it runs `onClick` when it is shown and
// interactable (and no canvas group above it says otherwise).
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    // The scene file's bindings ("@Canvas:UI_manager.PauseGame") and code's listeners.
    Event onClick;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The tint while the pad's selection is on it; white leaves the look to the renderer's
    // yellow frame around it.
    Color selectedColor{1.0f, 1.0f, 1.0f, 1.0f};
    // A pad button that presses this one whenever a pointer could (the pause button's Start, a
    // panel's close button's B); Count ("None" in files) for none.
    PadButton padButton = PadButton::Count;

    static void Describe(Schema<Button>& s);
    bool IsInteractable() const;
    // Held by a pointer that pressed it (the renderer's pressed look).
    bool pressed() const { return pressed_; }
    // The tint for the image on this object.
    Color tint() const;
    // A click as the player makes one; does nothing when hidden or not interactable.
    void Press();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

// A bar with a value between `minValue` and `maxValue`. A press or drag on it sets the value
// from the pointer's position across it, left to right; any change of the value (a drag, code,
// a scene or script `set`) runs onValueChanged with the new value.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<RectTransform> fillRect;    // its right anchor follows the value
    Ref<RectTransform> handleRect;  // its anchors sit at the value
    EventOf<float> onValueChanged;

    static void Describe(Schema<Slider>& s);
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(t))); }
    bool IsInteractable() const;

    void OnEnable() override { UpdateVisuals(); }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float Constrained(float v) const;
    void SetFromPointer(Vector2 screenPos);
    void UpdateVisuals();
    float value_ = 0.0f;
};

// A scroll list: dragging on it moves `content` (the container of the list's items, laid out
// by a LayoutGroup) inside the viewport (this object's rectangle unless `viewport` is set),
// kept from leaving it; the renderer shows the items only inside the viewport. Let go while
// moving, the list glides on and slows by `decelerationRate` a second (with `inertia`); the
// mouse wheel moves it `scrollSensitivity` canvas units a notch. Both run in real time, so a
// list on a panel that freezes the game still scrolls.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // the speed kept after one second
    float scrollSensitivity = 40.0f;

    static void Describe(Schema<ScrollRect>& s);
    // 0..1 along each axis: 0 shows the left / bottom end, 1 the right / top end.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    bool dragging() const { return dragging_; }
    // Screen pixels a second the content glides at.
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = Vector2(0.0f); }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // Moves the content by a screen offset and keeps it inside; the part of the move the
    // edges refused, per axis.
    Vector2 MoveContent(Vector2 screenDelta);
    Vector2 velocity_{0.0f};
    double lastDragTime_ = 0.0;
    Rect ViewportRect() const;
    // The content's rectangle in the viewport's parent space... kept from leaving the viewport.
    void Clamp();
    bool dragging_ = false;
};

// Lines up the shown children of its object (a scroll list's content): one after another
// along `axis` with `spacing`, each `cellSize`, inside `padding`; resizes the object along the
// axis to fit them.
class LayoutGroup : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    Axis axis = Axis::Vertical;
    Vector2 cellSize{100.0f, 100.0f};
    float spacing = 0.0f;
    float padding = 0.0f;
    bool fitContent = true;

    static void Describe(Schema<LayoutGroup>& s);
    void LateUpdate() override { Arrange(); }
    void Arrange();
};
template <> struct EnumNames<LayoutGroup::Axis> { static const std::vector<std::pair<LayoutGroup::Axis, const char*>>& List(); };

}  // namespace zk
