/*
 * Follows mesh renderers through the render registry: when one is listed, when its slot is baked
 * into the static batch, and when it leaves that batch. Listing reacts at once to components and
 * objects being shown or hidden, while the model matrix and the baked flag are brought up to date
 * by Refresh. The registry's staticVersion rises when the batch has to be rebuilt, so tests save
 * it, act, and compare. Scene fields set by name and the choice of active render settings are
 * covered as well.
 */
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"

namespace zk {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own World and an empty
// registry, and exact slot counts hold.
class MeshRendererTest : public testing::Test {
protected:
    // Runs before each test against the registry that Get returns, so registering the same types
    // again has to be accepted. Setting fields by name depends on it.
    void SetUp() override { RegisterRenderTypes(TypeRegistry::Get()); }
    bool Listed(const MeshRenderer* m) { return world.GetSystem<RenderRegistry>().Contains(m); }
    // Look the slot up again after renderers join or leave: a gap is filled by moving the last
    // slot, so an old reference may show another renderer.
    const MeshSlot& SlotOf(const MeshRenderer* m) {
        for (const MeshSlot& s : world.GetSystem<RenderRegistry>().slots())
            if (s.renderer == m) return s;
        // ADD_FAILURE does not stop the test, so a reference must still be returned. The static
        // object outlives the call.
        static const MeshSlot none;
        ADD_FAILURE() << "not listed";
        return none;
    }
    // Settling is counted in these calls, so the frames argument is what the bake tests count
    // with.
    void Refresh(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.GetSystem<RenderRegistry>().Refresh();
    }
    World world;
};

TEST_F(MeshRendererTest, ListedExactlyWhileShown) {
    GameObject* parent = GameObject::Create("Level");
    GameObject* child = GameObject::Create("Car");
    child->transform()->SetParent(parent->transform());
    auto* m = child->AddComponent<MeshRenderer>();
    EXPECT_TRUE(Listed(m));

    parent->SetActive(false);
    EXPECT_FALSE(Listed(m)) << "hiding the level hides its meshes";
    parent->SetActive(true);
    EXPECT_TRUE(Listed(m));
    m->SetEnabled(false);
    EXPECT_FALSE(Listed(m));
    m->SetEnabled(true);
    // Two rounds of hiding and showing must leave one entry, not a duplicate for each return.
    EXPECT_EQ(world.GetSystem<RenderRegistry>().slots().size(), 1u);

    Destroy(child);
    // Destroy is given a frame to take effect before the list is read.
    world.Frames(1);
    EXPECT_TRUE(world.GetSystem<RenderRegistry>().slots().empty());
}

TEST_F(MeshRendererTest, LeavingFromAnyPlaceKeepsEveryOtherOneWithItsState) {
    std::vector<MeshRenderer*> m;
    for (int i = 0; i < 5; ++i) m.push_back(GameObject::Create("Thing")->AddComponent<MeshRenderer>());
    // Only this one is baked after a single Refresh, which makes its state recognisable once its
    // slot has moved.
    m[4]->isStatic = true;
    Refresh();
    ASSERT_TRUE(SlotOf(m[4]).baked);
    m[0]->SetEnabled(false);  // the first place: the last one moves into it
    // From 0 1 2 3 4, removing 0 gives 4 1 2 3, removing 2 gives 4 1 3, and removing 3 takes the
    // end, leaving 4 1. First, middle and last place are all covered.
    m[2]->SetEnabled(false);
    m[3]->gameObject()->SetActive(false);
    const auto& slots = world.GetSystem<RenderRegistry>().slots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_TRUE(Listed(m[1]));
    EXPECT_TRUE(Listed(m[4]));
    EXPECT_TRUE(SlotOf(m[4]).baked) << "the moved slot keeps its state";
    for (int i : {0, 2, 3}) EXPECT_FALSE(Listed(m[static_cast<size_t>(i)])) << i;
    m[2]->SetEnabled(true);
    // Once the frame has run, m[1] no longer points to a live renderer and must not be used.
    Destroy(m[1]->gameObject());
    world.Frames(1);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_TRUE(Listed(m[2]));
    EXPECT_TRUE(Listed(m[4]));
}

TEST_F(MeshRendererTest, MarkedStaticIsBakedAtOnceOthersOnceTheyStandStill) {
    RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    auto* house = GameObject::Create("House")->AddComponent<MeshRenderer>();
    house->isStatic = true;
    auto* crate = GameObject::Create("Crate")->AddComponent<MeshRenderer>();
    std::uint64_t v = reg.staticVersion();
    Refresh();
    EXPECT_TRUE(SlotOf(house).baked);
    EXPECT_FALSE(SlotOf(crate).baked);
    EXPECT_GT(reg.staticVersion(), v);

    v = reg.staticVersion();
    // Together with the Refresh above this makes kSettleFrames calls. The first one only meets the
    // crate, so one more is needed before it has stood still for long enough.
    Refresh(RenderRegistry::kSettleFrames - 1);
    EXPECT_FALSE(SlotOf(crate).baked);
    EXPECT_EQ(reg.staticVersion(), v) << "nothing joined or left: the batch stays";
    Refresh();
    EXPECT_TRUE(SlotOf(crate).baked);
    EXPECT_GT(reg.staticVersion(), v);
}

TEST_F(MeshRendererTest, MovingOrRecolouringLeavesTheBatchAndSettlesSlowerEachTime) {
    RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    auto* barrier = GameObject::Create("Barrier")->AddComponent<MeshRenderer>();
    barrier->isStatic = true;
    Refresh(2);
    ASSERT_TRUE(SlotOf(barrier).baked);

    std::uint64_t v = reg.staticVersion();
    barrier->transform()->SetPosition(Vector3(0, 0, 1));
    Refresh();
    EXPECT_FALSE(SlotOf(barrier).baked) << "drawn where it is now, not where it was baked";
    EXPECT_GT(reg.staticVersion(), v);
    // glm stores columns first, so [3] is the translation column and [2] its z.
    EXPECT_EQ(SlotOf(barrier).model[3][2], 1.0f);

    Refresh(RenderRegistry::kSettleFrames);
    EXPECT_TRUE(SlotOf(barrier).baked) << "having moved once, it waits like any other object";
    // The colour is assigned straight to the field, with no MarkChanged, so Refresh itself has to
    // notice the difference.
    barrier->color = Color(1, 0, 0);
    Refresh();
    EXPECT_FALSE(SlotOf(barrier).baked);
    // The first wait was kSettleFrames and this one is twice that: one call short it is still
    // loose, and the next call bakes it.
    Refresh(2 * RenderRegistry::kSettleFrames - 1);
    EXPECT_FALSE(SlotOf(barrier).baked) << "the second time it must stand still twice as long";
    Refresh();
    EXPECT_TRUE(SlotOf(barrier).baked);
}

TEST_F(MeshRendererTest, HidingABakedOneRebuildsTheBatchHidingAMovingOneDoesNot) {
    RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    auto* tree = GameObject::Create("Tree")->AddComponent<MeshRenderer>();
    tree->isStatic = true;
    auto* car = GameObject::Create("Car")->AddComponent<MeshRenderer>();
    Refresh();
    std::uint64_t v = reg.staticVersion();
    car->gameObject()->SetActive(false);
    EXPECT_EQ(reg.staticVersion(), v);
    // No Refresh runs between here and the check, so hiding a baked renderer must raise the
    // version by itself.
    tree->gameObject()->SetActive(false);
    EXPECT_GT(reg.staticVersion(), v);
    v = reg.staticVersion();
    tree->MarkChanged();
    EXPECT_EQ(reg.staticVersion(), v) << "a hidden renderer asks for nothing";
    tree->gameObject()->SetActive(true);
    tree->MarkChanged();
    EXPECT_GT(reg.staticVersion(), v);
}

TEST_F(MeshRendererTest, ModelMatrixCarriesParentPoseAndSize) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition(Vector3(10, 0, 0));
    car->transform()->SetEulerAngles(Vector3(0, 90, 0));
    GameObject* wings = GameObject::Create("Wings");
    wings->transform()->SetParent(car->transform(), false);
    wings->transform()->SetLocalPosition(Vector3(0, 1, 0));
    auto* m = wings->AddComponent<MeshRenderer>();
    m->size = Vector3(2, 1, 1);
    Refresh();
    const glm::mat4& model = SlotOf(m).model;
    // The wing's local +X (its span, doubled) points along the world's -Z after the car's turn.
    Vector3 tip(model * glm::vec4(0.5f, 0, 0, 1));
    // The span end 0.5 is doubled by size to 1, turned by 90 degrees about y to (0, 0, -1), raised
    // by 1 and moved by the car's 10, which gives (10, 1, -1).
    EXPECT_NEAR(tip.x, 10.0f, 1e-4f);
    EXPECT_NEAR(tip.y, 1.0f, 1e-4f);
    EXPECT_NEAR(tip.z, -1.0f, 1e-4f);
}

TEST_F(MeshRendererTest, SceneFieldsByName) {
    auto* m = GameObject::Create("Tree")->AddComponent<MeshRenderer>();
    std::string why;
    ASSERT_TRUE(SetField(m, "shape", "Tree", why)) << why;
    EXPECT_EQ(m->shape, MeshShape::Tree);
    ASSERT_TRUE(SetField(m, "color", Json::array({0.1, 0.2, 0.3, 1.0}), why)) << why;
    EXPECT_FLOAT_EQ(m->color.g, 0.2f);
    ASSERT_TRUE(SetField(m, "size", Json::array({2, 3, 4}), why)) << why;
    EXPECT_EQ(m->size, Vector3(2, 3, 4));

    // A refused name must leave the field as it was, which the check on shape below confirms.
    EXPECT_FALSE(SetField(m, "shape", "Spaceship", why));
    EXPECT_NE(why.find("Building"), std::string::npos) << "the message lists the shapes: " << why;
    EXPECT_EQ(m->shape, MeshShape::Tree);

    Json out;
    ASSERT_TRUE(GetField(m, "shape", out, why));
    EXPECT_EQ(out, "Tree");
}

TEST_F(MeshRendererTest, FirstShownSettingsCount) {
    RenderRegistry& reg = world.GetSystem<RenderRegistry>();
    EXPECT_EQ(reg.settings(), nullptr);
    auto* day = GameObject::Create("Day")->AddComponent<RenderSettings>();
    auto* dusk = GameObject::Create("Dusk")->AddComponent<RenderSettings>();
    EXPECT_EQ(reg.settings(), day);
    // The next shown settings take over at once, without a Refresh.
    day->gameObject()->SetActive(false);
    EXPECT_EQ(reg.settings(), dusk);
    ASSERT_NE(TypeRegistry::Get().Find("RenderSettings"), nullptr);
    EXPECT_NE(TypeRegistry::Get().Find("RenderSettings")->schema.FindField("fogEnd"), nullptr);
}

}  // namespace
}  // namespace zk
