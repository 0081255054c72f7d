/*
 * Swings a part about an axis while animator flags allow it. Start keeps the rest rotation, and
 * each Update reads the flags, moves the angle and writes the rotation afresh from rest, so
 * rounding errors do not add up over frames.
 */
#include "engine/effects/animator_swing.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

void AnimatorSwing::Describe(Schema<AnimatorSwing>& s) {
    s.Field("animator", &AnimatorSwing::animator)
        .Field("whileTrue", &AnimatorSwing::whileTrue)
        .Field("unlessTrue", &AnimatorSwing::unlessTrue)
        .Field("axis", &AnimatorSwing::axis)
        .Field("amplitude", &AnimatorSwing::amplitude)
        .Field("frequency", &AnimatorSwing::frequency)
        .Field("returnSpeed", &AnimatorSwing::returnSpeed)
        .Property<float>("angle", [](const AnimatorSwing& w) { return w.angle(); }, nullptr)
        .Property<bool>("swinging", [](const AnimatorSwing& w) { return w.swinging(); }, nullptr);
}

void AnimatorSwing::Start() { rest_ = transform()->localRotation(); }

void AnimatorSwing::Update() {
    const Animator* a = animator.get();
    // Without an animator or a flag name the part never swings.
    swinging_ = a && !whileTrue.empty() && a->GetBool(whileTrue) && (unlessTrue.empty() || !a->GetBool(unlessTrue));
    const float dt = Time::deltaTime;
    if (swinging_ && std::isfinite(frequency) && std::isfinite(amplitude)) {
        // The phase wraps at one turn to keep its precision. At frequency 2 and amplitude 30, an
        // eighth of a second gives phase 0.25 and the full 30 degrees.
        phase_ = std::fmod(phase_ + dt * frequency, 1.0f);
        angle_ = amplitude * std::sin(6.2831853f * phase_);
    } else {
        // Back to rest, and the next swing starts from there going up.
        angle_ = MoveTowards(angle_, 0.0f, std::isfinite(returnSpeed) ? std::fabs(returnSpeed) * dt : 0.0f);
        if (angle_ == 0.0f) phase_ = 0.0f;
    }
    const float len = Magnitude(axis);
    // An axis without a usable length gives no direction, so the rotation stays as it was.
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    transform()->SetLocalRotation(rest_ * AngleAxis(angle_, axis / len));
}

}  // namespace zk
