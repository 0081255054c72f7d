// A drop zone: while the player car is inside, what it carries can be dropped. The car's
// pick-up hand is reached through its flight component.
#pragma once
#include "engine/core/component.h"

namespace zk {
template <class T> class Schema;
class ObjectDetect;

class DropItemTrigger final : public Component {
public:
    static void Describe(Schema<DropItemTrigger>& s);

    // The pick-up hand of the car a collider belongs to, or null (not the player's, or a car
    // without a flight component or a hand).
    static ObjectDetect* DetectorOf(Collider* other);

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
};

}  // namespace zk
