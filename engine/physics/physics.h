// Physics over Bullet: rigid bodies, colliders, layers, ray casts, sphere overlaps, triggers
// and contacts. The world steps once per fixed step of the frame loop (after FixedUpdate) and
// then reports trigger and contact moments to the shown objects involved.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/math.h"

namespace zk {

class Collider;
class Rigidbody;
class Transform;
class TypeRegistry;

// A set of layers 0..31 as bits; -1 is every layer.
inline constexpr int kAllLayers = -1;
inline constexpr int LayerBit(int layer) { return (layer >= 0 && layer < 32) ? int(1u << layer) : 0; }
inline constexpr bool LayerInMask(int layer, int mask) { return (LayerBit(layer) & mask) != 0; }

// Whether queries see trigger volumes. Triggers are event volumes, not surfaces, so queries
// skip them unless asked.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   // the body the collider belongs to, if any
    Transform* transform = nullptr;   // the body's transform, else the collider's
};

namespace Physics {
// The world's gravity (default 9.81 down).
Vector3 gravity();
void SetGravity(Vector3 g);

// The closest hit along the ray within `maxDistance`, among colliders whose object's layer is
// in `layerMask`. `direction` need not be unit length (zero never hits).
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

// The colliders touching or inside a sphere, in a stable order (the order they were shown).
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
// The same into a caller's list (cleared first), so a per-step query allocates nothing.
int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                          int layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
}  // namespace Physics

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider.
void RegisterPhysicsTypes(TypeRegistry& r);

}  // namespace zk
