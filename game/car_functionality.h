// The car record of the level scene and its fuel: burns throttle-seconds while the car is
// driven or flown (twice as fast while boosting), shows the gauge and the boost effect, and
// opens the refuel panel when the tank is empty.
#pragma once
#include <vector>
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class Image;
class CarController;
class ActualHoverController;
class Flying;

class CarFunctionality final : public Component {
public:
    static void Describe(Schema<CarFunctionality>& s);

    float maxFuel = 60.0f;
    float currFuel = 0.0f;
    Ref<Image> FuelIndicator;
    Ref<GameObject> boostParticle;
    // Dust thrown up behind the wheels, shown while the car drives on the ground faster than
    // dustSpeed km/h.
    std::vector<Ref<GameObject>> dustParticles;
    float dustSpeed = 35.0f;
    Ref<CarController> carController;
    Ref<ActualHoverController> hoverController;
    Ref<Flying> flyingComponent;

    void Start() override;
    void Update() override;
};

}  // namespace zk
