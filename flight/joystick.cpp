#include "flight/joystick.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"
#include "flight/op_numbers.h"

namespace zk {

void Joystick::Describe(Schema<Joystick>& s) {
    s.Field("joystickBackgroundTransform", &Joystick::joystickBackgroundTransform)
        .Field("joystickControllerTransform", &Joystick::joystickControllerTransform)
        .Field("reset", &Joystick::reset)
        .Field("maxMovingDistance", &Joystick::maxMovingDistance)
        .Field("isMoving", &Joystick::isMoving)
        .Field("direction", &Joystick::direction)
        .Field("x", &Joystick::x)
        .Field("y", &Joystick::y)
        .Field("inputAxisX", &Joystick::inputAxisX)
        .Field("inputAxisY", &Joystick::inputAxisY)
        // A drag on the stick to a screen position, "x y" in pixels; EndDrag lets it go.
        .Op("DragTo", ArgKind::String,
            [](Joystick& j, const Json& arg) {
                float v[2];
                if (OpNumbers(j, "DragTo", arg, v, 2, "a screen position (x, y)")) j.DragTo(Vector2(v[0], v[1]));
                return Json();
            })
        .Op("EndDrag", &Joystick::EndDrag);
}

Vector2 Joystick::KnobOffset(Vector2 offset, float maxMovingDistance) {
    float length = glm::length(offset);
    if (length <= maxMovingDistance || length <= 0.0f) return offset;
    // Scaling keeps the direction: with a radius of 77.5, an offset of (93, 124) has length 155,
    // is halved, and becomes (46.5, 62).
    return offset * (maxMovingDistance / length);
}

void Joystick::Start() { maxMovingDistance = kMaxMovingDistance; }

Vector2 Joystick::BasePosition() const {
    return joystickBackgroundTransform ? ui::ScreenRect(joystickBackgroundTransform->gameObject()).center() : Vector2(0.0f);
}

Vector2 Joystick::KnobPosition() const {
    return joystickControllerTransform ? ui::ScreenRect(joystickControllerTransform->gameObject()).center()
                                       : Vector2(0.0f);
}

// The knob is laid out by its anchors: moved on the screen by the offset in its parent's units.
void Joystick::PlaceKnob(Vector2 screenPosition) {
    RectTransform* knob = joystickControllerTransform;
    if (!knob) return;
    GameObject* parent = knob->gameObject()->parent();
    Vector2 scale = parent ? ui::ScreenScale(parent) : Vector2(1.0f);
    Vector2 move = screenPosition - KnobPosition();
    // Dividing by the parent's scale turns screen pixels into its units: 10 pixels at scale 2 move
    // the anchor by 5. A zero scale would divide by zero, so the knob stays put.
    if (scale.x != 0.0f && scale.y != 0.0f) knob->anchoredPosition += move / scale;
}

void Joystick::ReadAxes(Vector2 knob, Vector2 base) {
    x = knob.x - base.x;
    y = knob.y - base.y;
    // A scene's zero radius would make every axis infinite: the stick then reads centred.
    inputAxisX = maxMovingDistance > 0.0f ? x / maxMovingDistance : 0.0f;
    inputAxisY = maxMovingDistance > 0.0f ? y / maxMovingDistance : 0.0f;
}

void Joystick::DragTo(Vector2 screenPosition) {
    isMoving = true;
    Vector2 base = BasePosition();
    Vector2 knob = base + KnobOffset(screenPosition - base, maxMovingDistance);
    PlaceKnob(knob);
    ReadAxes(knob, base);
    // A new drag cancels a return still running, or Update would pull the knob from under the
    // finger.
    reset = false;
}

void Joystick::EndDrag() {
    isMoving = false;
    reset = true;
}

void Joystick::Update() {
    if (!reset) return;
    Vector2 base = BasePosition();
    Vector2 knob = KnobPosition();
    // The spring closes this fraction of the way home per frame; a long frame (a quarter of a
    // second or more) at most brings the knob home, never past it.
    knob -= (knob - base) * Clamp01(Time::deltaTime * kReturnRate);
    if (glm::length(knob - base) < kSnapDistance) {
        PlaceKnob(base);
        x = y = inputAxisX = inputAxisY = 0.0f;
        reset = false;
        return;
    }
    PlaceKnob(knob);
    ReadAxes(knob, base);
}

}  // namespace zk
