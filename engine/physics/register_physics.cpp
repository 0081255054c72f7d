// The physics components under the names scene files use; each one's fields are described
// beside its class.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

void RegisterPhysicsTypes(TypeRegistry& r) {
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
}

}  // namespace zk
