// The volume around a parked flyer: while the walker stands in it, the manager knows which
// flyer F would take into use and shows the use prompt and that flyer's key help.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {

template <class T> class Schema;
class Manager;

class TriggerVolume final : public Component {
public:
    static void Describe(Schema<TriggerVolume>& s);

    // The name of the walker's collider; nothing else moves a volume.
    static constexpr const char* kWalkerName = "ThirdPersonCharacter";

    Ref<Manager> manager;
    int flyerId = 0;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
};

}  // namespace zk
