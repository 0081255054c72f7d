/*
 * Reports to the manager, by flyerId, when the walker enters or leaves this volume; other
 * colliders are ignored, and without a manager nothing happens.
 */
#include "flight/trigger_volume.h"

#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/manager.h"

namespace zk {

namespace {
// The match is on the name of the collider's own object, so a collider on a differently named
// child does not count.
bool IsWalker(const Collider* other) {
    return other && other->gameObject() && other->gameObject()->name == TriggerVolume::kWalkerName;
}
}  // namespace

void TriggerVolume::Describe(Schema<TriggerVolume>& s) {
    s.Field("manager", &TriggerVolume::manager).Field("flyerId", &TriggerVolume::flyerId);
}

void TriggerVolume::OnTriggerEnter(Collider* other) {
    if (IsWalker(other) && manager) manager->WalkerEnteredVolume(flyerId);
}

void TriggerVolume::OnTriggerExit(Collider* other) {
    if (IsWalker(other) && manager) manager->WalkerLeftVolume(flyerId);
}

}  // namespace zk
