#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/core/gameobject.h"
#include "engine/core/guarded.h"
#include "engine/core/log.h"

namespace zk {

namespace {
World* gCurrent = nullptr;  // the top of the stack of worlds; each one keeps the one below

// A caller's source path from the top of the source tree, however the build spelled it.
std::string_view FromSourceTop(std::string_view file) {
    constexpr std::string_view self = __FILE__, tail = "engine/core/world.cpp";
    if (self.ends_with(tail)) {
        std::string_view top = self.substr(0, self.size() - tail.size());
        if (file.starts_with(top)) file.remove_prefix(top.size());
    }
    return file;
}

// The load of a scene as a task sees it: done once the scene has taken over.
class SceneLoadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    bool done = false;
};

// Sets a value for as long as a scope lasts, and puts the old one back however the scope
// ends: the frame's counters and flags never stay raised after an exception.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& place, T value) : place_(place), old_(place) { place_ = value; }
    ~ScopedValue() { place_ = old_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& place_;
    T old_;
};

// A task id: the start serial above the slot, so ids grow in start order.
constexpr int kSlotBits = 24;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
uint32_t SlotOf(TaskId id) { return static_cast<uint32_t>(id & kSlotMask); }
bool EarlierTimer(const auto& a, const auto& b) { return a.until > b.until; }  // for a min-heap
}  // namespace

World::World()
    : previous_(gCurrent), clock_(std::make_unique<ManualClock>()),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    gCurrent = this;
    Time::Reset();
    RebuildSearchOrder();
    persistent_->SetLive(true);
    pendingDestroy_.reserve(kDestroyRoom);
    destroyBatch_.reserve(kDestroyRoom);
    // Room for the waits of a busy scene, so that more of them ending in one frame than ever
    // before does not grow (allocate) a list in play.
    constexpr size_t kWaitRoom = 64;
    for (auto* list : {&waitingFrame_, &waitingOperation_, &dueTasks_, &frameScratch_}) list->reserve(kWaitRoom);
}

World::~World() {
    // This world is current while it goes, even when a newer one lives, so that what its
    // components and systems do as they go reaches this world and no other.
    World* newer = nullptr;  // the world made just after this one, if any
    for (World* w = gCurrent; w && w != this; w = w->previous_) newer = w;
    World* const top = gCurrent;
    gCurrent = this;
    // Everything goes the way a scene unload goes, so components see their OnDisable and
    // OnDestroy; then the systems, which the components may still have used.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) UnloadScene(**it);
    UnloadScene(*persistent_);
    FlushDestroyed();
    scenes_.clear();
    persistent_.reset();
    RebuildSearchOrder();
    for (TaskRecord& r : tasks_)
        if (r.root) Task::Free(std::exchange(r.root, {}));
    tasks_.clear();
    liveIds_.clear();
    delayed_.clear();
    // Last made first; one that is going is no longer found by those going after it.
    while (!systems_.empty()) {
        systemSlots_[systemSlotOf_.back()] = nullptr;
        systemSlotOf_.pop_back();
        systems_.pop_back();
    }
    systemSlots_.clear();
    if (newer) {
        newer->previous_ = previous_;
        gCurrent = top;
    } else {
        gCurrent = previous_;
    }
}

World& World::Current(const char* caller, const char* file, int line) {
    if (!gCurrent) [[unlikely]] {
        // No log line: the log may be switched off, and this is the last thing the program says.
        const std::string_view where = FromSourceTop(file);
        std::fprintf(stderr,
                     "World::Current(): no world exists (called from %s at %.*s:%d); make a zk::World "
                     "before making, finding or loading anything\n",
                     caller, static_cast<int>(where.size()), where.data(), line);
        std::fflush(stderr);
        std::abort();
    }
    return *gCurrent;
}
bool World::Exists() { return gCurrent != nullptr; }

size_t World::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// --- frame loop --------------------------------------------------------------------------------

void World::SetClock(std::unique_ptr<Clock> clock) {
    clock_ = std::move(clock);
    lastClock_ = clock_->Now();
}

void World::Tick() {
    double now = clock_->Now();
    double dt = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    if (!fixedFrames_) {
        Step(dt);
        return;
    }
    const double step = Time::fixedDeltaTime;
    fixedFrameDebt_ = std::min(fixedFrameDebt_ + dt, step * kMaxFixedFramesPerTick);
    // A frame that switches fixed frames on (a level's load) runs as one of them, in Step.
    for (int i = 0; i < kMaxFixedFramesPerTick && fixedFrameDebt_ + 1e-9 >= step; ++i) {
        fixedFrameDebt_ -= step;
        Step(step);
    }
}

void World::SetFixedStepFrames(bool on) {
    if (on && !fixedFrames_) {
        fixedAccumulator_ = 0.0;
        fixedFrameDebt_ = 0.0;
    }
    fixedFrames_ = on;
}

void World::Frames(int n, double each) {
    for (int i = 0; i < n; ++i) {
        if (fixedFrames_) each = Time::fixedDeltaTime;
        if (auto* m = dynamic_cast<ManualClock*>(clock_.get())) m->Advance(each);
        lastClock_ += each;
        Step(each);
    }
}

void World::Seconds(double seconds, double each) {
    // The fixed step is a float (0.02 is a hair under it): a second is still 50 of them.
    const double slack = fixedFrames_ ? 1e-4 : 1e-9;
    if (fixedFrames_) each = Time::fixedDeltaTime;
    if (each <= 0.0) return;
    int n = static_cast<int>(std::ceil(seconds / each - slack));
    Frames(n, each);
}

void World::Step(double realSeconds) {
    // Tasks filed for a frame before this point resume in this one; later ones in the next.
    frameMark_ = waitingFrame_.size();
    ApplyPendingLoads();
    // A load may have switched fixed frames on: this frame is already one of them.
    if (fixedFrames_) realSeconds = Time::fixedDeltaTime;

    Time::frameCount++;
    Time::realtimeSinceStartup += realSeconds;
    Time::unscaledDeltaTime = static_cast<float>(realSeconds);
    Time::unscaledTime += realSeconds;
    float capped = std::min(static_cast<float>(realSeconds), Time::maximumDeltaTime);
    float scale = std::max(0.0f, Time::timeScale);
    float dt = capped * scale;
    Time::deltaTime = dt;
    Time::time += dt;

    EachSystem("BeginFrame", [](EngineSystem& s) { s.BeginFrame(); });
    RunStarts();
    fixedAccumulator_ += dt;
    RunFixedSteps();

    Dispatch(updateList_, &Component::wantsUpdate_, "Update", [](Component* c) { c->Update(); });
    RunTasks();
    RunDelayedCalls();
    EachSystem("AfterUpdate", [](EngineSystem& s) { s.AfterUpdate(); });
    Dispatch(lateUpdateList_, &Component::wantsLateUpdate_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    EachSystem("EndFrame", [](EngineSystem& s) { s.EndFrame(); });
    FlushDestroyed();
    Compact();
}

template <class Hook>
void World::EachSystem(const char* hook, Hook call) {
    // By index: game code a hook calls may make a system on first use. A system that throws
    // is reported like game code and the frame goes on with the next one.
    for (size_t si = 0; si < systems_.size(); ++si) {
        EngineSystem& s = *systems_[si];
        try {
            call(s);
        } catch (...) {
            std::string moment = std::string(hook) + " of the " + ReadableTypeName(typeid(s)) + " system";
            ReportFailure(nullptr, moment, std::current_exception());
        }
    }
}

template <class Call>
void World::Dispatch(std::vector<Component*>& list, bool Component::*wants, const char* moment, Call call) {
    if (dispatchDirty_ && dispatchDepth_ == 0) RebuildDispatchLists();
    // Components made during the walk wait for the next one; components freed during it are
    // nulled by Unregister, so the list never moves under the walk.
    ScopedValue<int> depth(dispatchDepth_, dispatchDepth_ + 1);
    const size_t n = list.size();
    Component* const* items = list.data();
    for (size_t i = 0; i < n; ++i) {
        // The components sit apart on the heap: ask for one a few places ahead so its
        // memory is there by the time the walk reaches it.
        if (i + 8 < n && items[i + 8]) __builtin_prefetch(items[i + 8]);
        Component* c = items[i];
        if (!c) continue;
        if (!(c->*wants)) {  // its base version ran once: it does not take this moment
            dispatchDirty_ = true;
            continue;
        }
        if (c->live_ && c->enabled_ && c->started_) {
            // Guarded by hand here, the hottest loop of the frame: a component freed by its
            // own call (a synchronous scene load) has been nulled in the list, and is then
            // left out of the report.
            try {
                call(c);
            } catch (...) {
                ReportFailure(items[i], moment, std::current_exception());
            }
        }
    }
}

void World::RebuildDispatchLists() {
    dispatchDirty_ = false;
    updateList_.clear();
    lateUpdateList_.clear();
    fixedUpdateList_.clear();
    for (Component* c : components_) {
        // One not started yet cannot run in a walk: Start comes only between frames' moments
        // (RunStarts), which marks the lists for a rebuild. The objects hidden since the
        // level loaded (the other levels, closed panels) are not walked every frame.
        if (!c || !c->started_) continue;
        if (c->wantsUpdate_) updateList_.push_back(c);
        if (c->wantsLateUpdate_) lateUpdateList_.push_back(c);
        if (c->wantsFixedUpdate_) fixedUpdateList_.push_back(c);
    }
}

void World::RunStarts() {
    // Starts may make new components; those start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startSlot_ = static_cast<size_t>(-1);  // reached: shown again later, it queues anew
        if (c->started_ || !c->live_ || !c->enabled_ || c->destroyed_) continue;
        c->started_ = true;
        dispatchDirty_ = true;  // it joins the lists of the moments it takes
        Guarded(c, "Start", [c] { c->Start(); });
    }
    pendingStart_.clear();
}

void World::RunFixedSteps() {
    const double step = Time::fixedDeltaTime;
    if (step <= 0.0) return;
    // A hair of tolerance so that 0.02 s of frames yields a step despite rounding.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        Time::fixedTime += step;
        ScopedValue<float> stepDelta(Time::deltaTime, Time::fixedDeltaTime);
        ScopedValue<bool> inStep(Time::inFixedTimeStep, true);
        Dispatch(fixedUpdateList_, &Component::wantsFixedUpdate_, "FixedUpdate",
                 [](Component* c) { c->FixedUpdate(); });
        EachSystem("PhysicsStep", [](EngineSystem& s) { s.PhysicsStep(Time::fixedDeltaTime); });
    }
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

void World::SetFocus(bool hasFocus) {
    focus_ = hasFocus;
    EachSystem("FocusChanged", [hasFocus](EngineSystem& s) { s.FocusChanged(hasFocus); });
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->live_ && c->enabled_) Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
    }
}

// --- tasks -------------------------------------------------------------------------------------

// Inline: it is most of a resume's bookkeeping.
[[gnu::always_inline]] inline void World::QueueForFrame(Waiting w) {
    if (!waitingFrame_.empty() && waitingFrame_.back().id > w.id) waitingFrameUnsorted_ = true;
    waitingFrame_.push_back(w);
}

TaskId World::StartTask(Component* owner, Task task) {
    if (!task.Valid() || !owner) return 0;
    // Awake may start tasks: the object is shown, the component just not marked live yet.
    bool shown = owner->live_ || (!owner->destroyed_ && owner->gameObject_ && owner->gameObject_->activeInHierarchy());
    if (!shown) {
        Debug::LogWarning("A task could not start: its object is hidden");
        return 0;
    }
    uint32_t slot;
    if (!freeTaskSlots_.empty()) {
        slot = freeTaskSlots_.back();
        freeTaskSlots_.pop_back();
    } else if (tasks_.size() <= kSlotMask) {
        slot = static_cast<uint32_t>(tasks_.size());
        tasks_.emplace_back();
        liveIds_.push_back(0);
        // Every slot may come back free at once: the list has room for all of them, so that a
        // task ending (in play) does not allocate; only a task starting does.
        freeTaskSlots_.reserve(tasks_.capacity());
    } else {
        Debug::LogError("A task could not start: too many tasks are running");
        return 0;
    }
    Task::Handle h = task.Release();
    h.promise().root = &h.promise();
    h.promise().leaf = h;
    TaskId id = (nextTaskSerial_++ << kSlotBits) | slot;
    tasks_[slot] = TaskRecord{h, owner, id, Time::frameCount};
    liveIds_[slot] = id;
    owner->taskCount_++;
    liveTasks_++;
    Resume(Waiting{id, h});
    return id;
}

void World::Resume(Waiting w) {
    const uint32_t slot = SlotOf(w.id);
    // The steps on the call stack are kept apart from the records, and the hot path reads
    // only the dense list of live ids: a resume touches no record. No scope guard needed: a
    // step cannot throw out of resume(), its errors are caught by the promise.
    runningSlots_.push_back(slot);
    w.root.promise().leaf.resume();
    runningSlots_.pop_back();
    // A stopped task reads 0 here; a failed root has finished (its error sent it to its final
    // suspend).
    if (!w.root.done() && liveIds_[slot] == w.id && w.root.promise().wait == WaitKind::NextFrame) [[likely]] {
        QueueForFrame(w);
        return;
    }
    AfterStep(slot);
}

void World::AfterStep(uint32_t slot) {
    TaskRecord& r = tasks_[slot];
    Task::promise_type& p = r.root.promise();
    if (p.failed) {
        std::exception_ptr error = p.TakeError();
        if (!error) error = std::make_exception_ptr(std::bad_alloc());
        ReportFailure(r.owner, "A task", error);
        EndTask(slot);
    } else if (r.root.done() || liveIds_[slot] != r.id) {
        EndTask(slot);
    } else {
        FileWait(slot);
    }
}

void World::FileWait(uint32_t slot) {
    TaskRecord& r = tasks_[slot];
    r.waitFrame = Time::frameCount;
    const Task::promise_type& p = r.root.promise();
    switch (p.wait) {
        case WaitKind::NextFrame: QueueForFrame(Waiting{r.id, r.root}); return;
        case WaitKind::GameTime:
        case WaitKind::RealTime: {
            auto& heap = p.wait == WaitKind::GameTime ? gameTimers_ : realTimers_;
            heap.push_back(Timer{p.until, r.id});
            std::push_heap(heap.begin(), heap.end(), EarlierTimer<Timer, Timer>);
            return;
        }
        case WaitKind::Operation: waitingOperation_.push_back(Waiting{r.id, r.root}); return;
    }
}

void World::EndTask(uint32_t slot) {
    TaskRecord& r = tasks_[slot];
    if (r.owner) r.owner->taskCount_--;
    Task::Handle h = std::exchange(r.root, {});
    r = TaskRecord{};
    liveIds_[slot] = 0;
    liveTasks_--;
    // The frame's locals go now and may start or stop tasks: the slot is free only after.
    Task::Free(h);
    freeTaskSlots_.push_back(slot);
}

void World::LetGoOfTask(uint32_t slot) {
    TaskRecord& r = tasks_[slot];
    if (std::find(runningSlots_.begin(), runningSlots_.end(), slot) != runningSlots_.end()) {
        // Its step is on the call stack: it ends when that returns. The owner lets go of it
        // now, as the owner may be gone by then.
        liveIds_[slot] = 0;
        r.owner->taskCount_--;
        r.owner = nullptr;
        return;
    }
    EndTask(slot);
}

bool World::StillWaiting(TaskId id) const {
    uint32_t slot = SlotOf(id);
    return slot < liveIds_.size() && liveIds_[slot] == id;
}

void World::TakeDueTimers(std::vector<Timer>& heap, double now, std::vector<Waiting>& due) {
    // Stale entries (tasks stopped while waiting) go when their time comes, or all at once
    // when they outnumber the live tasks.
    if (heap.size() > 64 && heap.size() > 2 * liveTasks_) {
        std::erase_if(heap, [this](const Timer& t) { return !StillWaiting(t.id); });
        std::make_heap(heap.begin(), heap.end(), EarlierTimer<Timer, Timer>);
    }
    timerScratch_.clear();
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), EarlierTimer<Timer, Timer>);
        Timer t = heap.back();
        heap.pop_back();
        if (!StillWaiting(t.id)) continue;
        const TaskRecord& r = tasks_[SlotOf(t.id)];
        if (r.waitFrame < Time::frameCount)
            due.push_back(Waiting{t.id, r.root});
        else
            timerScratch_.push_back(Timer{now, t.id});  // began waiting this very frame: next frame
    }
    for (const Timer& t : timerScratch_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), EarlierTimer<Timer, Timer>);
    }
    timerScratch_.clear();
}

void World::RunTasks() {
    const int frame = Time::frameCount;
    // The timed and operation waits that ended; usually none in a given frame.
    std::vector<Waiting> due;
    due.swap(dueTasks_);  // reuses the storage; a nested frame (none should run) gets its own
    due.clear();
    TakeDueTimers(gameTimers_, Time::time, due);
    TakeDueTimers(realTimers_, Time::realtimeSinceStartup, due);
    size_t kept = 0;
    for (size_t i = 0; i < waitingOperation_.size(); ++i) {
        Waiting w = waitingOperation_[i];
        if (!StillWaiting(w.id)) continue;
        Task::promise_type& p = w.root.promise();
        if (tasks_[SlotOf(w.id)].waitFrame < frame && (!p.operation || p.operation->IsDone())) {
            p.operation = nullptr;
            due.push_back(w);
        } else {
            waitingOperation_[kept++] = w;
        }
    }
    waitingOperation_.resize(kept);

    // Tasks waiting for a frame: those filed before this frame began resume; those filed in
    // it (started in this frame's Update) wait for the next. Steps re-file into a fresh list.
    // Tasks resume in the order they started, whatever they waited for.
    std::vector<Waiting> frameList;
    frameList.swap(frameScratch_);
    frameList.clear();
    frameList.swap(waitingFrame_);
    const size_t dueCount = std::min(frameMark_, frameList.size());
    auto byStart = [](const Waiting& a, const Waiting& b) { return a.id < b.id; };
    // Steps file themselves in the order they run, which is start order but for a task
    // started inside another's step: the list is nearly always in order already.
    if (std::exchange(waitingFrameUnsorted_, false))
        std::sort(frameList.begin(), frameList.begin() + static_cast<std::ptrdiff_t>(dueCount), byStart);
    if (due.empty()) {
        // The common frame: no timed or operation wait ended, the list is walked as it is.
        for (size_t i = 0; i < dueCount; ++i) {
            const Waiting w = frameList[i];
            if (liveIds_[SlotOf(w.id)] == w.id) Resume(w);  // else stopped since
        }
    } else {
        for (size_t i = 0; i < dueCount; ++i)
            if (StillWaiting(frameList[i].id)) due.push_back(frameList[i]);
        std::sort(due.begin(), due.end(), byStart);
        for (const Waiting& w : due)
            if (StillWaiting(w.id)) Resume(w);
    }
    for (size_t i = dueCount; i < frameList.size(); ++i)
        if (StillWaiting(frameList[i].id)) QueueForFrame(frameList[i]);
    frameList.clear();
    if (frameScratch_.capacity() < frameList.capacity()) frameScratch_.swap(frameList);
    due.clear();
    if (dueTasks_.capacity() < due.capacity()) dueTasks_.swap(due);
}

void World::StopTask(Component* owner, TaskId id) {
    if (id == 0 || !StillWaiting(id)) return;
    uint32_t slot = SlotOf(id);
    if (tasks_[slot].owner != owner) return;
    LetGoOfTask(slot);
}

void World::StopTasksOf(Component* owner) {
    // By index: a task's locals, freed here, may start tasks of their own.
    for (size_t i = 0; i < tasks_.size() && owner->taskCount_ > 0; ++i)
        if (tasks_[i].owner == owner && liveIds_[i] != 0) LetGoOfTask(static_cast<uint32_t>(i));
}

size_t World::runningTaskCount() const {
    return static_cast<size_t>(std::count_if(liveIds_.begin(), liveIds_.end(), [](TaskId id) { return id != 0; }));
}

void World::InvokeLater(Component* owner, std::function<void()> fn, float seconds) {
    if (!owner || !fn) return;
    delayed_.push_back(DelayedCall{owner, Time::time + static_cast<double>(seconds), std::move(fn)});
    owner->invokeCount_++;
}

void World::CancelInvokesOf(Component* owner) {
    for (DelayedCall& d : delayed_)
        if (d.owner == owner) {
            d.owner = nullptr;
            d.fn = nullptr;
            owner->invokeCount_--;
        }
}

void World::RunDelayedCalls() {
    if (delayed_.empty()) return;
    // Calls due now run in the order they were asked for; a call may ask for more.
    for (size_t i = 0; i < delayed_.size(); ++i) {
        if (!delayed_[i].owner || Time::time < delayed_[i].due) continue;
        std::function<void()> fn = std::move(delayed_[i].fn);
        Component* owner = delayed_[i].owner;
        delayed_[i].owner = nullptr;
        owner->invokeCount_--;
        if (fn) Guarded(owner, "A delayed call", fn);
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.owner == nullptr; });
}

// --- components --------------------------------------------------------------------------------

void World::Register(Component* c) {
    c->listIndex_ = components_.size();
    components_.push_back(c);
    dispatchDirty_ = true;
}

void World::Unregister(Component* c) {
    if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c) {
        components_[c->listIndex_] = nullptr;
        removedComponents_++;
    }
    c->listIndex_ = static_cast<size_t>(-1);
    if (c->startSlot_ < pendingStart_.size() && pendingStart_[c->startSlot_] == c) pendingStart_[c->startSlot_] = nullptr;
    c->startSlot_ = static_cast<size_t>(-1);
    dispatchDirty_ = true;
    // Only a synchronous unload inside a component's own moment gets here mid-walk.
    if (dispatchDepth_ > 0)
        for (auto* list : {&updateList_, &lateUpdateList_, &fixedUpdateList_})
            std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
}

void World::QueueStart(Component* c) {
    // Shown, hidden and shown again before its Start: it keeps the place it had.
    if (c->startSlot_ < pendingStart_.size() && pendingStart_[c->startSlot_] == c) return;
    c->startSlot_ = pendingStart_.size();
    pendingStart_.push_back(c);
}

void World::Compact() {
    if (removedComponents_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        c->listIndex_ = out;
        components_[out++] = c;
    }
    components_.resize(out);
    removedComponents_ = 0;
}

size_t World::liveComponentCount() const { return components_.size() - removedComponents_; }

// --- destruction -------------------------------------------------------------------------------

void World::Destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested_) return;
    pendingDestroy_.push_back(obj->Life());
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    if (c == c->gameObject()->transform()) {
        Debug::LogWarning("A transform cannot be removed from its object");
        return;
    }
    pendingDestroy_.push_back(c->Life());
}

void World::FlushDestroyed() {
    // A destroyed component may destroy more in OnDestroy; those go in the same flush.
    // The two lists trade places, so that the one taking the next destroys keeps its room: an
    // object destroyed in play (a tutorial step, a pickup) allocates nothing here.
    while (!pendingDestroy_.empty()) {
        std::vector<std::shared_ptr<ObjectLife>> batch;
        batch.swap(destroyBatch_);  // a flush inside this one gets a list of its own
        batch.clear();
        batch.swap(pendingDestroy_);
        for (auto& life : batch) {
            Object* o = life->target;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
        batch.clear();
        if (batch.capacity() > destroyBatch_.capacity()) destroyBatch_.swap(batch);
    }
}

namespace {
void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (const auto& c : o->children()) CollectSubtree(c.get(), out);
}
// From here the subtree's listeners no longer run (their owners are being destroyed).
void MarkEnding(GameObject* o) {
    o->Life()->ending = true;
    for (const auto& c : o->components()) c->Life()->ending = true;
    for (const auto& c : o->children()) MarkEnding(c.get());
}
}  // namespace

void World::DestroyNow(GameObject* obj) {
    if (obj->destroyRequested_) return;
    Ref<GameObject> self(obj);
    MarkEnding(obj);
    EachSystem("BeforeDestroy", [obj](EngineSystem& s) { s.BeforeDestroy(*obj); });
    if (!self) return;
    // Hidden first (OnDisable down the subtree), then OnDestroy for every woken component.
    obj->destroyRequested_ = true;
    obj->RecomputeActive();
    if (!self) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(obj, subtree);
    for (GameObject* g : subtree) {
        g->destroyRequested_ = true;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->taskCount_ > 0) StopTasksOf(c);
            if (c->invokeCount_ > 0) CancelInvokesOf(c);
            if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    for (GameObject* g : subtree)
        for (auto& c : g->components_) Unregister(c.get());
    if (!self) return;
    std::unique_ptr<GameObject> owned;
    if (obj->parent_) {
        auto& list = obj->parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == obj; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    } else if (obj->scene_) {
        owned = obj->scene_->TakeRoot(obj);
    }
    owned.reset();
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    GameObject* go = c->gameObject();
    c->Life()->ending = true;
    if (c->live_ && c->enabled_) Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    c->live_ = false;
    c->destroyed_ = true;
    if (c->taskCount_ > 0) StopTasksOf(c);
    if (c->invokeCount_ > 0) CancelInvokesOf(c);
    if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    Unregister(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        owned->MarkDead();  // every Ref to it reads empty before its destructor runs
    }
}

// --- scenes ------------------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) { registry_[std::move(name)] = std::move(builder); }

bool World::HasSceneNamed(std::string_view name) const { return registry_.find(name) != registry_.end(); }

Scene* World::activeScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }

Scene* World::FindScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    if (persistent_ && persistent_->name() == name) return persistent_.get();
    return nullptr;
}

void World::RebuildSearchOrder() {
    searchOrder_.clear();
    for (const auto& s : scenes_) searchOrder_.push_back(s.get());
    if (persistent_) searchOrder_.push_back(persistent_.get());
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    pendingLoads_.push_back(PendingLoad{std::string(name), mode, op});
    return op;
}

void World::ApplyPendingLoads() {
    if (pendingLoads_.empty()) return;
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (PendingLoad& l : loads) {
        std::string error;
        if (!LoadSceneNow(l.name, l.mode, &error)) Debug::LogError(error);
        static_cast<SceneLoadOperation*>(l.op.get())->done = true;
    }
}

bool World::LoadSceneNow(std::string_view name, LoadSceneMode mode, std::string* error) {
    auto it = registry_.find(name);
    if (it == registry_.end()) {
        lastLoadError_ = "Scene \"" + std::string(name) + "\" is not in the build";
        if (error) *error = lastLoadError_;
        return false;
    }
    SceneBuilder builder = it->second;  // a copy: the builder may register scenes itself
    return ApplyLoad(name, builder, mode, error);
}

bool World::LoadSceneNow(std::string_view name, const SceneBuilder& builder, LoadSceneMode mode, std::string* error) {
    return ApplyLoad(name, builder, mode, error);
}

bool World::ApplyLoad(std::string_view name, const SceneBuilder& builder, LoadSceneMode mode, std::string* error) {
    // The new scene is built aside first: a scene that fails to build leaves the loaded ones
    // as they were.
    auto scene = std::make_unique<Scene>(std::string(name));
    std::string why;
    bool ok = false;
    try {
        ok = builder(*scene, why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!ok) {
        lastLoadError_ = why.empty() ? "Scene \"" + std::string(name) + "\" could not be built" : why;
        if (error) *error = lastLoadError_;
        scene.reset();
        return false;
    }
    lastLoadError_.clear();
    if (mode == LoadSceneMode::Single) {
        std::vector<std::unique_ptr<Scene>> old;
        old.swap(scenes_);
        RebuildSearchOrder();
        for (auto it = old.rbegin(); it != old.rend(); ++it) UnloadScene(**it);
        FlushDestroyed();
        old.clear();
    }
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    RebuildSearchOrder();
    raw->SetLive(true);
    return true;
}

void World::UnloadScene(Scene& scene) {
    for (const auto& r : scene.roots()) Destroy(r.get());
    FlushDestroyed();
    scene.live_ = false;
}

}  // namespace zk
