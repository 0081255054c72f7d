/*
 * Wraps a Bullet rigid body as a component. Velocities go straight to and from the Bullet body,
 * while forces and torques become changes of velocity, summed in s_->deltaV and s_->deltaW, so
 * velocity() does not show a push at the moment it is added. Enabling the component adds it to the
 * PhysicsWorld; disabling or destroying it takes it out again. Kinematic bodies ignore velocity
 * setters and pushes alike.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
// Keeps 1 / mass finite: a mass of zero or below gives an inverse mass of 10000.
constexpr float kMinMass = 1e-4f;

// One factor per world axis, 0 where frozen: FreezePositionY alone gives (1, 0, 1).
btVector3 LinearFactor(int c) {
    using namespace RigidbodyConstraints;
    return btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1);
}
btVector3 AngularFactor(int c) {
    using namespace RigidbodyConstraints;
    return btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1);
}

// The change of velocity a push `f` makes.
btVector3 LinearChange(btVector3 f, ForceMode mode, float invMass, float dt) {
    // With f = 10, mass 2 and dt 0.02, Force gives 0.1, Acceleration 0.2, Impulse 5 and
    // VelocityChange 10.
    switch (mode) {
        case ForceMode::Force: f *= invMass * dt; break;
        case ForceMode::Acceleration: f *= dt; break;
        case ForceMode::Impulse: f *= invMass; break;
        case ForceMode::VelocityChange: break;
    }
    return f;
}

// How the body turns under a torque: by its world inverse inertia, R * diag(1 / I) * R^T with
// its present attitude, for the modes that divide by inertia.
struct AngularResponse {
    btMatrix3x3 r = btMatrix3x3::getIdentity(), rt = btMatrix3x3::getIdentity();
    btVector3 inv{0, 0, 0};

    AngularResponse(const Rigidbody& b, ForceMode mode) {
        if (mode != ForceMode::Force && mode != ForceMode::Impulse) return;
        const Transform* t = b.transform();
        Quaternion q = t ? t->rotation() : FromBt(PhysicsAccess::Of(&b).body->getWorldTransform().getRotation());
        r = btMatrix3x3(ToBt(q));
        rt = r.transpose();
        // localInertia is scaled by mass here, so it has to be the inertia of a unit mass.
        btVector3 inertia = PhysicsAccess::Of(&b).localInertia * std::max(b.mass, kMinMass);
        // An axis without inertia gets inverse 0 instead of infinity, so a torque about it turns
        // nothing.
        inv = btVector3(inertia.x() > 0 ? 1 / inertia.x() : 0, inertia.y() > 0 ? 1 / inertia.y() : 0,
                        inertia.z() > 0 ? 1 / inertia.z() : 0);
    }
    btVector3 Change(btVector3 t, ForceMode mode, float dt) const {
        if (mode == ForceMode::Force || mode == ForceMode::Impulse) {
            // Right to left: world torque into the body's axes, divided by the inertia there, then
            // back to world. Unrotated, with inertia (2, 4, 4), an impulse (0, 8, 0) adds 2 rad/s
            // about y.
            btVector3 dw = r * (inv * (rt * t));
            if (mode == ForceMode::Force) dw *= dt;
            return dw;
        }
        return mode == ForceMode::Acceleration ? t * dt : t;
    }
};
}  // namespace

// The comma runs KeepBulletMemory() before the shape is allocated. The body keeps raw pointers to
// shape and motion state, so both must outlive it.
Rigidbody::State::State()
    : compound((KeepBulletMemory(), std::make_unique<btCompoundShape>())), motion(std::make_unique<btDefaultMotionState>()) {
    // A mass above zero matters: Bullet makes a body of mass 0 static.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, motion.get(), compound.get(), btVector3(0.1f, 0.1f, 0.1f));
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    body = std::make_unique<btRigidBody>(info);
    // Stops Bullet giving the body the world's gravity when it is added, which would bypass
    // useGravity.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setSleepingThresholds(0.05f, 0.05f);
    body->setUserIndex(static_cast<int>(BulletOwner::Body));
    float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN equals no number, so no position matches lastPos until a real one is stored.
    lastPos = Vector3(nan);
}

Rigidbody::Rigidbody() : s_(std::make_unique<State>()) { s_->body->setUserPointer(this); }

Rigidbody::~Rigidbody() {
    // Must happen while s_ is still alive, or the world would be left with a dangling body.
    if (s_->registered && s_->world) s_->world->Remove(this);
}

void Rigidbody::Describe(Schema<Rigidbody>& s) {
    s.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Property<Vector3>("velocity", [](const Rigidbody& r) { return r.velocity(); },
                           [](Rigidbody& r, Vector3 v) { r.SetVelocity(v); })
        .Property<Vector3>("angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
                           [](Rigidbody& r, Vector3 v) { r.SetAngularVelocity(v); })
        .Op("WakeUp", &Rigidbody::WakeUp);
}

void Rigidbody::OnEnable() { world().GetSystem<PhysicsWorld>().Add(this); }

void Rigidbody::OnDisable() {
    if (s_->registered && s_->world) s_->world->Remove(this);
}

Vector3 Rigidbody::velocity() const { return FromBt(s_->body->getLinearVelocity()); }

// Frozen axes are zeroed. The wake test looks at the v asked for, so zero leaves a sleeping body
// asleep.
void Rigidbody::SetVelocity(Vector3 v) {
    if (isKinematic) return;
    s_->body->setLinearVelocity(ToBt(v) * LinearFactor(constraints));
    if (v != Vector3(0.0f)) s_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return FromBt(s_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (isKinematic) return;
    s_->body->setAngularVelocity(ToBt(w) * AngularFactor(constraints));
    if (w != Vector3(0.0f)) s_->body->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return transform() ? transform()->position() : FromBt(s_->body->getWorldTransform().getOrigin());
}

// Adds w x r: spinning at (0, 0, 2), a point 3 along x gains (0, 6, 0).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// A body that merely wants to sleep still counts as awake.
bool Rigidbody::IsSleeping() const { return s_->body->getActivationState() == ISLAND_SLEEPING; }
void Rigidbody::WakeUp() { s_->body->activate(true); }

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (isKinematic) return;
    // The step length is multiplied in now, so each Force call adds a whole step's worth, however
    // often it is called.
    s_->deltaV += LinearChange(ToBt(f), mode, 1.0f / std::max(mass, kMinMass), Time::fixedDeltaTime);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    s_->deltaW += AngularResponse(*this, mode).Change(ToBt(torque), mode, Time::fixedDeltaTime);
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
    AddForce(transform() ? transform()->TransformDirection(f) : f, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) {
    AddTorque(transform() ? transform()->TransformDirection(t) : t, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 worldPosition, ForceMode mode) {
    AddForce(f, mode);
    AddTorque(Cross(worldPosition - worldCenterOfMass(), f), mode);
}

void Rigidbody::AddForcesAtPositions(const Vector3* forces, const Vector3* worldPositions, int count, ForceMode mode) {
    // With no count the arrays are not read, so they may be null.
    if (isKinematic || count <= 0) return;
    // AddForce and AddTorque as AddForceAtPosition makes them, term for term; only what does
    // not change between the calls is worked out once.
    const Vector3 com = worldCenterOfMass();
    const float invMass = 1.0f / std::max(mass, kMinMass);
    const float dt = Time::fixedDeltaTime;
    const AngularResponse turn(*this, mode);
    for (int i = 0; i < count; ++i) {
        s_->deltaV += LinearChange(ToBt(forces[i]), mode, invMass, dt);
        // Equal upward forces at x = 1 and x = -1 from the centre add up in deltaV and cancel
        // here.
        s_->deltaW += turn.Change(ToBt(Cross(worldPositions[i] - com, forces[i])), mode, dt);
    }
}

}  // namespace zk
