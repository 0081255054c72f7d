/*
 * Turns the ground distance a walker covers into a swing angle and applies it to this object's
 * local rotation. Start stores the rest pose, and each LateUpdate measures the step since the last
 * one, moves the phase on or eases the angle back, then rebuilds the rotation from rest.
 */
#include "engine/effects/stride_swing.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/describe.h"

namespace zk {

void StrideSwing::Describe(Schema<StrideSwing>& s) {
    s.Field("body", &StrideSwing::body)
        .Field("axis", &StrideSwing::axis)
        .Field("amplitude", &StrideSwing::amplitude)
        .Field("strideLength", &StrideSwing::strideLength)
        .Field("phaseOffset", &StrideSwing::phaseOffset)
        .Field("returnSpeed", &StrideSwing::returnSpeed)
        .Field("minimumSpeed", &StrideSwing::minimumSpeed)
        .Property<float>("angle", [](const StrideSwing& w) { return w.angle(); }, nullptr)
        .Property<bool>("striding", [](const StrideSwing& w) { return w.striding(); }, nullptr);
}

void StrideSwing::Start() { rest_ = transform()->localRotation(); }

void StrideSwing::LateUpdate() {
    const Transform* b = body ? body.get() : transform();
    const Vector3 here = b->position();
    const float dt = Time::deltaTime;
    // The first update takes the current place as its start, so the distance from the origin is
    // not counted as a step.
    if (!started_) {
        started_ = true;
        last_ = here;
    }
    // Over the ground only: a walker lifted or dropped does not step.
    Vector3 moved = here - last_;
    moved.y = 0.0f;
    // Stored before the frozen-time return, so movement made while time stands still is not walked
    // off later.
    last_ = here;
    if (dt <= 0.0f) return;  // a frozen game holds the pose
    const float metres = Magnitude(moved);
    // Covering 0.07 m in 0.02 s is 3.5 m/s, above the default 0.2, so it strides.
    striding_ = std::isfinite(metres) && metres / dt > minimumSpeed && strideLength > 0.0f;
    if (striding_) {
        // Those 0.07 m over a 1.4 m stride add 0.05 of a turn; fmod keeps the phase below one
        // turn. At a phase of 0.25 the sine is 1 and the angle is the full amplitude.
        phase_ = std::fmod(phase_ + metres / strideLength, 1.0f);
        angle_ = amplitude * std::sin(6.2831853f * (phase_ + phaseOffset));
    } else {
        // At 120 degrees a second and 0.02 s the angle eases by 2.4 degrees. A negative speed
        // eases too, and a non-finite one holds the angle.
        angle_ = MoveTowards(angle_, 0.0f, std::isfinite(returnSpeed) ? std::fabs(returnSpeed) * dt : 0.0f);
    }
    if (!std::isfinite(angle_)) angle_ = 0.0f;
    const float len = Magnitude(axis);
    // An axis with no usable length cannot be normalised, so the rotation is left as it was.
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    // Built from the stored rest pose rather than the current rotation, so the swing does not pile
    // up from frame to frame.
    transform()->SetLocalRotation(rest_ * AngleAxis(angle_, axis / len));
}

}  // namespace zk
