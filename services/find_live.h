// The live components of one type in the loaded scenes, in the engine's search order (loaded
// scenes in load order, the persistent one last; depth first within each). Hidden objects,
// disabled components and ones being destroyed are not live.
#pragma once
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace zk {

template <class T>
std::vector<T*> FindLiveComponents() {
    std::vector<T*> all, live;
    if (!World::Exists()) return live;
    for (Scene* scene : World::Current().SearchOrder())
        for (const auto& root : scene->roots())
            if (root && !root->destroyRequested()) root->GetComponentsInChildren<T>(all);
    for (T* t : all)
        if (t->isActiveAndEnabled() && !t->destroyed()) live.push_back(t);
    return live;
}

}  // namespace zk
