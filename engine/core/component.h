// Components: the behaviour attached to objects, called by the runtime at fixed moments.
// The order of one frame: creation (Awake) and shown (OnEnable) as a component first becomes
// live; scene start (Start) before its first frame update; physics steps (FixedUpdate, then
// trigger and contact calls); frame update (Update); tasks resume; late update (LateUpdate);
// hidden (OnDisable) and destroyed (OnDestroy) when that happens; focus changes.
//
// Lifetimes: a component lives until the end of the frame it is destroyed in; its tasks,
// delayed calls and the listeners it owns go with it, and every Ref to it reads empty before
// its destructor runs (object.h). A moment that throws is logged once, naming the component,
// its object's path and the moment, and the frame goes on (guarded.h).
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace zk {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    World& world() const;

    // The name the scene files and scripts use for this component's type ("" when the type
    // is not registered). The registry of the scene language answers it (see
    // SetComponentTypeNamer below).
    virtual std::string_view TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object shown in the hierarchy.
    bool isActiveAndEnabled() const { return live_ && enabled_; }
    bool destroyed() const { return destroyed_; }

    // Timed tasks owned by this component. A task runs its first step at once; it stops when
    // the object is hidden or destroyed, or when stopped here.
    TaskId StartCoroutine(Task task);
    void StopCoroutine(TaskId id);
    // Whether a task this component started still runs (hiding the object ends its tasks).
    bool CoroutineRunning(TaskId id) const;
    void StopAllCoroutines();
    // A one-shot call `seconds` of game time from now, while this component exists.
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvoke();

    // Shortcuts onto the object, as game code reads them.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeHidden = false) const;
    template <class T> T* GetComponentInParent() const;
    bool CompareTag(std::string_view tag) const;

    // The moments. The base versions of the per-frame ones take the component off that
    // frame list, so a component pays only for the moments it overrides.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The contact of a physics step ended: the bodies no longer touch.
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;      // object shown in the hierarchy and the component woken
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool wantsUpdate_ = true;
    bool wantsFixedUpdate_ = true;
    bool wantsLateUpdate_ = true;
    int taskCount_ = 0;
    int invokeCount_ = 0;
    size_t listIndex_ = static_cast<size_t>(-1);
    // Its place in the world's list of components waiting for Start, while it waits there
    // and has not been reached yet: leaving the list then costs one look, not a search.
    size_t startSlot_ = static_cast<size_t>(-1);
};

// Raised on both bodies of a contact that began (or, for OnCollisionExit, ended) in this
// physics step; an ended contact carries the last point and normal it had.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Transform* transform = nullptr;
    class Rigidbody* rigidbody = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float relativeSpeed = 0.0f;
};

// Where Component::TypeName finds a type's registered name: the scene language's type
// registry (engine/scene/describe.h) sets itself here when it is made, which happens before
// any type is registered. Until then no component type has a name.
using ComponentTypeNamer = std::string_view (*)(const Component&);
void SetComponentTypeNamer(ComponentTypeNamer namer);

}  // namespace zk
