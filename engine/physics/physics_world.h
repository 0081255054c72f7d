// The physics world of one game world: the Bullet simulation behind the Rigidbody and
// Collider components, stepped in the frame loop's PhysicsStep hook. Game code reaches it
// through the components and Physics:: queries; other engine rooms (the car package) add a
// hook that runs before each simulation step.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace zk {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // One simulation step: queued forces, drag, then Bullet, then the trigger and contact
    // moments of this step.
    void PhysicsStep(float dt) override;

    Vector3 gravity() const;
    void SetGravity(Vector3 g);

    // Runs before every simulation step, in the order added, while the hook's owner lives.
    using StepHook = std::function<void(float dt)>;
    uint64_t AddPreSimulateHook(StepHook hook);
    void RemovePreSimulateHook(uint64_t id);

    // `ignore`: a body whose own colliders the ray passes through (a car probing the road
    // from inside its shape).
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, const Rigidbody* ignore = nullptr);
    int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, int layerMask,
                      QueryTriggerInteraction triggers);
    // `count` rays of one direction and length, each answered exactly as Raycast answers it
    // alone (the same objects met in the same order, so the same hit): the objects near all of
    // them are looked up once instead of once a ray. For rays that start close together, a
    // car's wheels or a hover car's probes. `hit[i]` is set where `grounded[i]` is true.
    // Returns how many hit.
    int Raycasts(const Vector3* origins, int count, Vector3 direction, RaycastHit* hit, bool* grounded,
                 float maxDistance, int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore = nullptr);

    // The component side: colliders and bodies join while shown and enabled.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    // Brings Bullet up to date with the components (shapes, settings, poses).
    void Sync();

    size_t colliderCount() const;
    size_t bodyCount() const;
    // The bodies in the world (shown and enabled), in the order they joined it.
    const std::vector<Rigidbody*>& bodies() const;
    // Rays meet boxes and spheres in closed form (exact at the face, and cheap); off, they go
    // through Bullet's GJK convex cast like every other shape, to compare the two.
    void SetClosedFormRays(bool on);
    // How many colliders the last sync looked at: the new, changed and moved ones.
    size_t lastSyncLookedAt() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace zk
