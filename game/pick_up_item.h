// Marks an object the player car can pick up; it carries no behaviour of its own.
#pragma once
#include "engine/core/component.h"

namespace zk {
template <class T> class Schema;

class PickUpItem final : public Component {
public:
    static void Describe(Schema<PickUpItem>& s);
};

}  // namespace zk
