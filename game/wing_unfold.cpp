/*
 * Swings a wing about its hinge after each frame's updates, measured from the rotation it had at
 * Start.
 */
#include "game/wing_unfold.h"

#include <cmath>

#include "engine/scene/describe.h"

namespace zk {

void WingUnfold::Describe(Schema<WingUnfold>& s) {
    s.Field("opening", &WingUnfold::opening)
        .Field("hingeAxis", &WingUnfold::hingeAxis)
        .Field("foldedAngle", &WingUnfold::foldedAngle)
        .Property<float>("open", [](const WingUnfold& w) { return w.open(); }, nullptr);
}

void WingUnfold::Start() { rest_ = transform()->localRotation(); }

void WingUnfold::LateUpdate() {
    const Transform* o = opening.get();
    const float s = o ? o->localScale().x : 0.0f;
    open_ = std::isfinite(s) ? Clamp01(s) : 0.0f;
    // Eased: the wing swings out quickly and settles flat.
    const float shown = 1.0f - (1.0f - open_) * (1.0f - open_);
    // A zero or non-finite axis cannot be normalised, so forward stands in.
    const float len = Magnitude(hingeAxis);
    const Vector3 axis = (len > 0.0f && std::isfinite(len)) ? hingeAxis / len : Vec3::forward;
    // Half open gives shown 0.75, so a foldedAngle of 90 leaves 22.5 degrees; fully open leaves
    // the rest rotation.
    const float angle = std::isfinite(foldedAngle) ? foldedAngle * (1.0f - shown) : 0.0f;
    transform()->SetLocalRotation(rest_ * AngleAxis(angle, axis));
    transform()->SetLocalScale(open_ > 0.01f ? Vec3::one : Vec3::zero);
}

}  // namespace zk
