/*
 * Hands a component's tasks and delayed calls to the current world, with the component as their
 * owner. Stopping or cancelling all of them reaches the world only while the matching count is
 * above zero, and the destructor does both before it unregisters.
 */
#include "engine/core/component.h"

#include <atomic>

#include "engine/core/gameobject.h"
#include "engine/core/guarded.h"
#include "engine/core/world.h"

namespace zk {

namespace {
std::atomic<ComponentTypeNamer> gTypeNamer{nullptr};
}  // namespace

void SetComponentTypeNamer(ComponentTypeNamer namer) { gTypeNamer.store(namer, std::memory_order_release); }

// Empty until a namer is set. The acquire load pairs with the release store, so whatever was
// written before the namer was set is visible here.
std::string_view Component::TypeName() const {
    ComponentTypeNamer namer = gTypeNamer.load(std::memory_order_acquire);
    return namer ? namer(*this) : std::string_view();
}

Component::~Component() {
    // With the world already gone there is nothing to stop or leave.
    if (World::Exists()) {
        World& w = World::Current();
        if (taskCount_ > 0) w.StopTasksOf(this);
        if (invokeCount_ > 0) w.CancelInvokesOf(this);
        w.Unregister(this);
    }
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
World& Component::world() const { return World::Current(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The new flag is kept even when the component is not live, but no callback runs.
    if (!live_ || destroyed_) return;
    if (on) {
        // Queued ahead of OnEnable, and skipped once started_ is set.
        if (!started_) World::Current().QueueStart(this);
        Guarded(this, "OnEnable", [this] { OnEnable(); });
    } else {
        Guarded(this, "OnDisable", [this] { OnDisable(); });
    }
}

TaskId Component::StartCoroutine(Task task) { return World::Current().StartTask(this, std::move(task)); }
void Component::StopCoroutine(TaskId id) { World::Current().StopTask(this, id); }
// False without a world, whereas starting a task needs one.
bool Component::CoroutineRunning(TaskId id) const { return World::Exists() && World::Current().TaskRunning(id); }
void Component::StopAllCoroutines() {
    if (taskCount_ > 0) World::Current().StopTasksOf(this);
}
void Component::Invoke(std::function<void()> fn, float seconds) {
    World::Current().InvokeLater(this, std::move(fn), seconds);
}
void Component::CancelInvoke() {
    if (invokeCount_ > 0) World::Current().CancelInvokesOf(this);
}

}  // namespace zk
