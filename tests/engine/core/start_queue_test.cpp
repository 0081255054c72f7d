// Components waiting for their Start: each starts once, in the order it was first shown, and a
// component that goes before its first frame is never called. (The speed of leaving the queue
// is measured in bench/teardown_bench.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

using coretest::Recorder;
using Calls = std::vector<std::string>;

class StartQueue : public coretest::WorldTest {};

// In its Start, shows again a component that was hidden before the pass reached it.
class Reviver final : public Component {
public:
    Component* target = nullptr;
    void Start() override { target->SetEnabled(true); }
};

TEST_F(StartQueue, ShownHiddenAndShownAgainStartsOnceInItsFirstPlace) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>(&log, "a");
    GameObject::Create("b")->AddComponent<Recorder>(&log, "b");
    for (int i = 0; i < 3; ++i) {
        a->SetEnabled(false);
        a->SetEnabled(true);
    }
    world.Frames(1);
    EXPECT_EQ(log.Count("a.Start"), 1);
    std::vector<std::string> starts;
    for (const auto& c : log.calls)
        if (c.ends_with(".Start")) starts.push_back(c);
    EXPECT_EQ(starts, (Calls{"a.Start", "b.Start"}));
}

TEST_F(StartQueue, HiddenWhenTheQueueIsWalkedAndShownByALaterStartStillStartsThatFrame) {
    // c is hidden when the walk passes it; d, further on, shows it again from its Start.
    GameObject* go = GameObject::Create("c");
    auto* c = go->AddComponent<Recorder>(&log, "c");
    auto* d = GameObject::Create("d")->AddComponent<Reviver>();
    d->target = c;
    c->SetEnabled(false);
    world.Frames(1);
    EXPECT_EQ(log.Of("c"), (Calls{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(StartQueue, ComponentsThatGoBeforeTheirFirstFrameAreNeverStarted) {
    // Gone three ways before a frame: the object destroyed, the component removed, the
    // scene unloaded. The queue then holds neither them nor stale places for the next ones.
    GameObject* doomed = GameObject::Create("doomed");
    doomed->AddComponent<Recorder>(&log, "doomed");
    GameObject* keeps = GameObject::Create("keeps");
    auto* removed = keeps->AddComponent<Recorder>(&log, "removed");
    ASSERT_TRUE(world.LoadSceneNow("Level", [&](Scene& s, std::string&) {
        s.CreateObject("unloaded")->AddComponent<Recorder>(&log, "unloaded");
        return true;
    }, LoadSceneMode::Additive));
    Destroy(doomed);
    keeps->RemoveComponent(removed);
    world.FlushDestroyed();
    ASSERT_TRUE(world.LoadSceneNow("Next", [&](Scene& s, std::string&) {
        s.CreateObject("next")->AddComponent<Recorder>(&log, "next");
        return true;
    }, LoadSceneMode::Single));
    GameObject::Create("late")->AddComponent<Recorder>(&log, "late");
    world.Frames(2);
    for (const char* gone : {"doomed", "removed", "unloaded"}) {
        EXPECT_EQ(log.Count(std::string(gone) + ".Start"), 0) << gone;
        EXPECT_EQ(log.Count(std::string(gone) + ".OnDestroy"), 1) << gone;
    }
    EXPECT_EQ(log.Count("next.Start"), 1);
    EXPECT_EQ(log.Count("late.Start"), 1);
    EXPECT_EQ(log.Count("late.Update"), 2);
}

}  // namespace
}  // namespace zk
