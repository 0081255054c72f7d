#include "engine/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace zk {

namespace {
// After this many colliders join (a level loading), Bullet's trees are rebuilt balanced once the
// standing ones have settled into its tree of fixed objects: added one by one the tree is deep,
// and every ray and overlap walks it.
constexpr size_t kBalanceAfter = 64;
// Rays are cut at this length: beyond it float precision makes hit distances meaningless.
constexpr float kMaxRayLength = 10000.0f;

using Access = PhysicsAccess;

// The ids give a sort order that outlasts the colliders, while the Refs read empty once a collider
// is destroyed. A collider gets a new id each time it joins, so hiding and showing it makes a new
// pair. The trigger flag is the one seen when the record was made.
struct PairRecord {
    uint64_t a = 0, b = 0;  // collider ids, a < b
    Ref<Collider> ca, cb;
    bool trigger = false;
    bool touching = false;  // a point at or inside contact this step
    Vector3 point{0.0f};
    Vector3 normalOnB{0.0f};  // points from b toward a
    float relativeSpeed = 0.0f;
    bool operator<(const PairRecord& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// An exit event carries the record stored in the earlier step, so its point, normal and speed are
// the last ones known and not fresh values.
enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
struct PhysicsEvent {
    EventKind kind;
    PairRecord pair;
};

Rigidbody* OwnerOf(const Collider* c) { return Access::Of(c).owner; }

// Calls `fn` on each enabled component of a shown object; stops if the object or `keep`
// dies on the way (a handler may destroy or hide things). A handler that throws is logged
// with its component and the moment, and the others still hear of the contact.
template <class Fn>
void EachReceiver(GameObject* g, const Ref<Collider>& keep, const char* moment, Fn&& fn) {
    if (!g || !g->activeInHierarchy()) return;
    // The size is read again on each turn because a handler may add or remove components while the
    // loop runs.
    Ref<GameObject> self(g);
    for (size_t i = 0; self && keep && i < g->components().size(); ++i) {
        Component* c = g->components()[i].get();
        if (c->isActiveAndEnabled()) Guarded(c, moment, [&] { fn(c); });
    }
}

// Trigger moments go to the collider's own object first and then to its body's object when that is
// a different one. A trigger on a child of a vehicle is heard by the child and then by the
// vehicle. SendCollision differs: it tells one object only.
void SendTrigger(Collider* to, Collider* other, bool enter) {
    Ref<Collider> keepTo(to), keepOther(other);
    GameObject* g = to->gameObject();
    Rigidbody* rb = OwnerOf(to);
    GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
    auto call = [&](Component* c) {
        if (!keepOther) return;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    };
    const char* moment = enter ? "OnTriggerEnter" : "OnTriggerExit";
    EachReceiver(g, keepOther, moment, call);
    if (keepTo && bodyObject && bodyObject != g) EachReceiver(bodyObject, keepOther, moment, call);
}

// The receiver is the body's object when the collider has a body, else the collider's own object.
// The normal must already point toward the receiver, which is why Dispatch flips it for the second
// side.
void SendCollision(Collider* to, Collider* other, Vector3 point, Vector3 normal, float speed, bool enter) {
    Rigidbody* rb = OwnerOf(to);
    GameObject* receiver = rb ? rb->gameObject() : to->gameObject();
    Rigidbody* otherBody = OwnerOf(other);
    Collision col;
    col.collider = other;
    col.gameObject = other->gameObject();
    col.rigidbody = otherBody;
    col.transform = otherBody ? otherBody->transform() : other->transform();
    col.point = point;
    col.normal = normal;
    col.relativeSpeed = speed;
    Ref<Collider> keep(other);
    if (enter)
        EachReceiver(receiver, keep, "OnCollisionEnter", [&](Component* c) { c->OnCollisionEnter(col); });
    else
        EachReceiver(receiver, keep, "OnCollisionExit", [&](Component* c) { c->OnCollisionExit(col); });
}

// The sign is dropped, so a mirrored scale of (-2, 1, 1) builds the same shape as (2, 1, 1), and
// flipping a sign alone does not trigger a rebuild in Sync.
Vector3 AbsScale(const Transform* t) { return glm::abs(t->lossyScale()); }
}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared after the four parts it points to: members are destroyed in reverse order, so the
    // world goes before its dispatcher, broadphase, solver and configuration.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<Collider*> colliders;  // joining order
    // Each collider's own settings as the last step's look at them found them, beside it in one
    // array parallel to `colliders`: the look of every step reads the collider and this, and
    // goes to the collider's state only when something differs.
    struct Seen {
        Collider* collider = nullptr;
        std::array<float, 4> key{};
        Vector3 center{0.0f};
        bool trigger = false;
    };
    std::vector<Seen> seen;
    std::vector<Collider*> touched;    // to look at in the next sync
    std::vector<Collider*> ridingTriggers;  // triggers with their own object on a moving body
    std::vector<btCollisionObject*> awake;  // scratch
    std::vector<const btDbvtProxy*> near;   // scratch: the objects around a batch of rays
    size_t lookedAt = 0;
    // Colliders that joined since Bullet's trees were last rebuilt balanced, and the steps left
    // until those have all been sorted into its tree of fixed objects (-1: nothing to do).
    size_t joinedSinceBalance = 0;
    int stepsToBalance = -1;
    bool closedFormRays = true;
    uint64_t posesReadAt = ~uint64_t{0};  // Transform::listedCount() when the bodies' poses were last read
    std::vector<Rigidbody*> bodies;
    uint64_t nextId = 1;
    bool structureDirty = true;
    bool inHooks = false;
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;

    struct Hook {
        uint64_t id;
        StepHook fn;
        bool removed = false;
    };
    // While the hooks run, `hooks` neither grows nor loses an entry (the running hook's own
    // function stays alive): a hook added then waits in `added` and first runs next step, and
    // one removed is only marked, runs no more, and goes once the run is over.
    std::vector<Hook> hooks;
    std::vector<Hook> added;
    uint64_t nextHook = 1;

    std::vector<PairRecord> prev;     // pairs in touch after the last step, sorted
    std::vector<PairRecord> present;  // scratch
    std::vector<PairRecord> kept;     // scratch
    std::vector<PhysicsEvent> events; // scratch
    // The trigger exits of a collider going, kept between removals: a checkpoint or a pickup
    // switched off in play reports its exits without allocating.
    std::vector<PairRecord> exits;

    Impl() {
        exits.reserve(16);
        touched.reserve(64);
        awake.reserve(64);
        near.reserve(64);
        world.setGravity(ToBt(gravity));
        // Only moving objects need their bounds refreshed each step; static ones are
        // refreshed here when their transform moves.
        world.setForceUpdateAllAabbs(false);
        // Room for the contacts of a busy level from the start, so that the pair lists do not
        // grow (allocate) in play each time the traffic makes a few more contacts than before.
        constexpr size_t kPairs = 256;
        prev.reserve(kPairs);
        present.reserve(kPairs);
        kept.reserve(kPairs);
        events.reserve(kPairs);
    }

    ~Impl() {
        for (Collider* c : colliders) {
            auto& s = Access::Of(c);
            if (s.object) world.removeCollisionObject(s.object.get());
            s.registered = false;
            s.world = nullptr;
            s.owner = nullptr;
            s.touched = false;
            c->transform()->physicsColliders--;
        }
        for (Rigidbody* b : bodies) {
            auto& s = Access::Of(b);
            if (s.inWorld) world.removeRigidBody(s.body.get());
            s.inWorld = false;
            s.registered = false;
            s.world = nullptr;
        }
    }

    // The user index tells which type the user pointer has. For a body, the child index picks the
    // collider from children. Without a usable index, a body with one child still gives that
    // child, while one with several gives null, since the choice would be arbitrary.
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const {
        if (!o) return nullptr;
        auto kind = static_cast<BulletOwner>(o->getUserIndex());
        if (kind == BulletOwner::Collider) return static_cast<Collider*>(o->getUserPointer());
        if (kind == BulletOwner::Body) {
            auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
            auto& s = Access::Of(rb);
            if (childIndex >= 0 && childIndex < static_cast<int>(s.children.size()))
                return s.children[static_cast<size_t>(childIndex)];
            return s.children.size() == 1 ? s.children[0] : nullptr;
        }
        return nullptr;
    }

    // The body a Bullet object moves with: its own, or the one a trigger rides on.
    const Rigidbody* BodyOf(const btCollisionObject* o) const {
        auto kind = static_cast<BulletOwner>(o->getUserIndex());
        if (kind == BulletOwner::Body) return static_cast<const Rigidbody*>(o->getUserPointer());
        if (kind == BulletOwner::Collider) return OwnerOf(static_cast<const Collider*>(o->getUserPointer()));
        return nullptr;
    }

    // Walks from the collider's own object up through its parents and takes the nearest registered
    // body. A body that is not registered is passed over, so its colliders fall to the next one
    // up, or become static if there is none.
    Rigidbody* FindOwner(Collider* c) const {
        if (Access::StaticOnly(c)) return nullptr;
        for (GameObject* o = c->gameObject(); o; o = o->parent()) {
            if (Rigidbody* rb = o->GetComponent<Rigidbody>())
                if (Access::Of(rb).registered) return rb;
        }
        return nullptr;
    }

    // The centre offset goes through the full transform, scale included, while the rotation is the
    // object's own.
    static void WorldPoseOf(const Collider* c, Vector3& p, Quaternion& q) {
        const Transform* t = c->transform();
        p = t->TransformPoint(c->center);
        q = t->rotation();
    }

    void RemoveObject(Collider* c) {
        auto& s = Access::Of(c);
        if (s.group == PhysicsGroup::TriggerMoving) std::erase(ridingTriggers, c);
        s.group = 0;
        if (s.object) {
            world.removeCollisionObject(s.object.get());
            s.object.reset();
        }
    }

    void RebuildCollider(Collider* c, Vector3 scale) {
        auto& s = Access::Of(c);
        if (s.object) world.removeCollisionObject(s.object.get());
        if (s.group == PhysicsGroup::TriggerMoving) std::erase(ridingTriggers, c);
        s.group = 0;
        if (s.shape) retired.push_back(std::move(s.shape));
        s.scale = scale;
        s.key = Access::ShapeKey(c);
        s.builtTrigger = c->isTrigger;
        s.shape = Access::MakeShape(c, scale);
        bool standalone = !s.owner || c->isTrigger || Access::StaticOnly(c);
        if (standalone && s.shape) {
            if (!s.object) s.object = std::make_unique<btCollisionObject>();
            btCollisionObject* o = s.object.get();
            o->setCollisionShape(s.shape.get());
            o->setUserIndex(static_cast<int>(BulletOwner::Collider));
            o->setUserPointer(c);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags);
            s.group = c->isTrigger ? (s.owner ? PhysicsGroup::TriggerMoving : PhysicsGroup::TriggerStatic)
                                   : PhysicsGroup::Static;
            // A trigger riding on a body must stay awake to notice what it sweeps into.
            o->forceActivationState(s.group == PhysicsGroup::TriggerMoving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            WorldPoseOf(c, s.lastPos, s.lastRot);
            s.lastCenter = c->center;
            o->setWorldTransform(ToBt(s.lastPos, s.lastRot));
            world.addCollisionObject(o, s.group, PhysicsGroup::MaskOf(s.group));
            if (s.group == PhysicsGroup::TriggerMoving) ridingTriggers.push_back(c);
            if (++joinedSinceBalance == kBalanceAfter) stepsToBalance = 3;
        } else {
            s.object.reset();
        }
        if (s.owner) Access::Of(s.owner).dirty = true;
        s.dirty = false;
    }

    // Gathers the body's solid colliders into a fresh compound. It leaves the body outside the
    // world, so ApplyBodySettings must follow to add it back with mass and inertia that fit the
    // new shape.
    void RebuildBody(Rigidbody* rb) {
        auto& s = Access::Of(rb);
        if (s.inWorld) {
            world.removeRigidBody(s.body.get());
            s.inWorld = false;
        }
        auto compound = std::make_unique<btCompoundShape>();
        s.children.clear();
        const Transform* bt = rb->transform();
        Vector3 bp = bt->position();
        Quaternion bq = bt->rotation();
        Quaternion inv = glm::inverse(bq);
        for (Collider* c : colliders) {
            auto& cs = Access::Of(c);
            // A collider with its own Bullet object is left out, otherwise it would collide twice,
            // once alone and once as part of the body.
            if (cs.owner != rb || c->isTrigger || Access::StaticOnly(c) || !cs.shape || cs.object) continue;
            Vector3 p;
            Quaternion q;
            WorldPoseOf(c, p, q);
            // Child poses are relative to the body: with an unrotated body at (1, 0, 0) and a
            // collider at (1, 2, 0), the child sits at (0, 2, 0). World positions already contain
            // the scale, so only translation and rotation are undone.
            compound->addChildShape(ToBt(inv * (p - bp), glm::normalize(inv * q)), cs.shape.get());
            // Must stay in step with addChildShape, because ColliderOf uses Bullet's child index
            // directly as an index into this list.
            s.children.push_back(c);
        }
        // A solid ball has 0.4 * m * r * r, so 1 kg at r = 0.5 gives 0.1 on each axis.
        btVector3 perKg(0.1f, 0.1f, 0.1f);  // a 0.5 m ball, for a body with no shape
        if (compound->getNumChildShapes() > 0) {
            // The inertia is computed for 1 kg, so a later change of mass needs only a
            // multiplication and no new compound.
            compound->calculateLocalInertia(1.0f, perKg);
            // Bullet takes an inertia of zero as unable to turn about that axis, so tiny values
            // are raised to a small floor. The negated test also catches NaN.
            for (int i = 0; i < 3; ++i)
                if (!(perKg[i] > 1e-6f)) perKg[i] = 1e-6f;
        }
        s.localInertia = perKg;
        // The body is given the new compound before the old one is retired, so it is not left
        // pointing at a shape that has been freed.
        s.body->setCollisionShape(compound.get());
        if (s.compound) retiredCompounds.push_back(std::move(s.compound));
        s.compound = std::move(compound);
        // No real mass equals -1, so the next ApplyBodySettings passes mass and the new inertia to
        // Bullet again.
        s.appliedMass = -1.0f;
        s.dirty = false;
    }

    // Settings and world membership; true when the body was (re)added.
    void ApplyBodySettings(Rigidbody* rb) {
        // Each setting is compared with the value last applied, and the order matters: a kinematic
        // switch invalidates mass and gravity, and a mass change invalidates gravity, so each must
        // come before the ones it resets.
        auto& s = Access::Of(rb);
        btRigidBody* body = s.body.get();
        int kin = rb->isKinematic ? 1 : 0;
        bool readd = !s.inWorld;
        if (kin != s.appliedKinematic) {
            int flags = body->getCollisionFlags();
            flags = kin ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setCollisionFlags(flags);
            // The value -1 marks a first apply, where there is no switch to react to and the body
            // keeps the velocity it already has.
            if (s.appliedKinematic != -1) {
                // A body taken over by its transform stops; one handed back starts from rest.
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
                s.deltaV.setZero();
                s.deltaW.setZero();
            }
            if (kin)
                body->forceActivationState(DISABLE_DEACTIVATION);
            else
                body->forceActivationState(ACTIVE_TAG);
            // Kinematic and dynamic bodies differ in mass and in collision group. The mass is
            // therefore applied again, and the body is re-added because the group can change only
            // then.
            s.appliedKinematic = kin;
            s.appliedMass = -1.0f;
            s.appliedGravity = -1;
            readd = true;
        }
        // The floor keeps a mass of zero or less from reaching Bullet, which would treat zero as
        // an immovable body.
        float m = std::max(rb->mass, 1e-4f);
        if (m != s.appliedMass) {
            if (kin) {
                body->setMassProps(0.0f, btVector3(0, 0, 0));
                // Bullet marks a massless body static; ours is moved, and must stay on the
                // list of bodies whose motion it measures.
                body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
            } else
                body->setMassProps(m, s.localInertia * m);
            // The world-space tensor is derived from the local inertia and the rotation, so it
            // must be refreshed once setMassProps has changed the local values.
            body->updateInertiaTensor();
            s.appliedMass = m;
            // Bullet stores gravity scaled by mass, so it is set again below. That branch also
            // wakes a body that is not kinematic.
            s.appliedGravity = -1;
        }
        int grav = rb->useGravity ? 1 : 0;
        if (grav != s.appliedGravity) {
            body->setGravity(grav ? ToBt(gravity) : btVector3(0, 0, 0));
            if (!kin) body->activate(true);
            s.appliedGravity = grav;
        }
        // The constraint bits become per-axis factors, which ApplyForcesAndDrag also uses to
        // filter queued velocity changes.
        if (rb->constraints != s.appliedConstraints) {
            body->setLinearFactor(LinearFactorOf(rb->constraints));
            body->setAngularFactor(AngularFactorOf(rb->constraints));
            s.appliedConstraints = rb->constraints;
        }
        // On adding, the pose comes from the transform and is written to the body, its
        // interpolation pose and its motion state alike, so Bullet sees no jump to turn into
        // velocity. Storing it as the last pose also makes SyncBodyPose a no-op for this round.
        if (readd) {
            if (s.inWorld) world.removeRigidBody(body);
            s.group = kin ? PhysicsGroup::Kinematic : PhysicsGroup::Dynamic;
            Vector3 p = rb->transform()->position();
            Quaternion q = rb->transform()->rotation();
            btTransform tr = ToBt(p, q);
            body->setWorldTransform(tr);
            body->setInterpolationWorldTransform(tr);
            s.motion->setWorldTransform(tr);
            s.lastPos = p;
            s.lastRot = q;
            world.addRigidBody(body, s.group, PhysicsGroup::MaskOf(s.group));
            // Adding resets gravity from the world unless told not to, and the flag is ours.
            body->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            s.inWorld = true;
        }
    }

    // A factor of 1 leaves an axis free and 0 locks it: freezing only position Y gives (1, 0, 1).
    static btVector3 LinearFactorOf(int c) {
        using namespace RigidbodyConstraints;
        return btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1);
    }
    static btVector3 AngularFactorOf(int c) {
        using namespace RigidbodyConstraints;
        return btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1);
    }

    void SyncBodyPose(Rigidbody* rb) {
        auto& s = Access::Of(rb);
        if (!s.inWorld) return;
        const Transform* t = rb->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // The test is exact on purpose: lastPos and lastRot hold the very values last read from
        // the transform, so any difference means that something else moved it.
        if (p == s.lastPos && q == s.lastRot) return;
        btTransform tr = ToBt(p, q);
        btRigidBody* body = s.body.get();
        // Bullet reads a kinematic body's pose from its motion state at the start of a step, so
        // setting only the world transform would be undone.
        s.motion->setWorldTransform(tr);
        body->setWorldTransform(tr);
        // A kinematic body keeps its old interpolation pose here, because Bullet measures its
        // velocity from the distance between that pose and the new one. That velocity is what
        // pushes the bodies it touches.
        if (!rb->isKinematic) {
            // Code moved a dynamic body: a teleport, keeping its velocity.
            body->setInterpolationWorldTransform(tr);
            body->activate(true);
        }
        // The world does not refresh the bounds of sleeping objects by itself, so a moved body
        // must have its own updated or the broadphase would look for it in the old place.
        world.updateSingleAabb(body);
        s.lastPos = p;
        s.lastRot = q;
    }

    // A collider to look at in the next sync of its own world.
    static void Touch(Collider* c) {
        auto& s = Access::Of(c);
        if (s.touched || !s.registered || !s.world) return;
        s.touched = true;
        s.world->impl_->touched.push_back(c);
    }

    // The colliders at and below each transform that moved since the last sync, in any world.
    static void TakeMoves() {
        for (Transform* t : Transform::moved()) TouchBelow(t->gameObject());
        Transform::ForgetMoved();
    }
    static void TouchBelow(GameObject* g) {
        // Only as far along the object's components as its joined colliders go.
        uint32_t left = g->transform()->physicsColliders;
        for (size_t i = 0; left > 0 && i < g->components().size(); ++i)
            if (auto* c = dynamic_cast<Collider*>(g->components()[i].get())) {
                if (!Access::Of(c).registered) continue;
                Touch(c);
                --left;
            }
        for (const auto& child : g->children()) TouchBelow(child.get());
    }

    // Brings Bullet up to date. Only what moved, was added or changed costs anything; settings
    // edited in place on a collider (its size, trigger flag, offset) are read over every
    // collider when `settings` is set, which each step does.
    void Sync(bool settings = true) {
        TakeMoves();
        if (settings && !structureDirty) {
            // What a collider was built with is what the last look saw, unless it was rebuilt
            // since from settings changed again (then it is looked at once more, to no effect).
            const size_t n = seen.size();
            Seen* list = seen.data();
            for (size_t i = 0; i < n; ++i) {
                if (i + 8 < n) __builtin_prefetch(list[i + 8].collider);
                Seen& e = list[i];
                Collider* c = e.collider;
                const std::array<float, 4> key = Access::ShapeKey(c);
                if (c->isTrigger == e.trigger && c->center == e.center && key == e.key) continue;
                e.trigger = c->isTrigger;
                e.center = c->center;
                e.key = key;
                Touch(c);
            }
        } else if (structureDirty || settings) {
            // Every collider is looked at: ask for the ones a few places ahead, and their
            // states a little nearer, so that memory is there when the walk reaches them.
            const size_t n = colliders.size();
            Collider* const* list = colliders.data();
            for (size_t i = 0; i < n; ++i) {
                if (i + 8 < n) __builtin_prefetch(list[i + 8]);
                if (i + 4 < n) __builtin_prefetch(&Access::Of(list[i + 4]));
                Collider* c = list[i];
                auto& s = Access::Of(c);
                if (structureDirty) {
                    Rigidbody* o = FindOwner(c);
                    if (o != s.owner) {
                        if (s.owner) Access::Of(s.owner).dirty = true;
                        s.owner = o;
                        s.dirty = true;
                    }
                }
                if (s.dirty || c->isTrigger != s.builtTrigger || (s.object && c->center != s.lastCenter) ||
                    Access::ShapeKey(c) != s.key)
                    Touch(c);
                Seen& e = seen[i];
                e.trigger = c->isTrigger;
                e.center = c->center;
                e.key = Access::ShapeKey(c);
            }
            structureDirty = false;
        }
        // In joining order, as Bullet was always given them.
        if (touched.size() > 1)
            std::sort(touched.begin(), touched.end(),
                      [](const Collider* a, const Collider* b) { return Access::Of(a).id < Access::Of(b).id; });
        for (Collider* c : touched) {
            auto& s = Access::Of(c);
            Vector3 scale = AbsScale(c->transform());
            if (!s.dirty && (scale != s.scale || c->isTrigger != s.builtTrigger || Access::ShapeKey(c) != s.key))
                s.dirty = true;
            if (s.dirty) RebuildCollider(c, scale);
        }
        // A body's pose is read again only when some transform has moved since the last time
        // they were read (the list of moves was empty then): else each is where it was.
        const bool posesMayDiffer = Transform::listedCount() != posesReadAt;
        for (Rigidbody* rb : bodies) {
            auto& s = Access::Of(rb);
            if (s.dirty) RebuildBody(rb);
            ApplyBodySettings(rb);
            if (posesMayDiffer) SyncBodyPose(rb);
        }
        posesReadAt = Transform::listedCount();
        for (Collider* c : touched) {
            auto& s = Access::Of(c);
            s.touched = false;
            if (!s.object) continue;
            Vector3 p;
            Quaternion q;
            WorldPoseOf(c, p, q);
            s.lastCenter = c->center;
            if (p == s.lastPos && q == s.lastRot) continue;
            s.lastPos = p;
            s.lastRot = q;
            s.object->setWorldTransform(ToBt(p, q));
            world.updateSingleAabb(s.object.get());
        }
        lookedAt = touched.size();
        touched.clear();
        retired.clear();
        retiredCompounds.clear();
    }

    // What a query outside a step needs: the sync of what changed, and fresh bounds for the
    // objects Bullet counts as awake (the ones its own refresh of all bounds would touch), in
    // Bullet's order.
    void SyncForQuery() {
        Sync(false);
        awake.clear();
        for (Rigidbody* rb : bodies) {
            auto& s = Access::Of(rb);
            if (s.inWorld) awake.push_back(s.body.get());
        }
        for (Collider* c : ridingTriggers) {
            auto& s = Access::Of(c);
            if (s.object) awake.push_back(s.object.get());
        }
        std::sort(awake.begin(), awake.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        for (btCollisionObject* o : awake)
            if (o->isActive()) world.updateSingleAabb(o);
    }

    // Turns queued velocity changes and drag into velocities just before Bullet steps. Frozen axes
    // drop their share of the queue.
    void ApplyForcesAndDrag(float dt) {
        for (Rigidbody* rb : bodies) {
            auto& s = Access::Of(rb);
            if (!s.inWorld || rb->isKinematic) continue;
            btRigidBody* body = s.body.get();
            btVector3 v = body->getLinearVelocity();
            btVector3 w = body->getAngularVelocity();
            // Noted before the queue is cleared, so that a sleeping body wakes when pushed and
            // stays asleep when only drag would act on it.
            bool pushed = !s.deltaV.isZero() || !s.deltaW.isZero();
            v += s.deltaV * body->getLinearFactor();
            w += s.deltaW * body->getAngularFactor();
            s.deltaV.setZero();
            s.deltaW.setZero();
            // Dividing, instead of subtracting a share, means that strong drag slows a body
            // without reversing it. With drag 2 and a step of 0.02 the divisor is 1.04, so a speed
            // of 5.2 becomes 5.
            v /= 1.0f + std::max(rb->drag, 0.0f) * dt;
            w /= 1.0f + std::max(rb->angularDrag, 0.0f) * dt;
            body->setLinearVelocity(v);
            body->setAngularVelocity(w);
            if (pushed) body->activate(true);
        }
    }

    // Kinematic bodies are skipped because their transform leads and Bullet follows; for dynamic
    // bodies it is the other way round.
    void WriteBack() {
        for (Rigidbody* rb : bodies) {
            auto& s = Access::Of(rb);
            if (!s.inWorld || rb->isKinematic) continue;
            const btTransform& tr = s.body->getWorldTransform();
            Transform* t = rb->transform();
            t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
            // Read back from the transform and not from Bullet: a trip through a parent may round
            // the numbers, and the exact test in SyncBodyPose would take that for a move by code.
            s.lastPos = t->position();
            s.lastRot = t->rotation();
        }
    }

    void CollectPairs() {
        present.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            // The deepest point stands for the whole manifold. Distance is negative inside, so
            // -0.01 is chosen over 0.002.
            int deepest = 0;
            for (int k = 1; k < points; ++k)
                if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
            const btManifoldPoint& pt = m->getContactPoint(deepest);
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            auto& sa = Access::Of(a);
            auto& sb = Access::Of(b);
            if (!sa.registered || !sb.registered) continue;
            PairRecord r;
            Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);
            // The lower id goes first, so a pair has one key whichever way round Bullet reports
            // it. The normal is flipped along with the swap, to keep pointing from b toward a.
            // After the swap sa and sb no longer match a and b, so the ids are read again below.
            if (sa.id > sb.id) {
                std::swap(a, b);
                normalOnB = -normalOnB;
            }
            r.a = Access::Of(a).id;
            r.b = Access::Of(b).id;
            r.ca = a;
            r.cb = b;
            r.trigger = a->isTrigger || b->isTrigger;
            // Bullet also keeps points with a small gap between the surfaces; those do not count
            // as a touch.
            r.touching = pt.getDistance() <= 0.0f;
            r.point = FromBt(pt.getPositionWorldOnB());
            r.normalOnB = normalOnB;
            Rigidbody* ra = OwnerOf(a);
            Rigidbody* rbb = OwnerOf(b);
            // A collider without a body counts as standing still, so a body moving at 3 past a
            // wall gives 3, and two bodies with equal velocities give 0.
            Vector3 va = ra ? ra->velocity() : Vector3(0.0f);
            Vector3 vb = rbb ? rbb->velocity() : Vector3(0.0f);
            r.relativeSpeed = Magnitude(va - vb);
            present.push_back(std::move(r));
        }
        // Sorting puts records of the same pair next to each other for the merge below, and gives
        // Step the order it needs.
        std::sort(present.begin(), present.end());
        // One record per collider pair; touching if any of its manifolds touches.
        kept.clear();
        for (PairRecord& r : present) {
            if (!kept.empty() && kept.back().a == r.a && kept.back().b == r.b) {
                kept.back().touching = kept.back().touching || r.touching;
                continue;
            }
            kept.push_back(std::move(r));
        }
        present.swap(kept);
    }

    // Walks two sorted lists side by side. With pairs 1-2 and 1-5 before, and 1-5 and a touching
    // 2-3 now, 1-2 exits, 1-5 stays and 2-3 enters.
    void Step(float dt) {
        CollectPairs();
        // A pair counts from its first touch until Bullet drops its last contact point,
        // so a resting contact does not flicker in and out.
        events.clear();
        kept.clear();
        size_t j = 0;
        for (PairRecord& r : present) {
            while (j < prev.size() && prev[j] < r) {
                events.push_back({prev[j].trigger ? EventKind::TriggerExit : EventKind::CollisionExit, prev[j]});
                ++j;
            }
            // The operator compares only the ids, so two records match when neither sorts before
            // the other.
            bool wasIn = j < prev.size() && !(r < prev[j]) && !(prev[j] < r);
            if (wasIn) ++j;
            // A new pair with a gap is not stored either, so it can still enter in a later step,
            // once it touches.
            if (!wasIn && !r.touching) continue;
            if (!wasIn) events.push_back({r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, r});
            kept.push_back(r);
        }
        // Old pairs that sort after the last present one have no match left and end here.
        for (; j < prev.size(); ++j)
            events.push_back({prev[j].trigger ? EventKind::TriggerExit : EventKind::CollisionExit, prev[j]});
        prev.swap(kept);
        (void)dt;
    }

    void Dispatch() {
        // Handlers may hide, show or destroy anything, this list included: work on a copy.
        std::vector<PhysicsEvent> batch;
        batch.swap(events);
        for (PhysicsEvent& e : batch) {
            Collider* a = e.pair.ca.get();
            Collider* b = e.pair.cb.get();
            // An earlier handler in this batch may have destroyed or hidden one side. Both must
            // still be registered, or the event is dropped.
            if (!a || !b || !Access::Of(a).registered || !Access::Of(b).registered) continue;
            switch (e.kind) {
                case EventKind::TriggerEnter:
                case EventKind::TriggerExit: {
                    bool enter = e.kind == EventKind::TriggerEnter;
                    SendTrigger(a, b, enter);
                    // The first side's handler may have destroyed either collider, so both Refs
                    // are tested again before the second call.
                    if (e.pair.cb && e.pair.ca) SendTrigger(b, a, enter);
                    break;
                }
                case EventKind::CollisionEnter:
                case EventKind::CollisionExit: {
                    bool enter = e.kind == EventKind::CollisionEnter;
                    // The stored normal points toward a, so a receives it as it is and b receives
                    // it negated: each side sees a normal pointing at itself.
                    SendCollision(a, b, e.pair.point, e.pair.normalOnB, e.pair.relativeSpeed, enter);
                    if (e.pair.cb && e.pair.ca)
                        SendCollision(b, a, e.pair.point, -e.pair.normalOnB, e.pair.relativeSpeed, enter);
                    break;
                }
            }
        }
        batch.clear();
        if (events.empty()) events.swap(batch);  // keep the storage for the next step
    }
};

PhysicsWorld::PhysicsWorld() : impl_((KeepBulletMemory(), std::make_unique<Impl>())) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    // Bullet's own setGravity also reaches bodies that have useGravity off. Resetting the applied
    // value makes the next Sync give each body its own choice again and wake the dynamic ones.
    for (Rigidbody* rb : impl_->bodies) Access::Of(rb).appliedGravity = -1;
}

uint64_t PhysicsWorld::AddPreSimulateHook(StepHook hook) {
    Impl& m = *impl_;
    uint64_t id = m.nextHook++;
    (m.inHooks ? m.added : m.hooks).push_back({id, std::move(hook)});
    return id;
}

void PhysicsWorld::RemovePreSimulateHook(uint64_t id) {
    Impl& m = *impl_;
    std::erase_if(m.added, [id](const Impl::Hook& h) { return h.id == id; });
    if (m.inHooks) {
        for (auto& h : m.hooks)
            if (h.id == id) h.removed = true;
    } else {
        std::erase_if(m.hooks, [id](const Impl::Hook& h) { return h.id == id; });
    }
}

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& m = *impl_;
    m.Sync();
    // The hooks only push bodies; the poses they query are the ones just synced.
    m.inHooks = true;
    // A hook that throws is logged and the step goes on, so the flag always comes down.
    for (size_t i = 0; i < m.hooks.size(); ++i) {
        Impl::Hook& h = m.hooks[i];
        if (!h.removed && h.fn) Guarded(nullptr, "A physics step hook", [&] { h.fn(dt); });
    }
    m.inHooks = false;
    std::erase_if(m.hooks, [](const Impl::Hook& h) { return h.removed; });
    for (auto& h : m.added) m.hooks.push_back(std::move(h));
    m.added.clear();
    m.ApplyForcesAndDrag(dt);
    m.world.stepSimulation(dt, 0, dt);
    if (m.stepsToBalance >= 0 && m.stepsToBalance-- == 0) {
        m.broadphase.optimize();
        m.joinedSinceBalance = 0;
    }
    m.WriteBack();
    m.Step(dt);
    m.Dispatch();
}

void PhysicsWorld::Sync() { impl_->Sync(); }

void PhysicsWorld::Add(Collider* c) {
    auto& s = Access::Of(c);
    if (s.registered) return;
    s.registered = true;
    s.world = this;
    s.id = impl_->nextId++;
    s.owner = impl_->FindOwner(c);
    s.dirty = true;
    impl_->colliders.push_back(c);
    // Seen with settings no collider has (NaN), so the next look finds it changed.
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    impl_->seen.push_back({c, {kNone, kNone, kNone, kNone}, Vector3(kNone), !c->isTrigger});
    c->transform()->physicsColliders++;
    Impl::Touch(c);
}

void PhysicsWorld::Remove(Collider* c) {
    Impl& m = *impl_;
    auto& s = Access::Of(c);
    if (!s.registered) return;
    // Triggers it was inside of (or that were around it) report the exit now. The exit
    // calls may remove colliders in turn: each removal on the stack has its own list.
    std::vector<PairRecord> exits;
    exits.swap(m.exits);
    exits.clear();
    std::erase_if(m.prev, [&](const PairRecord& r) {
        // A pair whose other side has already gone goes too (its Ref reads empty).
        Collider* a = r.ca.get();
        Collider* b = r.cb.get();
        if (a && b && a != c && b != c) return false;
        if (r.trigger) exits.push_back(r);
        return true;
    });
    m.RemoveObject(c);
    if (auto at = std::find(m.colliders.begin(), m.colliders.end(), c); at != m.colliders.end()) {
        m.seen.erase(m.seen.begin() + (at - m.colliders.begin()));
        m.colliders.erase(at);
    }
    if (s.touched) std::erase(m.touched, c);
    s.touched = false;
    c->transform()->physicsColliders--;
    Rigidbody* owner = s.owner;
    s.registered = false;
    s.owner = nullptr;
    s.dirty = true;
    if (owner && Access::Of(owner).registered) {
        // Its body must not keep a shape that is about to go.
        m.RebuildBody(owner);
        m.ApplyBodySettings(owner);
    }
    s.world = nullptr;
    for (PairRecord& r : exits) {
        Collider* a = r.ca.get();
        Collider* b = r.cb.get();
        if (!a || !b) continue;
        SendTrigger(a, b, false);
        if (r.ca && r.cb) SendTrigger(b, a, false);
    }
    exits.clear();
    if (exits.capacity() > m.exits.capacity()) m.exits.swap(exits);
}

void PhysicsWorld::Add(Rigidbody* b) {
    auto& s = Access::Of(b);
    if (s.registered) return;
    s.registered = true;
    s.world = this;
    s.dirty = true;
    // NaN equals nothing, itself included, so no transform can match this pose until a real one is
    // recorded.
    s.lastPos = Vector3(std::numeric_limits<float>::quiet_NaN());
    impl_->bodies.push_back(b);
    // Colliders shown earlier may now have a nearer body, so their owners must be looked up again.
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* b) {
    Impl& m = *impl_;
    auto& s = Access::Of(b);
    if (!s.registered) return;
    if (s.inWorld) m.world.removeRigidBody(s.body.get());
    s.inWorld = false;
    s.registered = false;
    s.world = nullptr;
    for (Collider* c : m.colliders) {
        auto& cs = Access::Of(c);
        if (cs.owner == b) {
            cs.owner = nullptr;
            cs.dirty = true;
            Impl::Touch(c);
        }
    }
    s.children.clear();
    s.appliedKinematic = -1;
    // Shown again, it starts from rest where its transform is.
    s.body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->setAngularVelocity(btVector3(0, 0, 0));
    s.deltaV.setZero();
    s.deltaW.setZero();
    std::erase(m.bodies, b);
    m.structureDirty = true;
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
const std::vector<Rigidbody*>& PhysicsWorld::bodies() const { return impl_->bodies; }
size_t PhysicsWorld::lastSyncLookedAt() const { return impl_->lookedAt; }
void PhysicsWorld::SetClosedFormRays(bool on) { impl_->closedFormRays = on; }

// --- queries -----------------------------------------------------------------------------------

namespace {
// Keeps the nearest hit that passes the filters. A rejected hit returns the closest fraction
// unchanged, so the ray goes on and can still find something behind it.
struct ClosestFiltered final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    int mask = kAllLayers;
    bool triggers = false;
    const Rigidbody* ignore = nullptr;
    Collider* best = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, this field is read as the child index that ColliderOf needs; -1 stands
        // for no index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->ColliderOf(r.m_collisionObject, child);
        if (!c || (c->isTrigger && !triggers) || !LayerInMask(c->gameObject()->layer, mask)) return m_closestHitFraction;
        if (ignore && OwnerOf(c) == ignore) return m_closestHitFraction;
        // The test applies only once there is a best hit, so a first hit exactly at the end of the
        // ray, fraction 1, still counts.
        if (r.m_hitFraction >= m_closestHitFraction && best) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    const btCollisionObject* probe = nullptr;
    int mask = kAllLayers;
    bool triggers = false;
    std::vector<Collider*>* out = nullptr;

    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.0f) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        Found(other, firstIsProbe ? index1 : index0);
        return 0;
    }
    void Found(const btCollisionObject* other, int childIndex) {
        Collider* c = impl->ColliderOf(other, childIndex);
        if (!c || (c->isTrigger && !triggers) || !LayerInMask(c->gameObject()->layer, mask)) return;
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    }
};
// Whether a closest-points test found the two touching or overlapping.
struct Touching final : btManifoldResult {
    bool touching = false;
    Touching(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= 0) touching = true;
    }
};

// Bullet's contact test of a probe against what the broadphase finds around it, except that a
// body's compound is met child by child here: Bullet's compound test sets up (allocates) a list
// of child tests each time, and the children are what the query reports anyway.
struct OverlapWalk final : btBroadphaseAabbCallback {
    btCollisionWorld& world;
    btCollisionObject& probe;
    OverlapCollector& cb;
    btVector3 probeMin, probeMax;

    OverlapWalk(btCollisionWorld& w, btCollisionObject& p, OverlapCollector& c) : world(w), probe(p), cb(c) {
        probe.getCollisionShape()->getAabb(probe.getWorldTransform(), probeMin, probeMax);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == &probe || !cb.needsCollision(o->getBroadphaseHandle())) return true;
        btCollisionObjectWrapper probeWrap(nullptr, probe.getCollisionShape(), &probe, probe.getWorldTransform(), -1, -1);
        const btCollisionShape* shape = o->getCollisionShape();
        if (!shape->isCompound()) {
            btCollisionObjectWrapper wrap(nullptr, shape, o, o->getWorldTransform(), -1, -1);
            if (Test(probeWrap, wrap)) cb.Found(o, -1);
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        btCollisionObjectWrapper parent(nullptr, shape, o, o->getWorldTransform(), -1, -1);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            const btCollisionShape* child = compound->getChildShape(i);
            btTransform at = o->getWorldTransform() * compound->getChildTransform(i);
            btVector3 lo, hi;
            child->getAabb(at, lo, hi);
            if (!TestAabbAgainstAabb2(lo, hi, probeMin, probeMax)) continue;
            btCollisionObjectWrapper wrap(&parent, child, o, at, -1, i);
            if (Test(probeWrap, wrap)) cb.Found(o, i);
        }
        return true;
    }

    bool Test(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
        btCollisionAlgorithm* algorithm = world.getDispatcher()->findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algorithm) return false;
        Touching result(&a, &b);
        algorithm->processCollision(&a, &b, world.getDispatchInfo(), &result);
        algorithm->~btCollisionAlgorithm();
        world.getDispatcher()->freeCollisionAlgorithm(algorithm);
        return result.touching;
    }
};

// Bullet's own walk of a ray through the broadphase, object by object, except that boxes and
// spheres are met in closed form: exact at the face, and a fraction of the iterations of the
// GJK convex cast Bullet runs for any convex shape. A ray that starts inside one of them is
// left to Bullet, as it always was.
struct RayWalk final : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform fromT, toT;
    ClosestFiltered& cb;
    bool closedForm = true;

    RayWalk(const btVector3& f, const btVector3& t, ClosestFiltered& c, bool closed)
        : from(f), to(t), cb(c), closedForm(closed) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        btVector3 dir = (to - from);
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == btScalar(0.f)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(o->getBroadphaseHandle())) return true;
        // The body the ray passes through (a car probing from inside its own shape): each of
        // its hits would be turned down, so none is looked for.
        if (cb.ignore && cb.impl->BodyOf(o) == cb.ignore) return true;
        // A collider of its own that the query's mask or trigger rule turns down is not met.
        if (static_cast<BulletOwner>(o->getUserIndex()) == BulletOwner::Collider) {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            if (!c || (c->isTrigger && !cb.triggers) || !LayerInMask(c->gameObject()->layer, cb.mask)) return true;
        } else if (static_cast<BulletOwner>(o->getUserIndex()) == BulletOwner::Body) {
            // A body none of whose shapes the query takes (a flyer's own shape, under a probe
            // for the ground) is not met either: each of its hits would be turned down.
            bool taken = false;
            for (const Collider* c : Access::Of(static_cast<const Rigidbody*>(o->getUserPointer())).children)
                if (c && !(c->isTrigger && !cb.triggers) && LayerInMask(c->gameObject()->layer, cb.mask)) {
                    taken = true;
                    break;
                }
            if (!taken) return true;
        }
        if (closedForm && ClosedForm(o)) return true;
        btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        return true;
    }

    void Report(const btCollisionObject* o, btScalar fraction, const btVector3& normal) {
        if (fraction >= cb.m_closestHitFraction) return;
        btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
        cb.addSingleResult(r, true);
    }

    // True when the shape was one met here (hit or missed).
    bool ClosedForm(const btCollisionObject* o) {
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& t = o->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btTransform inv = t.inverse();
            btVector3 a = inv(from);
            btVector3 d = inv(to) - a;
            btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
            int axis = -1;
            btScalar side = 0;
            for (int i = 0; i < 3; ++i) {
                if (btFabs(d[i]) < btScalar(1e-12)) {
                    if (a[i] < -h[i] || a[i] > h[i]) return true;  // beside the slab all along
                    continue;
                }
                btScalar t1 = (-h[i] - a[i]) / d[i];
                btScalar t2 = (h[i] - a[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > enter) {
                    enter = t1;
                    axis = i;
                    side = d[i] > 0 ? btScalar(-1) : btScalar(1);
                }
                leave = std::min(leave, t2);
            }
            if (axis < 0) return false;  // no length: Bullet's business
            if (enter > leave || leave < 0 || enter > 1) return true;
            if (enter < 0) return false;  // starts inside
            btVector3 n(0, 0, 0);
            n[axis] = side;
            Report(o, enter, t.getBasis() * n);
            return true;
        }
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            btVector3 c = t.getOrigin();
            btVector3 d = to - from;
            btVector3 m = from - c;
            btScalar dd = d.dot(d);
            btScalar cc = m.dot(m) - r * r;
            if (cc < 0) return false;  // starts inside
            if (!(dd > 0)) return false;
            btScalar b = m.dot(d);
            if (b >= 0) return true;  // heading away
            btScalar disc = b * b - dd * cc;
            if (disc < 0) return true;
            btScalar f = (-b - btSqrt(disc)) / dd;
            if (f > 1) return true;
            btVector3 n = (m + d * f) / r;
            Report(o, f, n);
            return true;
        }
        return false;
    }
};
}  // namespace

namespace {
// One ray's query as Raycast makes it: what it takes (false: no ray, hits nothing) and what it
// reports.
struct RayQuery {
    Vector3 origin, dir;
    float reach = 0.0f;
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    ClosestFiltered cb;

    bool Start(const PhysicsWorld::Impl& m, Vector3 o, Vector3 direction, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers, const Rigidbody* ignore) {
        float len = Magnitude(direction);
        if (!(len > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return false;
        origin = o;
        dir = direction / len;
        reach = std::min(maxDistance, kMaxRayLength);
        from = ToBt(origin);
        to = ToBt(origin + dir * reach);
        cb.impl = &m;
        cb.mask = layerMask;
        cb.triggers = triggers == QueryTriggerInteraction::Collide;
        cb.ignore = ignore;
        // The default sub-simplex cast misses box faces by centimetres; GJK is exact enough for
        // wheels and hover probes (the shapes met in closed form are exact).
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = -1;
        return true;
    }
    bool Finish(RaycastHit& hit) const {
        if (!cb.best) return false;
        float f = cb.m_closestHitFraction;
        hit.point = origin + dir * (reach * f);
        hit.distance = reach * f;
        hit.normal = Normalized(FromBt(cb.normal));
        hit.collider = cb.best;
        hit.rigidbody = OwnerOf(cb.best);
        hit.transform = hit.rigidbody ? hit.rigidbody->transform() : cb.best->transform();
        return true;
    }
};

// The objects whose bounds meet a box, in the order Bullet's trees give them (the order a ray
// through the same trees meets them).
struct NearCollector final : btBroadphaseAabbCallback {
    std::vector<const btDbvtProxy*>& out;
    explicit NearCollector(std::vector<const btDbvtProxy*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btDbvtProxy*>(proxy));
        return true;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    Impl& m = *impl_;
    RayQuery q;
    if (!q.Start(m, origin, direction, maxDistance, layerMask, triggers, ignore)) return false;
    if (!m.inHooks) m.SyncForQuery();
    RayWalk walk(q.from, q.to, q.cb, m.closedFormRays);
    m.broadphase.rayTest(q.from, q.to, walk);
    return q.Finish(hit);
}

int PhysicsWorld::Raycasts(const Vector3* origins, int count, Vector3 direction, RaycastHit* hit, bool* grounded,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    Impl& m = *impl_;
    int hits = 0;
    if (count <= 1) {
        for (int i = 0; i < count; ++i) {
            grounded[i] = Raycast(origins[i], direction, hit[i], maxDistance, layerMask, triggers, ignore);
            hits += grounded[i] ? 1 : 0;
        }
        return hits;
    }
    // A ray through Bullet's trees meets, in tree order, each object whose bounds it crosses
    // (every box above such an object holds it, so the ray crosses those too). The objects
    // whose bounds meet the box around all the rays are found once, in that same order, and
    // each ray then meets those of them it crosses, by the very test the walk down the trees
    // makes: the same objects in the same order as a walk of its own.
    //
    // Outside a step each ray brings Bullet up to date first, as a ray of its own does. Nothing
    // runs between these rays, so after the first one's that finds nothing to change and the
    // trees stay as they were (which is checked: where they did change, the objects around
    // the rays are found again).
    const bool query = !m.inHooks;
    auto treeState = [&m] {
        const btDbvtBroadphase& b = m.broadphase;
        return std::array<const void*, 5>{reinterpret_cast<const void*>(static_cast<intptr_t>(b.m_updates_done)),
                                          b.m_sets[0].m_root, b.m_sets[1].m_root,
                                          reinterpret_cast<const void*>(static_cast<intptr_t>(b.m_sets[0].m_leaves)),
                                          reinterpret_cast<const void*>(static_cast<intptr_t>(b.m_sets[1].m_leaves))};
    };
    constexpr int kMost = 8;
    RayQuery queries[kMost];
    bool live[kMost] = {};
    for (int done = 0; done < count; done += kMost) {
        const int n = std::min(kMost, count - done);
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int i = 0; i < n; ++i) {
            queries[i] = RayQuery();
            live[i] = queries[i].Start(m, origins[done + i], direction, maxDistance, layerMask, triggers, ignore);
            if (!live[i]) continue;
            lo.setMin(queries[i].from);
            lo.setMin(queries[i].to);
            hi.setMax(queries[i].from);
            hi.setMax(queries[i].to);
        }
        // A margin: an object the rays only graze is still among those looked at.
        const btVector3 margin(0.05f, 0.05f, 0.05f);
        auto gather = [&] {
            m.near.clear();
            NearCollector near(m.near);
            m.broadphase.aabbTest(lo - margin, hi + margin, near);
        };
        bool gathered = false;
        for (int i = 0; i < n; ++i) {
            RaycastHit& h = hit[done + i];
            bool& g = grounded[done + i];
            g = false;
            if (!live[i]) continue;
            if (query) {
                const auto before = treeState();
                m.SyncForQuery();
                if (gathered && treeState() != before) gathered = false;
            }
            if (!gathered) {
                gather();
                gathered = true;
            }
            RayQuery& q = queries[i];
            RayWalk walk(q.from, q.to, q.cb, m.closedFormRays);
            const btVector3 none(0, 0, 0);  // the walk's own box around the ray: none
            for (const btDbvtProxy* p : m.near) {
                btVector3 bounds[2] = {p->leaf->volume.Mins() - none, p->leaf->volume.Maxs() - none};
                btScalar tmin = 1.0f;
                if (btRayAabb2(q.from, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, 0.0f, walk.m_lambda_max))
                    walk.process(p);
            }
            g = q.Finish(h);
            hits += g ? 1 : 0;
        }
    }
    return hits;
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    out.clear();
    if (!(radius > 0.0f) || !std::isfinite(radius)) return 0;
    if (!m.inHooks) m.SyncForQuery();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb;
    cb.impl = &m;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = triggers == QueryTriggerInteraction::Collide;
    cb.out = &out;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = -1;
    OverlapWalk walk(m.world, probe, cb);
    m.broadphase.aabbTest(walk.probeMin, walk.probeMax, walk);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return Access::Of(a).id < Access::Of(b).id; });
    return static_cast<int>(out.size());
}

// --- Physics:: ---------------------------------------------------------------------------------

namespace Physics {
// These functions forward to the physics system of the current World, so they act on whichever
// world is current at the time of the call.
Vector3 gravity() { return World::Current().GetSystem<PhysicsWorld>().gravity(); }
void SetGravity(Vector3 g) { World::Current().GetSystem<PhysicsWorld>().SetGravity(g); }

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    return World::Current().GetSystem<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    World::Current().GetSystem<PhysicsWorld>().OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}
int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results, int layerMask,
                          QueryTriggerInteraction triggers) {
    return World::Current().GetSystem<PhysicsWorld>().OverlapSphere(center, radius, results, layerMask, triggers);
}
}  // namespace Physics

}  // namespace zk
