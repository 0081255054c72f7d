#include "flight/trigger_volume.h"

#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "flight/manager.h"

namespace zk {

namespace {
bool IsWalker(const Collider* other) {
    return other && other->gameObject() && other->gameObject()->name == TriggerVolume::kWalkerName;
}
}  // namespace

void TriggerVolume::Describe(Schema<TriggerVolume>& s) {
    s.Field("manager", &TriggerVolume::manager).Field("flyerId", &TriggerVolume::flyerId);
}

void TriggerVolume::OnTriggerEnter(Collider* other) {
    if (!IsWalker(other) || !manager) return;
    if (manager->useImage) manager->useImage->SetActive(true);
    manager->possessedControllerId = flyerId;
    manager->SetControlTextVisibility(true);
}

void TriggerVolume::OnTriggerExit(Collider* other) {
    if (!IsWalker(other) || !manager) return;
    if (manager->useImage) manager->useImage->SetActive(false);
    manager->SetControlTextVisibility(false);
    manager->possessedControllerId = 0;
}

}  // namespace zk
