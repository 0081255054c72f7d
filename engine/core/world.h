// The world: the loaded scenes, the frame loop and everything it calls in order.
// Objects and components belong to the current world (World::Current()); tests make a fresh
// one per case and step it with a manual clock: world.Frames(60), world.Seconds(2.0). A frame
// never throws: game code and system hooks that do are logged and the frame goes on, so
// neither the window nor a script run ends on them.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace zk {

class Component;
class GameObject;

// A runtime service stepped by the frame loop (physics, input, tweens, audio, rendering).
// Each hook is called once a frame, or once a physics step, in the order the systems were
// made.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}          // input is sampled here, before the physics steps
    virtual void PhysicsStep(float) {}    // after FixedUpdate: simulate, then report contacts
    virtual void AfterUpdate() {}         // after Update and the tasks, before LateUpdate
    virtual void EndFrame() {}            // after LateUpdate: drawing
    virtual void BeforeDestroy(GameObject&) {}  // an object is about to go
    virtual void FocusChanged(bool) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that objects, components and scene loads go to: the newest world alive.
    // Worlds stack: one made while another lives is current until it goes, and then the one
    // before it is current again (a world that goes out of turn is current while it tears
    // down, then leaves the stack). Time is the process's own, so each new world restarts
    // its clocks. With no world alive this stops the program, naming the call that asked:
    // nothing can be made, found or loaded outside a world.
    static World& Current(const char* caller = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                          int line = __builtin_LINE());
    static bool Exists();

    // --- frame loop -------------------------------------------------------------------------
    void SetClock(std::unique_ptr<Clock> clock);
    Clock& clock() { return *clock_; }
    // One frame whose real step is what the clock says passed since the last frame.
    void Tick();
    // One frame of `realSeconds`; a ManualClock is advanced by that much.
    void Step(double realSeconds);
    void Frames(int n, double realSecondsEach = 1.0 / 60.0);
    void Seconds(double realSeconds, double realSecondsEach = 1.0 / 60.0);
    void SetFocus(bool hasFocus);
    bool hasFocus() const { return focus_; }
    // Frames of exactly one physics step each (a level run, so that its recorded inputs play it
    // again step for step): every frame's real step is Time::fixedDeltaTime whatever the clock
    // or the caller says, and Tick runs as many such frames as the clock's time covers (at most
    // kMaxFixedFramesPerTick; a longer stall is dropped, not raced through). Frames(n) is n
    // fixed frames and Seconds(s) the fixed frames that cover s. Switching on starts the physics
    // steps afresh, so the first fixed frame steps physics once, as every one after it does.
    void SetFixedStepFrames(bool on);
    bool fixedStepFrames() const { return fixedFrames_; }
    static constexpr int kMaxFixedFramesPerTick = 4;
    // The app asked to quit (the desktop loop ends).
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- systems ----------------------------------------------------------------------------
    // A system is found by a number its type draws once for the whole program, not by a
    // search: the hot paths ask for theirs many times a frame.
    template <class S> S& GetSystem() {
        const size_t slot = SystemSlot<S>();
        if (slot < systemSlots_.size() && systemSlots_[slot]) [[likely]]
            return *static_cast<S*>(systemSlots_[slot]);
        auto s = std::make_unique<S>();
        S* raw = s.get();
        if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
        systemSlots_[slot] = raw;
        systems_.push_back(std::move(s));
        systemSlotOf_.push_back(slot);
        return *raw;
    }
    template <class S> S* FindSystem() const {
        const size_t slot = SystemSlot<S>();
        return slot < systemSlots_.size() ? static_cast<S*>(systemSlots_[slot]) : nullptr;
    }

    // --- scenes -----------------------------------------------------------------------------
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasSceneNamed(std::string_view name) const;
    // The scenes of the build, in order; the first one is where the game starts.
    void SetBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    // Loads now, outside the frame loop (start-up and tests). False with `error` set when the
    // scene is unknown or its builder refused it.
    bool LoadSceneNow(std::string_view name, LoadSceneMode mode, std::string* error = nullptr);
    // A scene built by `builder` under `name`, without registering it.
    bool LoadSceneNow(std::string_view name, const SceneBuilder& builder, LoadSceneMode mode,
                      std::string* error = nullptr);
    // The last load that failed (between frames) and why; cleared by the next success.
    const std::string& lastLoadError() const { return lastLoadError_; }
    bool hasPendingLoads() const { return !pendingLoads_.empty(); }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& persistentScene() { return *persistent_; }
    Scene* activeScene() const;
    Scene* FindScene(std::string_view name) const;
    // Scenes in search order: loaded ones in load order, the persistent one last.
    const std::vector<Scene*>& SearchOrder() const { return searchOrder_; }

    // --- objects ----------------------------------------------------------------------------
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    // Runs the end-of-frame destruction now (tests, and the loop itself).
    void FlushDestroyed();
    size_t liveComponentCount() const;
    size_t runningTaskCount() const;

    // --- used by components -----------------------------------------------------------------
    TaskId StartTask(Component* owner, Task task);
    void StopTask(Component* owner, TaskId id);
    // Whether the task has neither finished nor been stopped (false for 0).
    bool TaskRunning(TaskId id) const { return id != 0 && StillWaiting(id); }
    void StopTasksOf(Component* owner);
    void InvokeLater(Component* owner, std::function<void()> fn, float seconds);
    void CancelInvokesOf(Component* owner);
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);

private:
    // One running task. Slots are reused; a task's id holds its slot and a start serial, so a
    // stale id or queue entry never reaches the task that took the slot after it.
    struct TaskRecord {
        Task::Handle root;        // null: a free slot
        Component* owner = nullptr;  // null once the owner let go of it
        TaskId id = 0;
        int waitFrame = 0;        // for a timed or operation wait: the frame it began
    };
    // A task filed under what it waits for.
    struct Waiting {
        TaskId id;
        Task::Handle root;
    };
    struct Timer {
        double until;
        TaskId id;
    };
    struct DelayedCall {
        Component* owner;
        double due;
        std::function<void()> fn;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
    };

    template <class Call>
    void Dispatch(std::vector<Component*>& list, bool Component::*wants, const char* moment, Call call);
    template <class Hook>
    void EachSystem(const char* hook, Hook call);
    void RebuildDispatchLists();
    void RunStarts();
    void RunFixedSteps();
    void RunTasks();
    void RunDelayedCalls();
    void ApplyPendingLoads();
    bool ApplyLoad(std::string_view name, const SceneBuilder& builder, LoadSceneMode mode, std::string* error);
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void UnloadScene(Scene& scene);
    void Compact();
    void RebuildSearchOrder();
    void Resume(Waiting w);
    void QueueForFrame(Waiting w);
    [[gnu::noinline]] void AfterStep(uint32_t slot);
    void FileWait(uint32_t slot);
    void EndTask(uint32_t slot);
    void LetGoOfTask(uint32_t slot);
    bool StillWaiting(TaskId id) const;
    void TakeDueTimers(std::vector<Timer>& heap, double now, std::vector<Waiting>& due);

    World* previous_ = nullptr;  // the world below this one: current again once this one goes
    std::unique_ptr<Clock> clock_;
    double lastClock_ = 0.0;
    double fixedAccumulator_ = 0.0;
    bool fixedFrames_ = false;
    double fixedFrameDebt_ = 0.0;  // clock time not yet stepped by Tick in fixed frames
    bool focus_ = true;
    bool quitRequested_ = false;

    template <class S> static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }
    static size_t NextSystemSlot();

    std::vector<std::unique_ptr<EngineSystem>> systems_;  // in the order they were made
    std::vector<size_t> systemSlotOf_;                     // each one's slot, in the same order
    std::vector<EngineSystem*> systemSlots_;               // by slot; null: none of that type

    std::map<std::string, SceneBuilder, std::less<>> registry_;
    std::vector<std::string> buildOrder_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Scene*> searchOrder_;  // loaded scenes in load order, the persistent one last
    std::vector<PendingLoad> pendingLoads_;
    std::string lastLoadError_;

    std::vector<Component*> components_;  // creation order; null where one was removed
    size_t removedComponents_ = 0;
    // The started components that still take each per-frame moment, in creation order: a frame
    // walks only these, not every transform, idle or never-shown component. Rebuilt from
    // components_ when a component comes, goes, starts or drops a moment; never while one of
    // them is being walked.
    std::vector<Component*> updateList_, lateUpdateList_, fixedUpdateList_;
    bool dispatchDirty_ = false;
    int dispatchDepth_ = 0;
    std::vector<Component*> pendingStart_;
    // Tasks are filed by what they wait for, so a frame touches only the ones whose wait
    // ended: a queue for the next frame, a heap per clock, and a list of operations polled.
    std::vector<TaskRecord> tasks_;
    // Per slot, the id of the task there while it runs and nobody stopped it (0 otherwise):
    // the only thing a resume reads besides the coroutine, kept dense apart from the records.
    std::vector<TaskId> liveIds_;
    std::vector<uint32_t> freeTaskSlots_;
    size_t liveTasks_ = 0;
    uint64_t nextTaskSerial_ = 1;
    std::vector<Waiting> waitingFrame_, waitingOperation_, dueTasks_, frameScratch_;
    bool waitingFrameUnsorted_ = false;
    size_t frameMark_ = 0;               // waitingFrame_'s length as this frame began
    std::vector<uint32_t> runningSlots_;  // tasks whose steps are on the call stack, innermost last
    std::vector<Timer> gameTimers_, realTimers_, timerScratch_;  // min-heaps on `until`
    std::vector<DelayedCall> delayed_;
    static constexpr size_t kDestroyRoom = 64;  // destroys in one frame before the lists grow
    std::vector<std::shared_ptr<ObjectLife>> pendingDestroy_;
    std::vector<std::shared_ptr<ObjectLife>> destroyBatch_;  // the list a flush works through
};

}  // namespace zk
