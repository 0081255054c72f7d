// One of the car's flight wings seen unfolding: hinged at the body's side, it stands folded up
// along the car while the wings are shut and swings out flat as they open. How far they are open
// is the scale of the car's Wings object, which the flight switch (Flying) eases from 0 to 1 and
// back; shut, the wing is not drawn at all.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;

class WingUnfold final : public Component {
public:
    static void Describe(Schema<WingUnfold>& s);

    Ref<Transform> opening;                // the Wings object whose scale says how far open
    Vector3 hingeAxis{0.0f, 0.0f, 1.0f};   // local; folding turns about it
    float foldedAngle = 90.0f;             // degrees off flat when shut

    // 0 shut .. 1 open, as shown this frame.
    float open() const { return open_; }

    void Start() override;
    void LateUpdate() override;

private:
    Quaternion rest_{1.0f, 0.0f, 0.0f, 0.0f};
    float open_ = 0.0f;
};

}  // namespace zk
