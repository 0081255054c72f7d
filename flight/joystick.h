// The on-screen stick of the flight HUD: a drag moves the knob within a circle around the
// stick's base and gives two axes in -1..1 (right and up positive); let go, the knob springs
// back and the axes ease to 0 over a fraction of a second. Controllers that must not see that
// tail read `isMoving` first.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/pointer.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;
class RectTransform;

class Joystick final : public Component, public IDragHandler, public IEndDragHandler {
public:
    static void Describe(Schema<Joystick>& s);

    static constexpr float kMaxMovingDistance = 77.5f;
    // The knob's spring back, per second, and the distance (screen units) it snaps home from.
    static constexpr float kReturnRate = 10.0f;
    static constexpr float kSnapDistance = 1.0f;

    // The knob's offset from the base for a touch at `offset` from it: the touch itself within
    // the rim, else the point of the rim in the touch's direction.
    static Vector2 KnobOffset(Vector2 offset, float maxMovingDistance);

    Ref<RectTransform> joystickBackgroundTransform;
    Ref<RectTransform> joystickControllerTransform;
    bool reset = false;
    float maxMovingDistance = kMaxMovingDistance;
    bool isMoving = false;
    int direction = 0;
    float x = 0.0f, y = 0.0f;
    float inputAxisX = 0.0f, inputAxisY = 0.0f;

    // A touch dragging on the stick is at `screenPosition` (pixels, y up).
    void DragTo(Vector2 screenPosition);
    void EndDrag();

    void Start() override;
    void Update() override;
    void OnDrag(const PointerEventData& e) override { DragTo(e.position); }
    void OnEndDrag(const PointerEventData&) override { EndDrag(); }

private:
    // Screen positions of the base's and the knob's centres.
    Vector2 BasePosition() const;
    Vector2 KnobPosition() const;
    void PlaceKnob(Vector2 screenPosition);
    void ReadAxes(Vector2 knob, Vector2 base);
};

}  // namespace zk
