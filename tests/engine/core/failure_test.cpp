// Game code that throws: each exception is logged once, naming the component, its object,
// the moment and the message, and the frame goes on for everything else.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

using coretest::Recorder;
using Calls = std::vector<std::string>;

// Components, an engine system, delayed calls and tasks are made to throw at a chosen point, and
// the world is then run for a few frames. Two records are compared with what is expected: the
// debug history, matched by exact text, and the call log that Recorder components fill. The
// exceptions are left to the engine to catch, except in the Catches task, which handles its own. A
// case passes when the report names the right owner and the neighbours' calls carry on as usual.
class Failures : public coretest::WorldTest {
protected:
    // The log lines that say exactly this.
    static int Lines(const std::string& text) {
        int n = 0;
        for (const LogLine& l : Debug::History()) n += l.text == text;
        return n;
    }
};

// Throws at the one moment it is told to, every time that moment comes.
class Thrower : public Component {
public:
    explicit Thrower(std::string at) : at_(std::move(at)) {}
    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }
    void OnApplicationFocus(bool) override { Maybe("OnApplicationFocus"); }

private:
    void Maybe(const char* moment) {
        // std::string compares the characters of moment, not the pointer. The text thrown here
        // must be the tail of the line the test expects.
        if (at_ == moment) throw std::runtime_error("no fuel data");
    }
    std::string at_;
};

TEST_F(Failures, EachMomentThatThrowsIsLoggedOnceAndTheFrameGoesOn) {
    struct Case {
        const char* moment;
        int times;  // how often the moment comes in the run below
    };
    // The counts follow from two steps of 0.02: the frame moments come in both, giving 2, while
    // Start comes in the first only, and OnDisable and OnDestroy once, when the object goes.
    const Case kCases[] = {{"Awake", 1},      {"OnEnable", 1},  {"Start", 1},
                           {"FixedUpdate", 2}, {"Update", 2},    {"LateUpdate", 2},
                           {"OnDisable", 1},   {"OnDestroy", 1}, {"OnApplicationFocus", 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.moment);
        // The world, history and log are shared by the whole loop, so both records are emptied, or
        // the totals below would include earlier cases.
        Debug::ClearHistory();
        log.Clear();
        GameObject* car = GameObject::Create("Car0");
        GameObject* body = GameObject::Create("Body");
        body->transform()->SetParent(car->transform());
        // Awake and OnEnable run inside AddComponent, before a step is taken, so the adding has to
        // stand within the checked block too.
        EXPECT_NO_THROW({
            body->AddComponent<Thrower>(c.moment);
            body->AddComponent<Recorder>(&log, "same", true);  // beside it, on the same object
            GameObject::Create("other")->AddComponent<Recorder>(&log, "other", true);
            world.Step(0.02);
            world.SetFocus(false);
            Destroy(car);
            world.Step(0.02);
        });
        // One line per time it threw, and nothing else.
        EXPECT_EQ(Lines(std::string(c.moment) + " of Thrower on \"Car0/Body\" failed: no fuel data"), c.times);
        EXPECT_EQ(Debug::History().size(), static_cast<size_t>(c.times));
        // Every other moment of both neighbours happened as if nothing had gone wrong.
        EXPECT_EQ(log.Of("same"), (Calls{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                         "Focus(false)", "FixedUpdate", "Update", "LateUpdate", "OnDisable",
                                         "OnDestroy"}));
        EXPECT_EQ(log.Count("other.Update"), 2);
        // It is a root object, so destroying the car leaves it. Without this clean-up the next
        // case would have two of them, and other.Update would be counted 4 times instead of 2.
        Destroy(GameObject::Find("other"));
        world.SetFocus(true);
        world.Frames(1);
    }
}

// Adds a recorder to another object during its Update, then throws.
class AddsThenThrows : public Component {
public:
    coretest::CallLog* log = nullptr;
    bool added = false;
    void Update() override {
        if (!added) {
            added = true;
            // The new component joins while the Update walk is under way and the exception then
            // leaves that same call, so the walk has to cope with both at once.
            GameObject::Create("late")->AddComponent<Recorder>(log, "late");
        }
        throw std::logic_error("bad turn");
    }
};

TEST_F(Failures, AfterAThrowingUpdateComponentsAddedLaterStillGetTheirFrames) {
    GameObject::Create("thrower")->AddComponent<AddsThenThrows>()->log = &log;
    world.Frames(4);
    EXPECT_EQ(log.Of("late"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate",
                                     "Update", "LateUpdate"}));
    // Each frame's own exception is reported once.
    EXPECT_EQ(Lines("Update of AddsThenThrows on \"thrower\" failed: bad turn"), 4);
}

// A system whose hook throws, as a broken audio device might.
struct BrokenSystem : EngineSystem {
    void AfterUpdate() override { throw std::runtime_error("device lost"); }
};

TEST_F(Failures, ASystemThatThrowsIsLoggedAndTheFrameGoesOn) {
    world.GetSystem<BrokenSystem>();
    GameObject::Create("car")->AddComponent<Recorder>(&log, "car");
    EXPECT_NO_THROW(world.Frames(2));
    // LateUpdate comes after AfterUpdate in a frame, so a count of 2 shows that the throw did not
    // cut the frame short.
    EXPECT_EQ(log.Count("car.LateUpdate"), 2);
    EXPECT_EQ(Lines("AfterUpdate of the BrokenSystem system failed: device lost"), 2);
}

// Loads over its own scene from Update (freeing itself), then throws.
class LoadsThenThrows : public Component {
public:
    void Update() override {
        world().LoadSceneNow("Other", LoadSceneMode::Single);
        // The component is already gone here, so none of its members may be read after the load.
        throw std::runtime_error("after the load");
    }
};

TEST_F(Failures, AComponentFreedByItsOwnThrowingCallIsNotReadByTheReport) {
    world.RegisterScene("Here", [](Scene& s, std::string&) {
        s.CreateObject("loader")->AddComponent<LoadsThenThrows>();
        return true;
    });
    world.RegisterScene("Other", [](Scene& s, std::string&) {
        s.CreateObject("empty");
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Here", LoadSceneMode::Single));
    EXPECT_NO_THROW(world.Frames(2));
    // With the component freed, the line carries neither its type nor its object. It comes once in
    // two frames because the loader exists only in the first.
    EXPECT_EQ(Lines("Update failed: after the load"), 1);
    EXPECT_NE(GameObject::Find("empty"), nullptr);
}

class Host : public Component {};

TEST_F(Failures, ADelayedCallThatThrowsIsLoggedWithItsOwner) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int later = 0;
    host->Invoke([] { throw std::runtime_error("late"); }, 0.1f);
    host->Invoke([&] { ++later; }, 0.1f);
    EXPECT_NO_THROW(world.Seconds(0.5));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Lines("A delayed call of Host on \"host\" failed: late"), 1);
}

// --- tasks ---------------------------------------------------------------------------------

Task ThrowsAfterAFrame(std::vector<std::string>* trace) {
    // Waiting first puts the throw in a later frame, when the world resumes the task, rather than
    // inside StartCoroutine.
    co_await NextFrame();
    trace->push_back("inner throws");
    throw std::runtime_error("bad data");
}
Task Parent(std::vector<std::string>* trace) {
    trace->push_back("parent start");
    co_await ThrowsAfterAFrame(trace);
    trace->push_back("parent goes on");  // must not happen: its step failed
}
Task GrandParent(std::vector<std::string>* trace) {
    co_await Parent(trace);
    trace->push_back("grandparent goes on");
}
Task Catches(std::vector<std::string>* trace) {
    try {
        co_await ThrowsAfterAFrame(trace);
    } catch (const std::runtime_error& e) {
        trace->push_back(std::string("caught ") + e.what());
    }
    // C++ does not allow co_await inside a handler, so the wait stands after it; it also shows
    // that the task can still be resumed.
    co_await NextFrame();
    trace->push_back("catcher goes on");
}

TEST_F(Failures, AFailedNestedTaskEndsEveryLevelAboveItAndIsLoggedOnce) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> trace;
    host->StartCoroutine(GrandParent(&trace));
    EXPECT_NO_THROW(world.Frames(3));
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "inner throws"}));
    EXPECT_EQ(world.runningTaskCount(), 0u);
    // The exception climbs through three nested tasks, yet only its arrival at the top is logged,
    // under the component that started the outermost one.
    EXPECT_EQ(Lines("A task of Host on \"host\" failed: bad data"), 1);
    EXPECT_EQ(Debug::History().size(), 1u);
}

TEST_F(Failures, AParentMayCatchWhatItsNestedTaskThrew) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> trace;
    host->StartCoroutine(Catches(&trace));
    world.Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"inner throws", "caught bad data", "catcher goes on"}));
    EXPECT_TRUE(Debug::History().empty());
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

}  // namespace
}  // namespace zk
