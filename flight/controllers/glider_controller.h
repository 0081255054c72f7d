// The parachute glider, the glider and the paper airplane: launched by the manager as control
// passes to them (or by themselves when the scene starts, if it says so), steered by keys or
// hold buttons, and down for good once they touch the road.
#pragma once
#include "flight/controllers/glider_controls.h"

namespace zk {

template <class T> class Schema;

class GliderController final : public GliderControls {
public:
    static void Describe(Schema<GliderController>& s);

    bool autoTakeOff = false;
    float autoTakeOffSpeed = 10.0f;

    void Start() override;
};

}  // namespace zk
