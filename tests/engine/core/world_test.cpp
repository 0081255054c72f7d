// Which world is current: the newest one alive, the one before it once it goes, and none at
// all is a stop that names the call that asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace zk {
namespace {

// Notes which world was current when it went.
class WorldWitness final : public Component {
public:
    explicit WorldWitness(World** seen) : seen_(seen) {}
    void OnDestroy() override { *seen_ = &World::Current(); }

private:
    World** seen_;
};

TEST(CurrentWorld, ANestedWorldIsCurrentUntilItGoesAndThenTheOuterOneIsAgain) {
    World outer;
    GameObject::Create("OuterCrate");
    {
        World inner;
        EXPECT_EQ(&World::Current(), &inner);
        GameObject::Create("InnerCrate");
        EXPECT_NE(GameObject::Find("InnerCrate"), nullptr);
        EXPECT_EQ(GameObject::Find("OuterCrate"), nullptr);  // the outer world's objects are not this one's
    }
    ASSERT_TRUE(World::Exists());
    EXPECT_EQ(&World::Current(), &outer);
    EXPECT_NE(GameObject::Find("OuterCrate"), nullptr);
    EXPECT_EQ(GameObject::Find("InnerCrate"), nullptr);
    outer.Frames(2);
    GameObject::Create("LaterCrate");
    EXPECT_EQ(outer.persistentScene().roots().size(), 2u);
}

// Three worlds made in order and destroyed in every order: after each one goes the newest
// of those left is current, and each was current while its own components went.
TEST(CurrentWorld, WorldsGoingInAnyOrderLeaveTheNewestOfTheRestCurrent) {
    std::array<int, 3> order = {0, 1, 2};
    do {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        std::array<std::unique_ptr<World>, 3> worlds;
        std::array<World*, 3> made{};
        std::array<World*, 3> seen{};
        for (int i = 0; i < 3; ++i) {
            worlds[i] = std::make_unique<World>();
            made[i] = worlds[i].get();
            GameObject::Create("Witness" + std::to_string(i))->AddComponent<WorldWitness>(&seen[i]);
        }
        for (int i : order) {
            worlds[i].reset();
            EXPECT_EQ(seen[i], made[i]) << "world " << i << " was not current while it went";
            int newest = -1;
            for (int j = 0; j < 3; ++j)
                if (worlds[j]) newest = j;
            if (newest < 0) {
                EXPECT_FALSE(World::Exists());
                continue;
            }
            ASSERT_TRUE(World::Exists());
            EXPECT_EQ(&World::Current(), made[newest]) << "after world " << i << " went";
            EXPECT_NE(GameObject::Find("Witness" + std::to_string(newest)), nullptr);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CurrentWorld, AWorldMadeAfterAnOlderOneWentOutOfTurnGoesBackToTheRightOne) {
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    first.reset();
    {
        World third;
        EXPECT_EQ(&World::Current(), &third);
    }
    EXPECT_EQ(&World::Current(), second.get());
    second.reset();
    EXPECT_FALSE(World::Exists());
}

#if GTEST_HAS_DEATH_TEST
struct NoWorldCase {
    const char* name;
    std::function<void()> call;
    const char* says;  // what the stop names: the caller and where it asked
};

TEST(CurrentWorldDeathTest, AskingWithNoWorldStopsNamingTheCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoWorldCase cases[] = {
        {"making an object", [] { GameObject::Create("Crate"); },
         "called from Create at [^ ]*engine/core/gameobject\\.cpp:[0-9]+"},
        {"finding by tag", [] { GameObject::FindGameObjectsWithTag("Player"); },
         "called from FindGameObjectsWithTag at [^ ]*engine/core/gameobject\\.cpp:[0-9]+"},
        {"the active scene", [] { SceneManager::GetActiveScene(); },
         "called from GetActiveScene at [^ ]*engine/core/scene\\.cpp:[0-9]+"},
        {"loading a scene", [] { SceneManager::LoadSceneAsync("Level", LoadSceneMode::Single); },
         "called from LoadSceneAsync at [^ ]*engine/core/scene\\.cpp:[0-9]+"},
        {"asking directly", [] { World::Current(); },
         "called from operator\\(\\) at [^ ]*tests/engine/core/world_test\\.cpp:[0-9]+"},
    };
    ASSERT_FALSE(World::Exists());
    for (const NoWorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.call(), std::string("World::Current\\(\\): no world exists \\(") + c.says + "\\)");
    }
}

TEST(CurrentWorldDeathTest, AskingAfterTheLastWorldWentStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        World w;
        World nested;
    }
    ASSERT_FALSE(World::Exists());
    EXPECT_DEATH(GameObject::Create("Crate"), "World::Current\\(\\): no world exists \\(called from Create");
}
#endif

}  // namespace
}  // namespace zk
