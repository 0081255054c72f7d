// Marks a car of the surrounding traffic; it carries no behaviour of its own.
#pragma once
#include "engine/core/component.h"

namespace zk {
template <class T> class Schema;

class TrafficData final : public Component {
public:
    static void Describe(Schema<TrafficData>& s);
};

}  // namespace zk
