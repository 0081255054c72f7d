/*
 * Sets fields of a body and its box collider by name from JSON, reads each value back, and then
 * looks at some of the real members, so the named route and the C++ objects are shown to agree.
 * The types are registered before any field is touched, and a refused value has to leave its field
 * alone.
 */
#include <gtest/gtest.h>

#include "engine/scene/describe.h"
#include "physics_fixture.h"

namespace zk {
namespace {

TEST(PhysicsDescribe, ScenesSetAndReadTheDescribedFields) {
    RegisterPhysicsTypes(TypeRegistry::Get());
    World world;
    GameObject* g = testing::MakeBox("Crate", Vector3(0, 5, 0), Vector3(1, 1, 1), true);
    auto* rb = g->GetComponent<Rigidbody>();
    auto* box = g->GetComponent<BoxCollider>();
    struct Case {
        Object* target;
        const char* field;
        Json value;
    };
    // The numbers are ones a float holds exactly, so the JSON read back can be compared for plain
    // equality.
    const Case cases[] = {
        {rb, "mass", 70.0}, {rb, "drag", 3.0}, {rb, "angularDrag", 8.0}, {rb, "useGravity", false},
        {rb, "isKinematic", true}, {box, "isTrigger", true}, {box, "enabled", false},
        {box, "size", Json::array({2.0, 3.0, 4.0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string why;
        ASSERT_TRUE(SetField(c.target, c.field, c.value, why)) << why;
        Json back;
        ASSERT_TRUE(GetField(c.target, c.field, back, why)) << why;
        EXPECT_EQ(back, c.value);
    }
    EXPECT_FLOAT_EQ(rb->mass, 70.0f);
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->size, Vector3(2, 3, 4));

    // The table left the body kinematic, so it is made dynamic again before its velocity is set by
    // name.
    rb->isKinematic = false;
    std::string why;
    ASSERT_TRUE(SetField(rb, "velocity", Json::array({1.0, 0.0, 0.0}), why)) << why;
    EXPECT_FLOAT_EQ(rb->velocity().x, 1.0f);
    EXPECT_FALSE(SetField(rb, "mass", "heavy", why));  // refused, with a reason
    EXPECT_FALSE(why.empty());
    EXPECT_FLOAT_EQ(rb->mass, 70.0f);
    EXPECT_EQ(TypeRegistry::Get().Of(*g->GetComponent<BoxCollider>())->name, "BoxCollider");
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
        EXPECT_NE(TypeRegistry::Get().Find(name), nullptr) << name;
}

}  // namespace
}  // namespace zk
