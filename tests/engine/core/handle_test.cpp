// Handles: a Ref made in one step from whatever hands out objects, that stops with a clear
// message when used empty, and that reads empty from the moment its target starts to go.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

using coretest::Recorder;

class Handles : public coretest::WorldTest {};

class Wheel : public Component {
public:
    int turns = 0;
};

TEST_F(Handles, ARefComesFromEveryFinderInOneStep) {
    Ref made = GameObject::Create("car");  // Ref<GameObject>
    static_assert(std::is_same_v<decltype(made), Ref<GameObject>>);
    Ref wheel = made->AddComponent<Wheel>();
    static_assert(std::is_same_v<decltype(wheel), Ref<Wheel>>);
    Ref<Component> asComponent = made->GetComponent<Wheel>();
    Ref found = GameObject::Find("car");
    // Copies (Instantiate) are the scene language's: tests/engine/scene/scene_file_test.cpp.

    EXPECT_EQ(found, made);
    EXPECT_EQ(asComponent, wheel);

    Destroy(made.get());
    world.Frames(1);
    EXPECT_FALSE(made);
    EXPECT_FALSE(found);
    EXPECT_FALSE(wheel);
    EXPECT_FALSE(asComponent);
}

// What using an empty Ref says, for one that was never set and one whose target went.
std::string EmptyUse(const Ref<Wheel>& r, bool arrow) {
    try {
        if (arrow)
            r->turns++;
        else
            (*r).turns++;
    } catch (const EmptyRef& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(Handles, UsingAnEmptyRefStopsWithTheTypeAndWhy) {
    Ref<Wheel> never;
    Ref<Wheel> gone = GameObject::Create("car")->AddComponent<Wheel>();
    Destroy(gone->gameObject());
    world.Frames(1);
    for (bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "->" : "*");
        EXPECT_EQ(EmptyUse(never, arrow), "an empty Ref<Wheel> was used (it was never set)");
        EXPECT_EQ(EmptyUse(gone, arrow), "an empty Ref<Wheel> was used (its target was destroyed)");
    }
}

// Drives a car through a Ref it keeps; the car goes while it still drives.
class Driver : public Component {
public:
    Ref<Wheel> wheel;
    int updates = 0;
    void Update() override {
        ++updates;
        wheel->turns++;
    }
};

TEST_F(Handles, AnEmptyRefUsedInUpdateIsLoggedAndTheFrameGoesOn) {
    GameObject* car = GameObject::Create("car");
    auto* driver = GameObject::Create("driver")->AddComponent<Driver>();
    driver->wheel = car->AddComponent<Wheel>();
    auto* after = GameObject::Create("after")->AddComponent<Recorder>(&log, "after");
    world.Frames(2);
    Destroy(car);
    world.Frames(3);
    EXPECT_EQ(driver->updates, 5);
    EXPECT_EQ(log.Count("after.Update"), 5);
    EXPECT_TRUE(after->isActiveAndEnabled());
    EXPECT_TRUE(Debug::HistoryContains(
        "Update of Driver on \"driver\" failed: an empty Ref<Wheel> was used (its target was destroyed)"));
}

// Notes what the Refs to itself and to its object read while it goes.
class Witness : public Component {
public:
    struct Seen {
        bool selfInOnDestroy = false, objectInOnDestroy = false;
        bool selfInDestructor = true, objectInDestructor = true, siblingInDestructor = true;
    };
    Seen* seen = nullptr;
    Ref<Witness> self;
    Ref<GameObject> object;
    Ref<Component> sibling;
    void Awake() override {
        self = this;
        object = gameObject();
    }
    void OnDestroy() override {
        seen->selfInOnDestroy = static_cast<bool>(self);
        seen->objectInOnDestroy = static_cast<bool>(object);
    }
    ~Witness() override {
        seen->selfInDestructor = static_cast<bool>(self);
        seen->objectInDestructor = static_cast<bool>(object);
        seen->siblingInDestructor = static_cast<bool>(sibling);
    }
};

TEST_F(Handles, ARefReadsEmptyBeforeAnyDestructorOfItsTargetRuns) {
    struct Case {
        const char* name;
        bool destroyObject;  // else the component alone
        bool viaUnload;      // the scene goes instead of a Destroy
    };
    const Case kCases[] = {
        {"object destroyed", true, false},
        {"component destroyed", false, false},
        {"scene unloaded", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Witness::Seen seen;
        world.RegisterScene("Here", [&](Scene& s, std::string&) {
            GameObject* car = s.CreateObject("car");
            GameObject* body = s.CreateObject("body", car);
            auto* w = body->AddComponent<Witness>();
            w->seen = &seen;
            w->sibling = car->AddComponent<Wheel>();
            return true;
        });
        world.RegisterScene("Empty", [](Scene&, std::string&) { return true; });
        ASSERT_TRUE(world.LoadSceneNow("Here", LoadSceneMode::Single));
        world.Frames(1);
        GameObject* body = GameObject::Find("car/body");
        ASSERT_NE(body, nullptr);
        if (c.viaUnload)
            world.LoadSceneNow("Empty", LoadSceneMode::Single);
        else if (c.destroyObject)
            Destroy(GameObject::Find("car"));
        else
            Destroy(body->GetComponent<Witness>());
        world.Frames(1);
        // Its own clean-up still reaches everything; its destructor already finds it gone.
        EXPECT_TRUE(seen.selfInOnDestroy);
        EXPECT_TRUE(seen.objectInOnDestroy);
        EXPECT_FALSE(seen.selfInDestructor);
        EXPECT_EQ(seen.objectInDestructor, !c.destroyObject);
        EXPECT_EQ(seen.siblingInDestructor, !c.destroyObject);
    }
}

}  // namespace
}  // namespace zk
