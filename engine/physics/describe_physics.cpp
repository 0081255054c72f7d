// What scene files and scripts may set and read on the physics components.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"

namespace zk {

// The plain settings are bound straight to their fields, while both velocities go through the
// getter and setter, so a write from a scene or script takes the same path as a call from code.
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

// Shared by the collider types, which pull these two fields in through `Inherit<Collider>()`.
void Collider::Describe(Schema<Collider>& s) {
    s.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center);
}

void BoxCollider::Describe(Schema<BoxCollider>& s) {
    s.Inherit<Collider>().Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(Schema<SphereCollider>& s) {
    s.Inherit<Collider>().Field("radius", &SphereCollider::radius);
}

// Values are not checked on the way in; `MakeShape` clamps the direction and forces a usable
// radius when the shape is built.
void CapsuleCollider::Describe(Schema<CapsuleCollider>& s) {
    s.Inherit<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

// The lists are set one at a time, so they may disagree for a moment; `MakeShape` checks the
// indices when it builds. The getters return copies, so changing a list that was read does not
// touch the collider.
void MeshCollider::Describe(Schema<MeshCollider>& s) {
    s.Inherit<Collider>()
        .Property<std::vector<Vector3>>("vertices", [](const MeshCollider& m) { return m.vertices; },
                                        [](MeshCollider& m, std::vector<Vector3> v) {
                                            m.vertices = std::move(v);
                                            // Replacing four vertices with four others leaves the
                                            // counts in the key equal, so only this bump shows the
                                            // change.
                                            m.MarkChanged();
                                        })
        .Property<std::vector<int>>("triangles", [](const MeshCollider& m) { return m.triangles; },
                                    [](MeshCollider& m, std::vector<int> t) {
                                        m.triangles = std::move(t);
                                        m.MarkChanged();
                                    });
}

// `Collider` itself is left out: it is abstract and cannot be created, and its fields arrive
// through the derived types.
void RegisterPhysicsTypes(TypeRegistry& r) {
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
}

}  // namespace zk
