// What the scene fixtures of the game's rooms share: the loaded scenes' objects found by path,
// and (through register_rooms.h) each room's component types registered once per program.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "tests/support/register_rooms.h"

namespace zk::testsupport {

class SceneTest : public ::testing::Test {
protected:
    // The object at `path` ("Canvas/PausePanel") in the first of the current world's scenes
    // that has it, in their search order.
    static GameObject* Obj(const std::string& path) {
        for (Scene* s : World::Current().SearchOrder())
            if (GameObject* g = s->FindPath(path)) return g;
        return nullptr;
    }
    // Whether the object at `path` is shown; one that is not there fails the test.
    static bool Shown(const std::string& path) {
        GameObject* g = Obj(path);
        EXPECT_NE(g, nullptr) << path;
        return g && g->activeInHierarchy();
    }
};

}  // namespace zk::testsupport
