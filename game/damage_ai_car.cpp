#include "game/damage_ai_car.h"

#include "engine/core/gameobject.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "game/car_health.h"

namespace zk {

void DamageAICar::Describe(Schema<DamageAICar>& s) { s.Field("isEnabled", &DamageAICar::isEnabled); }

void DamageAICar::OnCollisionEnter(const Collision& collision) {
    if (!isEnabled) return;
    // The other body: its rigid body's object when it has one, else the collider's own.
    GameObject* other = collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject;
    if (!other || !other->CompareTag("AI")) return;
    if (CarHealth* health = other->GetComponent<CarHealth>()) health->Damage();
}

}  // namespace zk
