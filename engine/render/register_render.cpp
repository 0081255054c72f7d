// The types of this room that scenes and scripts reach, by the names scene files use.
#include "engine/render/mesh_renderer.h"
#include "engine/scene/describe.h"

namespace zk {

void RegisterRenderTypes(TypeRegistry& r) {
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<RenderSettings>("RenderSettings");
}

}  // namespace zk
