// What the physics room keeps per component, shared by its source files only.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace zk {

class PhysicsWorld;

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// Hands Bullet's allocations to a keeper that reuses freed blocks (bullet_memory.cpp); called
// before the first Bullet object is made.
void KeepBulletMemory();

// Which component a Bullet object stands for (its user index; the user pointer is it).
enum class BulletOwner : int { None = 0, Collider = 1, Body = 2 };

struct Collider::State {
    PhysicsWorld* world = nullptr;
    bool registered = false;
    uint64_t id = 0;              // order of joining, for stable reports
    Rigidbody* owner = nullptr;   // the body it moves with, settled at sync
    bool dirty = true;            // shape or ownership must be rebuilt
    std::unique_ptr<btCollisionShape> shape;
    Collider::Key key{};
    Vector3 scale{1.0f};
    bool builtTrigger = false;
    // Its own Bullet object, for static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    int group = 0;
    Vector3 lastPos{0.0f};
    Quaternion lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 lastCenter{0.0f};  // the offset `lastPos` was taken with
    // On its world's list of colliders to look at in the next sync (new, rebuilt or moved).
    bool touched = false;
};

struct Rigidbody::State {
    State();
    PhysicsWorld* world = nullptr;
    bool registered = false;
    bool inWorld = false;
    bool dirty = true;  // the compound of colliders must be rebuilt
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;  // index = compound child index
    btVector3 localInertia{1, 1, 1};
    // Settings as last given to Bullet (-1 / unset forces the first apply).
    float appliedMass = -1.0f;
    int appliedKinematic = -1;
    int appliedGravity = -1;
    int appliedConstraints = -1;
    int group = 0;
    // The pose last written to (or read from) the transform: a difference means code moved it.
    Vector3 lastPos{0.0f};
    Quaternion lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    // Velocity changes queued by forces until the next step.
    btVector3 deltaV{0, 0, 0};
    btVector3 deltaW{0, 0, 0};
};

// The physics room's way into the components' private parts.
struct PhysicsAccess {
    static Collider::State& Of(const Collider* c) { return *c->s_; }
    static Rigidbody::State& Of(const Rigidbody* b) { return *b->s_; }
    static std::unique_ptr<btCollisionShape> MakeShape(const Collider* c, Vector3 scale) { return c->MakeShape(scale); }
    static Collider::Key ShapeKey(const Collider* c) { return c->ShapeKey(); }
    static bool StaticOnly(const Collider* c) { return c->StaticOnly(); }
};

// Collision groups: which kinds of object may meet at all. A kinematic body (moved by its
// transform) meets the static world too: it is not pushed out of it, but it touches it and
// both sides hear of the contact, as a flyer landing on the ground must.
namespace PhysicsGroup {
inline constexpr int Dynamic = 1;
inline constexpr int Kinematic = 2;
inline constexpr int Static = 4;
inline constexpr int TriggerStatic = 8;
inline constexpr int TriggerMoving = 16;
inline constexpr int All = 31;
inline int MaskOf(int group) {
    switch (group) {
        case Dynamic: return All;
        case Kinematic: return Dynamic | Static | TriggerStatic | TriggerMoving;
        case Static: return Dynamic | Kinematic | TriggerMoving;
        case TriggerStatic: return Dynamic | Kinematic | TriggerMoving;
        case TriggerMoving: return All;
    }
    return 0;
}
}  // namespace PhysicsGroup

}  // namespace zk
