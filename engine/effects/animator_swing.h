// A part that swings while an animator flag says so: a wing flapping while its flyer flies, a
// tail wagging. It turns about `axis` (local) by amplitude * sin(2 pi frequency t) in game time,
// from the rest rotation it had when it started; when the flag drops (or `unlessTrue` rises,
// a bird gliding with its wings held out) it eases back to rest at `returnSpeed` degrees a
// second. A flyer's controller sets the flags; the swing only reads them.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/effects/effects.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;

class AnimatorSwing final : public Component {
public:
    static void Describe(Schema<AnimatorSwing>& s);

    Ref<Animator> animator;
    std::string whileTrue;   // swings while this flag is true
    std::string unlessTrue;  // ... and this one (when named) is false
    Vector3 axis{0.0f, 0.0f, 1.0f};
    float amplitude = 30.0f;  // degrees either side of rest
    float frequency = 2.0f;   // swings a second
    float returnSpeed = 180.0f;

    // The angle off rest this frame, in degrees.
    float angle() const { return angle_; }
    bool swinging() const { return swinging_; }

    void Start() override;
    void Update() override;

private:
    Quaternion rest_{1.0f, 0.0f, 0.0f, 0.0f};
    float phase_ = 0.0f;  // in turns
    float angle_ = 0.0f;
    bool swinging_ = false;
};

}  // namespace zk
