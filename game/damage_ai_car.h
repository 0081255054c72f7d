// On a player car: ramming a body tagged "AI" damages its CarHealth, when this car is set to.
#pragma once
#include "engine/core/component.h"

namespace zk {
template <class T> class Schema;

class DamageAICar final : public Component {
public:
    static void Describe(Schema<DamageAICar>& s);

    bool isEnabled = true;

    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace zk
