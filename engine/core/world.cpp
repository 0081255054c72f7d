#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace zk {

namespace {
World* gCurrent = nullptr;

// The load of a scene as a task sees it: done once the scene has taken over.
class SceneLoadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    bool done = false;
};
}  // namespace

World::World() : clock_(std::make_unique<ManualClock>()), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    gCurrent = this;
    Time::Reset();
    RebuildSearchOrder();
    persistent_->SetLive(true);
}

World::~World() {
    // Everything goes the way a scene unload goes, so components see their OnDisable and
    // OnDestroy; then the systems, which the components may still have used.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) UnloadScene(**it);
    UnloadScene(*persistent_);
    FlushDestroyed();
    scenes_.clear();
    persistent_.reset();
    RebuildSearchOrder();
    for (TaskRecord& r : tasks_)
        if (r.root) r.root.destroy();
    tasks_.clear();
    delayed_.clear();
    while (!systems_.empty()) systems_.pop_back();
    systemIndex_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

World& World::Current() { return *gCurrent; }
bool World::Exists() { return gCurrent != nullptr; }

// --- frame loop --------------------------------------------------------------------------------

void World::SetClock(std::unique_ptr<Clock> clock) {
    clock_ = std::move(clock);
    lastClock_ = clock_->Now();
}

void World::Tick() {
    double now = clock_->Now();
    double dt = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    Step(dt);
}

void World::Frames(int n, double each) {
    for (int i = 0; i < n; ++i) {
        if (auto* m = dynamic_cast<ManualClock*>(clock_.get())) m->Advance(each);
        lastClock_ += each;
        Step(each);
    }
}

void World::Seconds(double seconds, double each) {
    int n = static_cast<int>(std::ceil(seconds / each - 1e-9));
    Frames(n, each);
}

void World::Step(double realSeconds) {
    ApplyPendingLoads();

    Time::frameCount++;
    Time::realtimeSinceStartup += realSeconds;
    Time::unscaledDeltaTime = static_cast<float>(realSeconds);
    Time::unscaledTime += realSeconds;
    float capped = std::min(static_cast<float>(realSeconds), Time::maximumDeltaTime);
    float scale = std::max(0.0f, Time::timeScale);
    float dt = capped * scale;
    Time::deltaTime = dt;
    Time::time += dt;

    // Hooks go by index throughout: game code they call may make a system on first use.
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->BeginFrame();
    RunStarts();
    fixedAccumulator_ += dt;
    RunFixedSteps();

    Dispatch(updateList_, &Component::wantsUpdate_, [](Component* c) { c->Update(); });
    RunTasks();
    RunDelayedCalls();
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->AfterUpdate();
    Dispatch(lateUpdateList_, &Component::wantsLateUpdate_, [](Component* c) { c->LateUpdate(); });
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->EndFrame();
    FlushDestroyed();
    Compact();
}

template <class Call>
void World::Dispatch(std::vector<Component*>& list, bool Component::*wants, Call call) {
    if (dispatchDirty_ && dispatchDepth_ == 0) RebuildDispatchLists();
    // Components made during the walk wait for the next one; components freed during it are
    // nulled by Unregister, so the list never moves under the walk.
    ++dispatchDepth_;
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
        if (c->live_ && c->enabled_ && c->started_) call(c);
    }
    --dispatchDepth_;
}

void World::RebuildDispatchLists() {
    dispatchDirty_ = false;
    updateList_.clear();
    lateUpdateList_.clear();
    fixedUpdateList_.clear();
    for (Component* c : components_) {
        if (!c) continue;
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
        c->Start();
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
        float frameDelta = Time::deltaTime;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Dispatch(fixedUpdateList_, &Component::wantsFixedUpdate_, [](Component* c) { c->FixedUpdate(); });
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->PhysicsStep(Time::fixedDeltaTime);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

void World::SetFocus(bool hasFocus) {
    focus_ = hasFocus;
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->FocusChanged(hasFocus);
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_ && c->enabled_) c->OnApplicationFocus(hasFocus);
    }
}

// --- tasks -------------------------------------------------------------------------------------

TaskId World::StartTask(Component* owner, Task task) {
    if (!task.Valid() || !owner) return 0;
    // Awake may start tasks: the object is shown, the component just not marked live yet.
    bool shown = owner->live_ || (!owner->destroyed_ && owner->gameObject_ && owner->gameObject_->activeInHierarchy());
    if (!shown) {
        Debug::LogWarning("A task could not start: its object is hidden");
        return 0;
    }
    Task::Handle h = task.Release();
    h.promise().root = &h.promise();
    h.promise().leaf = h;
    TaskId id = nextTaskId_++;
    tasks_.push_back(TaskRecord{owner, h, id, Time::frameCount, false, false});
    owner->taskCount_++;
    ResumeRecord(tasks_.size() - 1);
    return id;
}

void World::ResumeRecord(size_t index) {
    TaskId id = tasks_[index].id;
    Task::Handle root = tasks_[index].root;
    TaskId outer = runningTask_;
    runningTask_ = id;
    tasks_[index].running = true;
    root.promise().wait = TaskWait{};
    root.promise().leaf.resume();
    runningTask_ = outer;
    // The step may have started other tasks (the vector may have moved) or stopped this one.
    // Records are only appended while tasks run, so the index normally still holds it.
    auto it = index < tasks_.size() && tasks_[index].id == id
                  ? tasks_.begin() + static_cast<std::ptrdiff_t>(index)
                  : std::find_if(tasks_.begin(), tasks_.end(), [&](const TaskRecord& r) { return r.id == id; });
    if (it == tasks_.end()) return;
    it->running = false;
    it->suspendedFrame = Time::frameCount;
    if (root.done() || it->stopRequested) {
        root.destroy();
        it->root = {};
        if (it->owner) it->owner->taskCount_--;
        it->owner = nullptr;
    }
}

bool World::WaitOver(const TaskRecord& r) const {
    const TaskWait& w = r.root.promise().wait;
    switch (w.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::GameTime: return Time::time >= w.until;
        case WaitKind::RealTime: return Time::realtimeSinceStartup >= w.until;
        case WaitKind::Operation: return !w.operation || w.operation->IsDone();
    }
    return true;
}

void World::RunTasks() {
    size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        TaskRecord& r = tasks_[i];
        if (!r.root || r.stopRequested || r.suspendedFrame >= Time::frameCount) continue;
        if (!WaitOver(r)) continue;
        ResumeRecord(i);
    }
    if (runningTask_ == 0)
        std::erase_if(tasks_, [](const TaskRecord& r) { return !r.root; });
}

void World::StopTask(Component* owner, TaskId id) {
    for (TaskRecord& r : tasks_) {
        if (r.id != id || r.owner != owner || !r.root) continue;
        if (r.running) {
            // It ends when its step returns; the owner lets go of it now, as the owner may
            // be gone by then.
            r.stopRequested = true;
            r.owner->taskCount_--;
            r.owner = nullptr;
            return;
        }
        r.root.destroy();
        r.root = {};
        r.owner->taskCount_--;
        r.owner = nullptr;
        return;
    }
}

void World::StopTasksOf(Component* owner) {
    for (TaskRecord& r : tasks_) {
        if (r.owner != owner || !r.root) continue;
        if (r.running) {
            r.stopRequested = true;
            r.owner->taskCount_--;
            r.owner = nullptr;
            continue;
        }
        r.root.destroy();
        r.root = {};
        r.owner->taskCount_--;
        r.owner = nullptr;
    }
}

size_t World::runningTaskCount() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const TaskRecord& r) {
        return r.root && !r.stopRequested;
    }));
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
        if (fn) fn();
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
    while (!pendingDestroy_.empty()) {
        std::vector<std::shared_ptr<ObjectLife>> batch;
        batch.swap(pendingDestroy_);
        for (auto& life : batch) {
            Object* o = life->target;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
}

namespace {
void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (const auto& c : o->children()) CollectSubtree(c.get(), out);
}
}  // namespace

void World::DestroyNow(GameObject* obj) {
    if (obj->destroyRequested_) return;
    Ref<GameObject> self(obj);
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->BeforeDestroy(*obj);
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
            if (c->awoken_) c->OnDestroy();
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
    if (c->live_ && c->enabled_) c->OnDisable();
    c->live_ = false;
    c->destroyed_ = true;
    if (c->taskCount_ > 0) StopTasksOf(c);
    if (c->invokeCount_ > 0) CancelInvokesOf(c);
    if (c->awoken_) c->OnDestroy();
    Unregister(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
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
