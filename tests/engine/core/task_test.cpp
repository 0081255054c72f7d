// Timed tasks: the waits, and the rule that a task never outlives its object.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

// Counts its own destruction, so a test sees that a stopped task's frame was freed.
struct FrameGuard {
    // Not owned. The counter must outlive the coroutine frame that holds the guard, so tests with
    // endless tasks stop them before their locals go.
    int* freed;
    explicit FrameGuard(int* f) : freed(f) {}
    // A copy would count its own destruction too and make one freed frame look like two.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    ~FrameGuard() { ++*freed; }
};

// A component that only owns tasks.
class Host : public Component {};

class Tasks : public coretest::WorldTest {
protected:
    Host* MakeHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }
};

Task WaitGame(float seconds, bool* done) {
    co_await WaitForSeconds{seconds};
    *done = true;
}
Task WaitReal(float seconds, bool* done) {
    co_await WaitForSecondsRealtime{seconds};
    *done = true;
}

// After 12.1 s at scale zero the game wait has made no progress: it still needs its full 2 s, so
// 1.9 s is too short and 2.1 s is enough. The real wait ends on the same two margins while the
// game is paused.
TEST_F(Tasks, GameWaitStopsAtTimeScaleZeroRealWaitDoesNot) {
    Host* host = MakeHost();
    bool gameDone = false, realDone = false;
    Time::timeScale = 0;
    host->StartCoroutine(WaitGame(2, &gameDone));
    host->StartCoroutine(WaitReal(2, &realDone));
    world.Seconds(1.9);
    EXPECT_FALSE(realDone);
    world.Seconds(0.2);
    EXPECT_TRUE(realDone);
    world.Seconds(10);
    EXPECT_FALSE(gameDone);

    Time::timeScale = 1;
    world.Seconds(1.9);
    EXPECT_FALSE(gameDone);
    world.Seconds(0.2);
    EXPECT_TRUE(gameDone);
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

TEST_F(Tasks, GameWaitRunsAtTheScaledRate) {
    Host* host = MakeHost();
    bool done = false;
    Time::timeScale = 0.5f;
    host->StartCoroutine(WaitGame(1, &done));
    // 1.9 s at half rate is 0.95 game seconds, just short of the wait; the next 0.2 s brings it to
    // 1.05.
    world.Seconds(1.9);
    EXPECT_FALSE(done);
    world.Seconds(0.2);
    EXPECT_TRUE(done);
}

// Never returns, so its guard is freed only when the task is stopped. The count goes up before
// each wait, so after n frames it stands at n + 1.
Task CountFrames(int* steps, int* freed) {
    FrameGuard guard(freed);
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

TEST_F(Tasks, HidingTheOwnerStopsItsTasksForGood) {
    Host* host = MakeHost();
    Host* bystander = MakeHost("bystander");
    int steps = 0, freed = 0, otherSteps = 0, otherFreed = 0;
    host->StartCoroutine(CountFrames(&steps, &freed));
    bystander->StartCoroutine(CountFrames(&otherSteps, &otherFreed));
    world.Frames(3);
    EXPECT_EQ(steps, 4);  // the first step runs at once

    host->gameObject()->SetActive(false);
    // The frame is freed inside SetActive itself, not at the next frame.
    EXPECT_EQ(freed, 1);
    world.Frames(3);
    host->gameObject()->SetActive(true);  // shown again, the task does not come back
    world.Frames(3);
    EXPECT_EQ(steps, 4);
    // One step at the start and one for each of the nine frames since: hiding one owner leaves the
    // tasks of others alone.
    EXPECT_EQ(otherSteps, 10);
    EXPECT_EQ(world.runningTaskCount(), 1u);

    // Hidden, the object cannot start new ones either.
    host->gameObject()->SetActive(false);
    // Zero is the id that stands for no task; a started one has a nonzero id.
    EXPECT_EQ(host->StartCoroutine(CountFrames(&steps, &freed)), 0u);
    world.Frames(1);
    EXPECT_EQ(steps, 4);  // the refused task never ran a step
    EXPECT_TRUE(Debug::HistoryContains("could not start"));
    bystander->StopAllCoroutines();  // its counters live on this stack
    EXPECT_EQ(otherFreed, 1);
}

TEST_F(Tasks, DisablingTheComponentAloneDoesNotStopItsTasks) {
    Host* host = MakeHost();
    int steps = 0, freed = 0;
    host->StartCoroutine(CountFrames(&steps, &freed));
    host->SetEnabled(false);
    world.Frames(2);
    // One step at the start and two frames. Only hiding the object ends tasks; a disabled
    // component's tasks go on.
    EXPECT_EQ(steps, 3);
    host->StopAllCoroutines();
    EXPECT_EQ(freed, 1);
}

// Writes through self after the wait, so resuming it once the owner is gone would touch a dead
// object. The flag is set first, to show whether that point was ever reached.
Task WaitThenTouch(Ref<Host> self, int* freed, bool* after) {
    FrameGuard guard(freed);
    co_await WaitForSeconds{1};
    *after = true;
    self->gameObject()->name = "touched";
}

TEST_F(Tasks, DestroyingTheOwnerMidWaitLeavesNothingBehind) {
    Host* host = MakeHost();
    int freed = 0;
    bool after = false;
    host->StartCoroutine(WaitThenTouch(host, &freed, &after));
    // Half of the one second wait, so the owner goes while the task is suspended in it.
    world.Seconds(0.5);
    Destroy(host->gameObject());
    world.Frames(1);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(world.runningTaskCount(), 0u);
    // Runs well past the moment the wait would have ended, in case its timer was still filed
    // somewhere.
    world.Seconds(2);
    EXPECT_FALSE(after);
}

TEST_F(Tasks, StopCoroutineAndStopAll) {
    Host* host = MakeHost();
    int a = 0, b = 0, c = 0, fa = 0, fb = 0, fc = 0;
    TaskId first = host->StartCoroutine(CountFrames(&a, &fa));
    host->StartCoroutine(CountFrames(&b, &fb));
    host->StartCoroutine(CountFrames(&c, &fc));
    EXPECT_NE(first, 0u);
    world.Frames(1);
    // Stopping by id takes out just that task. It has run its first step and one frame, so a stays
    // at 2, while b and c get one frame more and reach 3.
    host->StopCoroutine(first);
    EXPECT_EQ(fa, 1);
    world.Frames(1);
    host->StopAllCoroutines();
    world.Frames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(fb + fc, 2);
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

Task Inner(std::vector<std::string>* trace, int* freed) {
    FrameGuard guard(freed);
    trace->push_back("inner start " + std::to_string(Time::frameCount));
    co_await WaitForSeconds{0.5f};
    trace->push_back("inner end " + std::to_string(Time::frameCount));
}
Task Middle(std::vector<std::string>* trace, int* freed) {
    FrameGuard guard(freed);
    // Awaiting a task runs it at once, in the same step as its parent, up to its first wait. Only
    // the outermost task is started on the host and counted as running.
    co_await Inner(trace, freed);
    co_await NextFrame();
    trace->push_back("middle end " + std::to_string(Time::frameCount));
}
// Holds no guard, so a full run frees two counted frames: those of Inner and Middle.
Task Outer(std::vector<std::string>* trace, int* freed) {
    trace->push_back("outer start " + std::to_string(Time::frameCount));
    co_await Middle(trace, freed);
    trace->push_back("outer end " + std::to_string(Time::frameCount));
}

TEST_F(Tasks, ANestedTaskRunsAsAStepOfItsParent) {
    Host* host = MakeHost();
    std::vector<std::string> trace;
    int freed = 0;
    host->StartCoroutine(Outer(&trace, &freed));
    world.Seconds(1);
    // 0.5 s of sixtieths ends in frame 30; the next frame finishes the middle task, and the
    // outer one goes on in that same step.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start 0", "inner start 0", "inner end 30", "middle end 31",
                                               "outer end 31"}));
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

TEST_F(Tasks, StoppingDuringANestedWaitFreesEveryLevel) {
    Host* host = MakeHost();
    std::vector<std::string> trace;
    int freed = 0;
    host->StartCoroutine(Outer(&trace, &freed));
    // About 15 frames in, Inner is in its half second wait with Middle and Outer suspended above
    // it. Stopping the outermost task has to free the whole chain.
    world.Seconds(0.25);
    host->StopAllCoroutines();
    EXPECT_EQ(freed, 2);
    world.Seconds(1);
    // Only the two start lines were written; none of the three levels went on after the stop.
    EXPECT_EQ(trace.size(), 2u);
}

Task RecordFrames(std::vector<int>* frames) {
    frames->push_back(Time::frameCount);
    co_await NextFrame();
    frames->push_back(Time::frameCount);
    co_await NextFrame();
    frames->push_back(Time::frameCount);
}

// Starts a task from its Update on the frame it is told to.
class StartsInUpdate : public Component {
public:
    std::vector<int>* frames = nullptr;
    int onFrame = 0;
    void Update() override {
        // The equality makes it start a single task, since each frame number comes up once.
        if (Time::frameCount == onFrame) StartCoroutine(RecordFrames(frames));
    }
};

TEST_F(Tasks, NextFrameResumesTheFollowingFrameNotTheSameOne) {
    auto* starter = GameObject::Create("starter")->AddComponent<StartsInUpdate>();
    std::vector<int> frames;
    starter->frames = &frames;
    starter->onFrame = 3;
    world.Frames(10);
    // Started in the Update of frame 3, the task must not be resumed by what is left of frame 3,
    // or the second entry would be 3 as well.
    EXPECT_EQ(frames, (std::vector<int>{3, 4, 5}));

    // Started between frames, it resumes in the very next frame.
    std::vector<int> between;
    starter->StartCoroutine(RecordFrames(&between));
    world.Frames(3);
    // Ten frames have run, so the first step is recorded as 10 although no frame is in progress,
    // and the waits end in 11 and 12.
    EXPECT_EQ(between, (std::vector<int>{10, 11, 12}));
}

// An operation the test ends by hand, which lets it choose the frame in which the wait is over.
class Operation : public AsyncOperation {
public:
    bool done = false;
    bool IsDone() const override { return done; }
};

// The shared pointer is copied into the coroutine frame, so the operation stays alive for as long
// as the task waits on it.
Task AwaitOperation(std::shared_ptr<AsyncOperation> op, int* resumedOnFrame) {
    co_await WaitFor{op};
    *resumedOnFrame = Time::frameCount;
}

TEST_F(Tasks, WaitForAnAsyncOperation) {
    Host* host = MakeHost();
    auto op = std::make_shared<Operation>();
    int resumed = -1;
    host->StartCoroutine(AwaitOperation(op, &resumed));
    world.Frames(5);
    EXPECT_EQ(resumed, -1);
    // Set between frames 5 and 6, so frame 6 is the first that can see it.
    op->done = true;
    world.Frames(1);
    EXPECT_EQ(resumed, 6);
    // Operation overrides only IsDone, so this value comes from the base class.
    EXPECT_EQ(op->Progress(), 1.0f);

    // An operation that is already done, or none at all, does not wait.
    int already = -1, none = -1;
    host->StartCoroutine(AwaitOperation(op, &already));
    host->StartCoroutine(AwaitOperation(nullptr, &none));
    // No frame has run since the two starts: both tasks got through their wait and finished inside
    // StartCoroutine, still in frame 6.
    EXPECT_EQ(already, 6);
    EXPECT_EQ(none, 6);
}

TEST_F(Tasks, InvokeFiresOnceAfterGameSeconds) {
    Host* host = MakeHost();
    int calls = 0;
    host->Invoke([&calls] { ++calls; }, 1.0f);
    world.Seconds(0.9);
    EXPECT_EQ(calls, 0);
    world.Seconds(0.2);
    EXPECT_EQ(calls, 1);
    world.Seconds(5);
    EXPECT_EQ(calls, 1);

    // The delay counts game time, so five seconds at scale zero bring the second call no nearer.
    Time::timeScale = 0;
    host->Invoke([&calls] { ++calls; }, 1.0f);
    world.Seconds(5);
    EXPECT_EQ(calls, 1);
    Time::timeScale = 1;
    world.Seconds(1.1);
    EXPECT_EQ(calls, 2);
}

TEST_F(Tasks, InvokeIsCancelledByCancelInvokeAndByDestruction) {
    Host* host = MakeHost();
    Host* doomed = MakeHost("doomed");
    int calls = 0;
    host->Invoke([&calls] { ++calls; }, 0.5f);
    // Drops what is pending on this host only; doomed's call is left for its destruction to
    // cancel. It does not bar later calls either, as the chain below shows.
    host->CancelInvoke();
    doomed->Invoke([&calls] { ++calls; }, 0.5f);
    Destroy(doomed->gameObject());
    world.Seconds(1);
    EXPECT_EQ(calls, 0);

    // A call may ask for the next one.
    std::function<void()> again = [&] {
        ++calls;
        if (calls < 3) host->Invoke(again, 0.1f);
    };
    // The lambda refers to itself and to the locals by reference, so the chain must end before the
    // test returns. Three calls 0.1 s apart fit well within the second that follows.
    host->Invoke(again, 0.1f);
    world.Seconds(1);
    EXPECT_EQ(calls, 3);
}

Task HideSelfMidStep(Host* self, int* afterHide, int* later, int* freed) {
    FrameGuard guard(freed);
    co_await NextFrame();
    // Stops this very task while its code is running. Its frame cannot be freed here, since the
    // lines below still use it, so that has to wait until the step suspends.
    self->gameObject()->SetActive(false);
    ++*afterHide;  // the step runs to its next wait
    co_await NextFrame();
    ++*later;
}

TEST_F(Tasks, ATaskThatHidesItsOwnObjectStopsSafely) {
    Host* host = MakeHost();
    int afterHide = 0, later = 0, freed = 0;
    host->StartCoroutine(HideSelfMidStep(host, &afterHide, &later, &freed));
    world.Frames(3);
    EXPECT_EQ(afterHide, 1);
    EXPECT_EQ(later, 0);
    // The step hid its owner, ran on to its second wait, and was freed there; showing the object
    // again does not bring it back.
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(world.runningTaskCount(), 0u);
    host->gameObject()->SetActive(true);
    world.Frames(2);
    EXPECT_EQ(later, 0);
}

// The co_return is what makes this function a coroutine. It has no wait, so its whole body runs
// inside StartCoroutine.
Task HideOther(GameObject* other) {
    other->SetActive(false);
    co_return;
}
// In its step, starts a task elsewhere whose first step hides this task's own object.
Task StartsTaskThatHidesUs(Host* self, Host* other, int* afterInner, int* freed) {
    FrameGuard guard(freed);
    co_await NextFrame();
    // The inner step runs nested inside this one, so by the time the call returns this task's own
    // object is hidden and the task is marked to end.
    other->StartCoroutine(HideOther(self->gameObject()));
    ++*afterInner;
    co_await NextFrame();
    ++*afterInner;
}

TEST_F(Tasks, ATaskStoppedFromBelowItsOwnStepEndsAfterThatStep) {
    Host* host = MakeHost();
    Host* other = MakeHost("other");
    int afterInner = 0, freed = 0;
    host->StartCoroutine(StartsTaskThatHidesUs(host, other, &afterInner, &freed));
    world.Frames(3);
    EXPECT_FALSE(host->gameObject()->activeSelf());
    // The step under way went on to its next wait, giving 1; the second increment lies after that
    // wait and is never reached.
    EXPECT_EQ(afterInner, 1);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

// Takes the world by pointer because its owner is gone after the load; the rest of the step may
// use only what the coroutine frame holds.
Task LoadOverOwnScene(World* w) {
    co_await NextFrame();
    // Synchronous load from inside a step: the owner goes while its step is still running.
    w->LoadSceneNow("Other", LoadSceneMode::Single);
    co_await NextFrame();
}

class SceneHost : public Component {
public:
    void Start() override { StartCoroutine(LoadOverOwnScene(&world())); }
};

// Frame 1 runs Start and the task's first step, frame 2 resumes it and loads over its owner, and
// frame 3 shows that nothing of it is left to run. After the step the frame loop must not reach
// back through the destroyed component.
TEST_F(Tasks, AnOwnerDestroyedDuringItsTasksStepIsNotTouchedAfterwards) {
    world.RegisterScene("Here", [](Scene& s, std::string&) {
        s.CreateObject("host")->AddComponent<SceneHost>();
        return true;
    });
    world.RegisterScene("Other", [](Scene& s, std::string&) {
        s.CreateObject("empty");
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Here", LoadSceneMode::Single));
    world.Frames(3);
    EXPECT_EQ(GameObject::Find("host"), nullptr);
    EXPECT_NE(GameObject::Find("empty"), nullptr);
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

// Waits first, so that the exception comes out of a step resumed by the frame loop and not out of
// StartCoroutine.
Task Throws() {
    co_await NextFrame();
    throw std::runtime_error("bad data");
}

TEST_F(Tasks, ATaskThatThrowsEndsAndIsLogged) {
    Host* host = MakeHost();
    host->StartCoroutine(Throws());
    world.Frames(2);
    EXPECT_TRUE(Debug::HistoryContains("A task of Host on \"host\" failed: bad data"));
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

// The frame loop files tasks by what they wait for; whatever each waited for, those whose
// waits end in the same frame resume in the order they started.
Task Mark(std::vector<std::string>* order, std::string name, int kind, std::shared_ptr<AsyncOperation> op) {
    // Each kind is a different sort of wait, and all are set up to end in frame 5. Kind 0 waits
    // anew every frame, so it is filed again and again and must still keep its place by start
    // order.
    switch (kind) {
        case 0:
            while (Time::frameCount < 5) co_await NextFrame();
            break;
        case 1: co_await WaitForSeconds(0.04f); break;
        case 2: co_await WaitForSecondsRealtime(0.04f); break;
        default: co_await WaitFor(op); break;
    }
    order->push_back(name + "@" + std::to_string(Time::frameCount));
}

TEST_F(Tasks, WaitsEndingInOneFrameResumeInStartOrderWhateverTheyWaitedFor) {
    Host* host = MakeHost();
    auto op = std::make_shared<Operation>();
    std::vector<std::string> order;
    world.Frames(2);
    // From frame 2, 0.04 s of sixtieths ends in frame 5; the operation ends just before it.
    host->StartCoroutine(Mark(&order, "op", 3, op));
    // 0.04 s is 2.4 sixtieths, so the wait ends in the third frame after frame 2, which is frame
    // 5.
    host->StartCoroutine(Mark(&order, "game", 1, nullptr));
    host->StartCoroutine(Mark(&order, "frame", 0, nullptr));
    host->StartCoroutine(Mark(&order, "real", 2, nullptr));
    world.Frames(2);
    // Frame 4: one frame too early for every one of them.
    EXPECT_TRUE(order.empty());
    op->done = true;
    world.Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"op@5", "game@5", "frame@5", "real@5"}));
    EXPECT_EQ(world.runningTaskCount(), 0u);
}

// Waits no time at all, from Update: the wait still lasts until the next frame.
class WaitsNothing : public Component {
public:
    std::vector<int>* frames = nullptr;
    bool started = false;
    void Update() override {
        // The flag goes up before the task starts, so later updates do not start a second one.
        if (started) return;
        started = true;
        StartCoroutine(Run());
    }
    // A member coroutine that uses this after its waits. That holds only because a task is stopped
    // along with its owner.
    Task Run() {
        frames->push_back(Time::frameCount);
        co_await WaitForSeconds(0.0f);
        frames->push_back(Time::frameCount);
        co_await WaitForSecondsRealtime(0.0f);
        frames->push_back(Time::frameCount);
    }
};

TEST_F(Tasks, AWaitOfNoTimeStillWaitsForTheNextFrame) {
    auto* c = GameObject::Create("c")->AddComponent<WaitsNothing>();
    std::vector<int> frames;
    c->frames = &frames;
    world.Frames(4);
    // If a wait of zero counted as already over, the frame would be 1 in all three entries.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

TEST_F(Tasks, AnOldIdNeverStopsTheTaskThatTookItsPlace) {
    Host* host = MakeHost();
    int a = 0, b = 0, fa = 0, fb = 0;
    TaskId first = host->StartCoroutine(CountFrames(&a, &fa));
    // Stopped before any frame, which leaves its place free for the next task to take.
    host->StopCoroutine(first);
    TaskId second = host->StartCoroutine(CountFrames(&b, &fb));
    // Even if the second task reuses that place, its id must differ, or the stale id below would
    // stop it.
    EXPECT_NE(first, second);
    host->StopCoroutine(first);  // gone already: the new one runs on
    world.Frames(2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(fb, 0);
    // Another owner cannot stop it either.
    MakeHost("stranger")->StopCoroutine(second);
    world.Frames(1);
    // Asking through a component that does not own the task has no effect, although the id is a
    // current one.
    EXPECT_EQ(b, 4);
    host->StopCoroutine(second);
    EXPECT_EQ(fb, 1);
}

TEST_F(Tasks, TasksStoppedInALongWaitLeaveNothingThatRuns) {
    Host* host = MakeHost();
    int freed = 0;
    bool after = false;
    // Many equal waits at once, all due after one second, so that plenty of stale entries are left
    // when they are stopped.
    for (int i = 0; i < 200; ++i) host->StartCoroutine(WaitThenTouch(host, &freed, &after));
    world.Frames(2);
    host->StopAllCoroutines();
    EXPECT_EQ(freed, 200);
    // New tasks take the freed places; the old waits, when their time comes, reach none.
    int steps = 0, counted = 0;
    host->StartCoroutine(CountFrames(&steps, &counted));
    world.Seconds(2);
    EXPECT_FALSE(after);
    // One step at the start and 120 for two seconds of sixtieths. An old wait that woke the task
    // now in its place would push the count higher.
    EXPECT_EQ(steps, 121);
    EXPECT_EQ(world.runningTaskCount(), 1u);
    // The endless task writes to locals of this test, so it has to stop before they go out of
    // scope.
    host->StopAllCoroutines();
}

// --- frame storage ---------------------------------------------------------------------------

Task Counts(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

// A finished task's frame goes to the next task of its size, never to two tasks at once, and
// what is kept of one size stays bounded.
TEST(TaskFrames, AFreedFrameServesTheNextTaskAndOnlyOne) {
    int n = 0;
    Task::Handle first = Counts(&n).Release();
    void* at = first.address();
    Task::Free(first);
    Task::Handle again = Counts(&n).Release();
    EXPECT_EQ(again.address(), at) << "the kept frame is handed out again";
    Task::Handle other = Counts(&n).Release();
    EXPECT_NE(other.address(), again.address()) << "a frame in use is not handed out twice";
    again.resume();
    other.resume();
    EXPECT_EQ(n, 2);
    Task::Free(again);
    Task::Free(other);

    // Sizes apart: a frame of one size never serves a larger one.
    void* small = task_frames::Allocate(40);
    task_frames::Free(small, 40);
    void* large = task_frames::Allocate(400);
    EXPECT_NE(large, small);
    std::memset(large, 0xab, 400);  // the whole size is usable (the sanitizer build checks)
    task_frames::Free(large, 400);

    std::vector<void*> many;
    for (int i = 0; i < 200; ++i) many.push_back(task_frames::Allocate(100));
    const std::size_t before = task_frames::Kept();
    for (void* p : many) task_frames::Free(p, 100);
    EXPECT_GT(task_frames::Kept(), before);
    EXPECT_LE(task_frames::Kept() - before, 64u) << "a few frames of a size are kept, not every one";
    // Frames too large to keep go straight back.
    const std::size_t kept = task_frames::Kept();
    task_frames::Free(task_frames::Allocate(1 << 16), 1 << 16);
    EXPECT_EQ(task_frames::Kept(), kept);
}

}  // namespace
}  // namespace zk
