// A gate of a checkpoint chain: the player car driving or flying through it shows the next
// gate, or completes the level when it is the last one, and flashes the screen.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;

class CheckPoint final : public Component {
public:
    static void Describe(Schema<CheckPoint>& s);

    Ref<GameObject> NextPoint;  // empty: this gate ends the chain

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace zk
