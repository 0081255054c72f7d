// A leg (or an arm) that swings as its walker walks: it turns about `axis` (local) by
// amplitude * sin(phase), the phase going round once every `strideLength` metres the walker's
// `body` covers over the ground, so a slow walk takes slow steps and standing still eases the
// leg back to rest at `returnSpeed` degrees a second. Two legs take opposite `phaseOffset`s.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;

class StrideSwing final : public Component {
public:
    static void Describe(Schema<StrideSwing>& s);

    Ref<Transform> body;                 // what walks; its own object when not set
    Vector3 axis{1.0f, 0.0f, 0.0f};
    float amplitude = 30.0f;             // degrees either side of rest
    float strideLength = 1.4f;           // metres a whole swing, forth and back
    float phaseOffset = 0.0f;            // in turns: 0.5 for the other leg
    float returnSpeed = 120.0f;
    float minimumSpeed = 0.2f;           // m/s below which the walker stands

    float angle() const { return angle_; }
    bool striding() const { return striding_; }

    void Start() override;
    void LateUpdate() override;

private:
    Quaternion rest_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 last_{0.0f};
    float phase_ = 0.0f;  // in turns
    float angle_ = 0.0f;
    bool striding_ = false;
    bool started_ = false;
};

}  // namespace zk
