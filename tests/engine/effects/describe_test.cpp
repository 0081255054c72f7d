/*
 * Checks that an Animator flag given as scene data, a JSON list of name and value pairs written
 * through SetField, reads back as true when GetBool is called by name through CallOp.
 */
#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/effects/effects.h"
#include "engine/scene/describe.h"

namespace zk {
namespace {

TEST(EffectsDescribe, ScenesSetAnimatorFlags) {
    RegisterEffectsTypes(TypeRegistry::Get());
    World world;
    GameObject* g = GameObject::Create("Car");
    auto* anim = g->AddComponent<Animator>();
    std::string why;
    ASSERT_TRUE(SetField(anim, "parameters", Json::array({{{"name", "flying"}, {"value", true}}}), why)) << why;
    Json result;
    ASSERT_TRUE(CallOp(anim, "GetBool", "flying", result, why)) << why;
    EXPECT_EQ(result, Json(true));
}

}  // namespace
}  // namespace zk
