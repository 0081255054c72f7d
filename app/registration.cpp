#include "app/registration.h"

#include <cstdlib>
#include <iostream>

#include "engine/core/describe.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"

#if ZK_HAVE_INPUT
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#endif
#if ZK_HAVE_RENDER_DATA
#include "engine/render/mesh_renderer.h"
#endif

namespace zk {

void RegisterAllTypes(TypeRegistry& r) {
#if ZK_HAVE_INPUT
    RegisterInputTypes(r);
#endif
#if ZK_HAVE_RENDER_DATA
    RegisterRenderTypes(r);
#endif
    (void)r;
}

void InstallRuntimeSystems(World& world, bool headless) {
#if ZK_HAVE_INPUT
    world.GetSystem<InputSystem>();
#endif
    (void)world;
    (void)headless;
}

ScriptHooks MakeScriptHooks() {
    ScriptHooks h;
    return h;
}

int RunWindowed(World&, int, const std::string&, bool) {
    std::cerr << "zelkora: this build has no window; run it with --headless\n";
    return 2;
}

}  // namespace zk
