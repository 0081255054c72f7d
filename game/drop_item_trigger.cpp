#include "game/drop_item_trigger.h"

#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "game/flying.h"
#include "game/object_detect.h"

namespace zk {

void DropItemTrigger::Describe(Schema<DropItemTrigger>&) {}

ObjectDetect* DropItemTrigger::DetectorOf(Collider* other) {
    if (!other || !other->CompareTag("Player")) return nullptr;
    // The car is the body the collider moves with; a collider of its own is its own car.
    Rigidbody* body = other->attachedRigidbody();
    GameObject* car = body ? body->gameObject() : other->gameObject();
    Flying* flying = car->GetComponentInParent<Flying>();
    return flying ? flying->objectControl.get() : nullptr;
}

void DropItemTrigger::OnTriggerEnter(Collider* other) {
    if (ObjectDetect* hand = DetectorOf(other)) hand->CanDrop = true;
}

void DropItemTrigger::OnTriggerExit(Collider* other) {
    if (ObjectDetect* hand = DetectorOf(other)) hand->CanDrop = false;
}

}  // namespace zk
