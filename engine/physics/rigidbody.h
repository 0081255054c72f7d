// A body the physics world moves: mass, drag, gravity, the kinematic switch, axis freezes,
// velocities and forces. Its colliders are those on its object and on child objects that
// have no body of their own; the centre of mass is the object's origin.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"

class btRigidBody;

namespace zk {

template <class T> class Schema;
struct PhysicsAccess;

// How a force or torque reaches the body. Force and Impulse divide by mass (or inertia);
// Acceleration and VelocityChange ignore them. Force and Acceleration act over one physics
// step; Impulse and VelocityChange act at once at the next step.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axis freezes, world axes; combine with |.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;
    static void Describe(Schema<Rigidbody>& s);

    // Settings, read by the physics world at every step (a change applies at the next one).
    float mass = 1.0f;         // kg; values below 1e-4 count as 1e-4
    // Damping per step of length dt: v <- v / (1 + drag * dt), the same for angular velocity
    // with angularDrag. With drag 3 and no forces a body keeps 1/1.06 of its speed per 0.02 s
    // step, 5.4% of it after one second.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by its transform (a parent moving it, or code); pushes dynamic bodies, feels
    // no force. Switching it on stops the body; switching it off lets it fall from rest.
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vector3 w);
    // Velocity of a world point fixed to the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 worldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);
    // `count` of them in turn, adding exactly what as many AddForceAtPosition calls add: the
    // pose, mass and inertia they all read are read once (a car's wheels, each step).
    void AddForcesAtPositions(const Vector3* forces, const Vector3* worldPositions, int count,
                              ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsAccess;
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace zk
