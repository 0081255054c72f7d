// What the executable registers: every component type of every room answers to the same
// fields a script or scene file may take for granted.
#include <gtest/gtest.h>

#include "app/registration.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"

namespace zk {
namespace {

TEST(Registration, EveryComponentTypeCanBeSwitchedOffByName) {
    World world;
    RegisterAllTypes(TypeRegistry::Get());
    // Hidden: the components are made and set, but never woken.
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    std::vector<std::string> names = TypeRegistry::Get().Names();
#if ZK_HAVE_VEHICLE
    ASSERT_NE(TypeRegistry::Get().Find("CarCamera"), nullptr);  // the one a script switches off
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ComponentType* t = TypeRegistry::Get().Find(name);
        ASSERT_NE(t->schema.FindField("enabled"), nullptr);
        if (!t->make) continue;  // the transform: every object has one, never switched off
        GameObject* o = GameObject::Create(name);
        o->transform()->SetParent(holder->transform());
        std::unique_ptr<Component> made = t->make();
        Component* c = made.get();
        o->Attach(std::move(made));
        std::string why;
        ASSERT_TRUE(SetField(c, "enabled", false, why)) << why;
        EXPECT_FALSE(c->enabled());
        Json v;
        ASSERT_TRUE(GetField(c, "enabled", v, why)) << why;
        EXPECT_EQ(v, false);
    }
}

}  // namespace
}  // namespace zk
