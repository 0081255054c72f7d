// The moments the runtime calls components at, in order, as the game relies on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

using coretest::CallLog;
using coretest::Recorder;
using Calls = std::vector<std::string>;

// Recorder components write their calls to a shared log, and the tests step the world by hand and
// compare the log with a fixed list. Some calls come at once, such as Awake and OnEnable from
// AddComponent or from showing an object; others wait for a frame, such as Start, the updates and
// the removal of what was destroyed. Small helper components change the world in mid-frame, by
// destroying, adding or loading, to pin down when the change is felt. Tests clear the log where
// the set-up calls are of no interest.
class Lifecycle : public coretest::WorldTest {};

TEST_F(Lifecycle, OneComponentFromCreationToDestruction) {
    GameObject* go = GameObject::Create("car");
    go->AddComponent<Recorder>(&log, "a", true);
    EXPECT_EQ(log.Of("a"), (Calls{"Awake", "OnEnable"}));

    world.Step(0.02);  // one physics step's worth
    go->SetActive(false);
    // Hiding has already given the OnDisable, so destruction adds OnDestroy alone, and the second
    // step brings no further updates because the object is hidden.
    Destroy(go);
    world.Step(0.02);
    EXPECT_EQ(log.Of("a"), (Calls{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable",
                                  "OnDestroy"}));
}

// Records the hooks of the systems into the same log as the components.
struct RecordingSystem : EngineSystem {
    // Static because GetSystem is called without an argument through which a log could be passed;
    // a test must set it before the first hook runs.
    static inline CallLog* log = nullptr;
    void BeginFrame() override { log->Add("sys", "BeginFrame"); }
    void PhysicsStep(float) override { log->Add("sys", "PhysicsStep"); }
    void AfterUpdate() override { log->Add("sys", "AfterUpdate"); }
    void EndFrame() override { log->Add("sys", "EndFrame"); }
    void BeforeDestroy(GameObject& o) override { log->Add("sys", ("BeforeDestroy " + o.name).c_str()); }
};

Task ResumeEachFrame(CallLog* log) {
    for (;;) {
        // Waiting before the first entry keeps StartCoroutine itself from logging. The loop has no
        // end of its own, so the task lasts until something outside stops it.
        co_await NextFrame();
        log->Add("task", "resume");
    }
}

TEST_F(Lifecycle, FrameOrderAcrossComponentsTasksCallsAndSystems) {
    RecordingSystem::log = &log;
    world.GetSystem<RecordingSystem>();
    GameObject* first = GameObject::Create("first");
    auto* a = first->AddComponent<Recorder>(&log, "a", true);
    GameObject* second = GameObject::Create("second");
    second->AddComponent<Recorder>(&log, "b", true);
    a->StartCoroutine(ResumeEachFrame(&log));
    // After one step 0.02 s have passed, less than 0.03; after two it is 0.04, so the call is due
    // in the second frame.
    a->Invoke([this] { log.Add("invoke", "call"); }, 0.03f);
    log.Clear();

    world.Step(0.02);
    // One stage finishes for both components before the next begins: both Starts precede the first
    // FixedUpdate, and tasks resume between the Updates and AfterUpdate.
    EXPECT_EQ(log.calls, (Calls{"sys.BeginFrame", "a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                "sys.PhysicsStep", "a.Update", "b.Update", "task.resume", "sys.AfterUpdate",
                                "a.LateUpdate", "b.LateUpdate", "sys.EndFrame"}));

    log.Clear();
    // Destroyed before the step, the object still gets the whole frame; systems hear BeforeDestroy
    // after EndFrame and before its component's OnDisable.
    Destroy(second);
    world.Step(0.02);
    EXPECT_EQ(log.calls, (Calls{"sys.BeginFrame", "a.FixedUpdate", "b.FixedUpdate", "sys.PhysicsStep", "a.Update",
                                "b.Update", "task.resume", "invoke.call", "sys.AfterUpdate", "a.LateUpdate",
                                "b.LateUpdate", "sys.EndFrame", "sys.BeforeDestroy second", "b.OnDisable",
                                "b.OnDestroy"}));
}

TEST_F(Lifecycle, HiddenObjectWakesOnFirstShowing) {
    GameObject* panel = GameObject::Create("panel");
    // Hidden before the component is added, so Awake is held back; on an object shown at that
    // moment it would run inside AddComponent.
    panel->SetActive(false);
    panel->AddComponent<Recorder>(&log, "panel");
    GameObject* button = GameObject::Create("button");
    button->transform()->SetParent(panel->transform());
    button->AddComponent<Recorder>(&log, "button");
    GameObject* tip = GameObject::Create("tip");
    tip->transform()->SetParent(panel->transform());
    tip->SetActive(false);
    tip->AddComponent<Recorder>(&log, "tip");

    world.Frames(3);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(button->activeInHierarchy());
    EXPECT_TRUE(button->activeSelf());

    panel->SetActive(true);
    // The calls come inside SetActive, parent before child, and a component is enabled right after
    // its own Awake, not after a round of Awakes.
    EXPECT_EQ(log.calls, (Calls{"panel.Awake", "panel.OnEnable", "button.Awake", "button.OnEnable"}));
    world.Frames(1);
    EXPECT_EQ(log.Of("button"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    EXPECT_TRUE(log.Of("tip").empty());  // hidden itself: still asleep

    tip->SetActive(true);
    EXPECT_EQ(log.Of("tip"), (Calls{"Awake", "OnEnable"}));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdate) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Recorder>(&log, "a");
    world.Frames(3);
    go->SetActive(false);
    world.Frames(2);
    // Showing again repeats OnEnable but not Start; the two hidden frames leave no entries.
    go->SetActive(true);
    world.Frames(1);
    EXPECT_EQ(log.Of("a"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate",
                                  "Update", "LateUpdate", "OnDisable", "OnEnable", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotUpdated) {
    GameObject* go = GameObject::Create("go");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>(&log, "a");
    // Awake depends on the object being shown, not on the component being enabled, while OnEnable
    // and Start need both.
    r->SetEnabled(false);
    go->SetActive(true);
    world.Frames(3);
    EXPECT_EQ(log.Of("a"), (Calls{"Awake"}));
    EXPECT_FALSE(r->isActiveAndEnabled());

    r->SetEnabled(true);
    EXPECT_TRUE(r->isActiveAndEnabled());
    world.Frames(1);
    r->SetEnabled(false);
    world.Frames(2);
    EXPECT_EQ(log.Of("a"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable"}));
}

// Destroys its target during its own Update.
class Killer : public Component {
public:
    Ref<GameObject> target;
    void Update() override {
        // This runs in later frames as well; once the target is gone the Ref reads empty and
        // nothing is destroyed twice.
        if (target) Destroy(target.get());
    }
};
// Looks after the target later in the same frame.
class Watcher : public Component {
public:
    Ref<GameObject> target;
    bool sawTargetInLateUpdate = false;
    bool foundByName = false;
    void LateUpdate() override {
        sawTargetInLateUpdate = static_cast<bool>(target);
        foundByName = GameObject::Find("target") != nullptr;
    }
};

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    // Updates follow the order of creation here, so the killer acts before the target's Update of
    // that frame, which must still come.
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    GameObject* target = GameObject::Create("target");
    Ref<Recorder> targetComponent = target->AddComponent<Recorder>(&log, "t");
    auto* watcher = GameObject::Create("watcher")->AddComponent<Watcher>();
    world.Frames(1);
    log.Clear();

    killer->target = target;
    watcher->target = target;
    Ref<GameObject> ref(target);
    world.Frames(1);
    EXPECT_TRUE(watcher->sawTargetInLateUpdate);
    EXPECT_TRUE(watcher->foundByName);
    // Its own frame still ran in full.
    EXPECT_EQ(log.Of("t"), (Calls{"Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.IsDead());
    EXPECT_FALSE(targetComponent);
    EXPECT_EQ(GameObject::Find("target"), nullptr);

    world.Frames(2);
    EXPECT_EQ(log.Count("t.OnDestroy"), 1);
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildren) {
    GameObject* car = GameObject::Create("car");
    car->AddComponent<Recorder>(&log, "car");
    GameObject* body = GameObject::Create("body");
    body->transform()->SetParent(car->transform());
    Ref<Recorder> bodyPart = body->AddComponent<Recorder>(&log, "body");
    GameObject* wheel = GameObject::Create("wheel");
    wheel->transform()->SetParent(body->transform());
    wheel->AddComponent<Recorder>(&log, "wheel");
    GameObject* other = GameObject::Create("other");
    other->AddComponent<Recorder>(&log, "other");
    world.Frames(1);
    const size_t before = world.liveComponentCount();
    log.Clear();

    Ref<GameObject> wheelRef(wheel);
    // The body is not named in a Destroy; it goes only because its parent does, and the wheel is
    // two levels down.
    Destroy(car);
    Destroy(wheel);  // already going with its parent: no second OnDestroy
    world.Frames(1);
    EXPECT_FALSE(wheelRef);
    EXPECT_FALSE(bodyPart);
    for (const char* who : {"car", "body", "wheel"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(log.Count(std::string(who) + ".OnDisable"), 1);
        EXPECT_EQ(log.Count(std::string(who) + ".OnDestroy"), 1);
    }
    EXPECT_EQ(log.Of("other"), (Calls{"Update", "LateUpdate"}));
    EXPECT_EQ(world.liveComponentCount(), before - 6);  // three recorders, three transforms
    EXPECT_EQ(GameObject::Find("car/body/wheel"), nullptr);
}

// Adds a recorder to its own object during its first Update.
class Spawner : public Component {
public:
    CallLog* log = nullptr;
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        // Without this flag a further recorder would be added in later frames too, and the list
        // for "late" would mix their calls.
        spawned = true;
        gameObject()->AddComponent<Recorder>(log, "late");
    }
};

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    spawner->log = &log;
    world.Frames(1);
    // Awake and OnEnable ran inside AddComponent, in the middle of the walk. Even LateUpdate of
    // that same frame is withheld until Start has run.
    EXPECT_EQ(log.Of("late"), (Calls{"Awake", "OnEnable"}));
    world.Frames(1);
    EXPECT_EQ(log.Of("late"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

class Engine : public Component {};
class Wheel : public Component {};
// Derives from Wheel so that a search for Wheel can match by base type, not only by exact type.
class SpareWheel : public Wheel {};

TEST_F(Lifecycle, GetComponentOnTheObjectInParentsAndInChildren) {
    GameObject* car = GameObject::Create("car");
    auto* engine = car->AddComponent<Engine>();
    GameObject* axle = GameObject::Create("axle");
    axle->transform()->SetParent(car->transform());
    GameObject* hub = GameObject::Create("hub");
    hub->transform()->SetParent(axle->transform());
    // The order matters: searches on one object go by order of adding, so the derived one is found
    // before the plain wheel.
    auto* spare = hub->AddComponent<SpareWheel>();
    auto* wheel = hub->AddComponent<Wheel>();

    EXPECT_EQ(car->GetComponent<Engine>(), engine);
    EXPECT_EQ(car->GetComponent<Wheel>(), nullptr);
    EXPECT_EQ(hub->GetComponent<Wheel>(), spare);  // the first that is a Wheel, derived or not
    EXPECT_EQ(hub->GetComponent<Transform>(), hub->transform());
    EXPECT_EQ(spare->GetComponentInParent<Engine>(), engine);
    EXPECT_EQ(spare->GetComponentInParent<Wheel>(), spare);  // the object itself counts
    EXPECT_EQ(car->GetComponentInParent<Wheel>(), nullptr);
    EXPECT_EQ(car->GetComponentInChildren<Wheel>(), spare);
    EXPECT_EQ(car->GetComponentInChildren<Engine>(), engine);

    std::vector<Wheel*> all;
    car->GetComponentsInChildren<Wheel>(all);
    EXPECT_EQ(all, (std::vector<Wheel*>{spare, wheel}));

    // Hiding the axle hides the hub below it too, and searches in children skip hidden objects
    // unless true is passed.
    axle->SetActive(false);
    EXPECT_EQ(car->GetComponentInChildren<Wheel>(), nullptr);
    EXPECT_EQ(car->GetComponentInChildren<Wheel>(true), spare);
    all.clear();
    car->GetComponentsInChildren<Wheel>(all);
    EXPECT_TRUE(all.empty());
}

TEST_F(Lifecycle, RemoveComponentGoesAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("go");
    Ref<Recorder> removed = go->AddComponent<Recorder>(&log, "gone");
    go->AddComponent<Recorder>(&log, "kept");
    world.Frames(1);
    log.Clear();

    // The component stays findable and gets the coming frame in full; only the end of that frame
    // disables and destroys it.
    go->RemoveComponent(removed.get());
    EXPECT_EQ(go->GetComponent<Recorder>(), removed.get());  // until the frame ends
    world.Frames(1);
    EXPECT_EQ(log.Of("gone"), (Calls{"Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_FALSE(removed);
    std::vector<Recorder*> left;
    go->GetComponents<Recorder>(left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->label(), "kept");
    EXPECT_EQ(go->components().size(), 2u);  // the transform and the one kept

    world.Frames(1);
    EXPECT_EQ(log.Of("kept"), (Calls{"Update", "LateUpdate", "Update", "LateUpdate"}));
    EXPECT_EQ(log.Of("gone").size(), 4u);  // nothing after it went

    go->RemoveComponent(go->transform());
    Destroy(go->transform());
    world.Frames(1);
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    EXPECT_TRUE(Debug::HistoryContains("A transform cannot be removed"));
}

TEST_F(Lifecycle, FocusReachesShownEnabledComponentsOnly) {
    GameObject::Create("shown")->AddComponent<Recorder>(&log, "shown");
    GameObject* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Recorder>(&log, "hidden");
    hidden->SetActive(false);
    GameObject::Create("off")->AddComponent<Recorder>(&log, "off")->SetEnabled(false);
    world.Frames(1);
    log.Clear();

    world.SetFocus(false);
    EXPECT_FALSE(world.hasFocus());
    world.SetFocus(true);
    EXPECT_EQ(log.calls, (Calls{"shown.Focus(false)", "shown.Focus(true)"}));
}

// Replaces its own scene from inside Update, freeing itself and the components after it
// while the frame is still walking them.
class LoadsOverItself : public Component {
public:
    // The component is freed before LoadSceneNow returns, so nothing may touch its members after
    // this call.
    void Update() override { world().LoadSceneNow("Other", LoadSceneMode::Single); }
};

TEST_F(Lifecycle, ComponentsFreedDuringTheUpdateWalkAreSkipped) {
    world.RegisterScene("Here", [this](Scene& s, std::string&) {
        s.CreateObject("loader")->AddComponent<LoadsOverItself>();
        // Created after the loader, so its Update is still to come when the load frees it.
        s.CreateObject("after")->AddComponent<Recorder>(&log, "after");
        return true;
    });
    world.RegisterScene("Other", [this](Scene& s, std::string&) {
        s.CreateObject("next")->AddComponent<Recorder>(&log, "next");
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Here", LoadSceneMode::Single));
    world.Frames(2);
    // Start ran before the Updates of frame 1, then the load ended the object before its own
    // Update. The new scene's recorder woke during that frame and gets its first Start, Update and
    // LateUpdate in frame 2.
    EXPECT_EQ(log.Of("after"), (Calls{"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(log.Of("next"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

// Starts a task in Awake, as managers do for their start-up work.
class StartsInAwake : public Component {
public:
    int steps = 0;
    bool hideInAwake = false;
    void Awake() override {
        // The task runs to its first wait at once, so steps is 1 before the object can be hidden
        // on the next line.
        StartCoroutine(Count());
        if (hideInAwake) gameObject()->SetActive(false);
    }
    Task Count() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
};

TEST_F(Lifecycle, TasksMayStartInAwakeAndStopIfAwakeHidesTheObject) {
    auto* runs = GameObject::Create("runs")->AddComponent<StartsInAwake>();
    world.Frames(3);
    // One step on starting and one in each of the three frames: 1 + 3 = 4.
    EXPECT_EQ(runs->steps, 4);
    EXPECT_FALSE(Debug::HistoryContains("could not start"));

    GameObject* go = GameObject::Create("hides");
    // Hidden first, so that Awake waits until hideInAwake has been set; on a shown object
    // AddComponent would run Awake with it still false.
    go->SetActive(false);
    auto* hides = go->AddComponent<StartsInAwake>();
    hides->hideInAwake = true;
    go->SetActive(true);  // Awake runs, starts its task, then hides the object again
    EXPECT_FALSE(go->activeSelf());
    world.Frames(3);
    // Still the 1 from starting: the three frames resume nothing once the object is hidden.
    EXPECT_EQ(hides->steps, 1);
    EXPECT_EQ(world.runningTaskCount(), 1u);  // only the first one's
}

}  // namespace
}  // namespace zk
