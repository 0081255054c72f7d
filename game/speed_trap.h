// A gate to pass above a required speed. While it is shown the HUD shows the speed it wants;
// too slow a pass says so on screen for a moment and leaves it standing for another try.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;

class SpeedTrap final : public Component {
public:
    static void Describe(Schema<SpeedTrap>& s);

    Ref<GameObject> NextPoint;  // empty: this trap completes the level
    int targetSpeed = 0;        // km/h, compared with the car's whole km/h

    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace zk
