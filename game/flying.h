// The per-car flight switch, so far only as much as the level run and the fuel logic use: the
// mode flag and the switch that hands the car between its driving controller and its hover
// controller. The wings, the body re-tuning, the control sets, the sounds and the T key come
// with the flight-mode work.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class CarController;
class ActualHoverController;

class Flying final : public Component {
public:
    static void Describe(Schema<Flying>& s);

    Ref<CarController> carController;          // on while driving
    Ref<ActualHoverController> hoverControls;  // on while flying
    bool isFlying = false;

    void ToggleFlying();
};

}  // namespace zk
