// The hover flight model of a car, so far only the two readouts the fuel logic burns by: the
// thrust input of this frame and whether boost is held. The hover physics comes with the
// hover-flight work.
#pragma once
#include "engine/core/component.h"

namespace zk {
template <class T> class Schema;

class ActualHoverController final : public Component {
public:
    static void Describe(Schema<ActualHoverController>& s);

    float VerticalVal = 0.0f;  // thrust input, -1..1 (doubled while boosting)
    bool boosting = false;     // the boost key is held
};

}  // namespace zk
