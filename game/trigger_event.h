// A general trigger volume: the first collider with the given tag hides it, optionally meets
// the current objective, and runs the calls the scene bound to it.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/scene/describe_fwd.h"
#include "engine/scene/event.h"

namespace zk {

class TriggerEvent final : public Component {
public:
    static void Describe(Schema<TriggerEvent>& s);

    Event onTriggerEvent;
    bool completeTask = false;
    std::string TriggerTag;

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace zk
