// The single-instance slot behind the managers' `instance` statics.
#include "engine/core/instance.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

// A manager offers itself to a static slot in Awake, and the first one there keeps it until it is
// cleared or destroyed. Because the slot is static it outlives the world of one test, so the
// fixture has to empty it. The tests check who holds the slot after a second manager, a
// destruction, a late showing and a scene reload.
class LevelManager : public Component {
public:
    static inline InstanceSlot<LevelManager> instance;
    bool registered = false;
    void Awake() override { registered = instance.Register(this); }
};

class Instances : public coretest::WorldTest {
protected:
    // Clear ignores a pointer that is not the holder, so the current holder is passed. A manager
    // left in the slot could keep the next test's first one from registering.
    ~Instances() override { LevelManager::instance.Clear(LevelManager::instance.get()); }
};

TEST_F(Instances, FirstRegistersLaterOnesDoNot) {
    EXPECT_TRUE(LevelManager::instance == nullptr);
    auto* first = GameObject::Create("first")->AddComponent<LevelManager>();
    auto* second = GameObject::Create("second")->AddComponent<LevelManager>();
    EXPECT_TRUE(first->registered);
    EXPECT_FALSE(second->registered);
    EXPECT_EQ(LevelManager::instance.get(), first);
    EXPECT_EQ(static_cast<LevelManager*>(LevelManager::instance), first);
    EXPECT_TRUE(LevelManager::instance.Register(first));  // asking again is harmless

    // The registered one going does not hand the slot to the one that stayed.
    Destroy(first->gameObject());
    world.Frames(1);
    EXPECT_FALSE(LevelManager::instance);
    EXPECT_EQ(LevelManager::instance.get(), nullptr);
    EXPECT_EQ(LevelManager::instance.operator->(), nullptr);

    // Clearing by someone else does nothing; by the holder it empties the slot.
    auto* third = GameObject::Create("third")->AddComponent<LevelManager>();
    EXPECT_TRUE(third->registered);
    LevelManager::instance.Clear(second);
    EXPECT_EQ(LevelManager::instance.get(), third);
    LevelManager::instance.Clear(third);
    EXPECT_FALSE(LevelManager::instance);
}

TEST_F(Instances, AHiddenManagerRegistersWhenFirstShown) {
    GameObject* go = GameObject::Create("manager");
    // Hiding before the component is added holds back its Awake, and with it the registration.
    go->SetActive(false);
    go->AddComponent<LevelManager>();
    EXPECT_FALSE(LevelManager::instance);
    go->SetActive(true);
    EXPECT_TRUE(LevelManager::instance);
}

TEST_F(Instances, AReloadedSceneRegistersAfresh) {
    world.RegisterScene("Controller", [](Scene& s, std::string&) {
        s.CreateObject("LevelManager")->AddComponent<LevelManager>();
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Controller", LoadSceneMode::Single));
    LevelManager* before = LevelManager::instance.get();
    ASSERT_NE(before, nullptr);
    // The Ref tells whether the old manager went, even if the new one gets the same address.
    Ref<LevelManager> old(before);

    SceneManager::LoadSceneAsync("Controller");
    world.Frames(1);
    EXPECT_FALSE(old);
    LevelManager* now = LevelManager::instance.get();
    ASSERT_NE(now, nullptr);
    // True only if the slot counted as free when the new Awake ran, so the old manager must have
    // given it up by then.
    EXPECT_TRUE(now->registered);
    EXPECT_EQ(GameObject::Find("LevelManager")->GetComponent<LevelManager>(), now);
}

}  // namespace
}  // namespace zk
