/*
 * Builds and takes down the object tree, and turns a change in an object's shown state into
 * component moments. SetActive and AddChild end in RecomputeActive, which works out the shown flag
 * from the object's own flag and what it hangs from; when that flips, ComponentGoesLive runs for
 * the components, then the children follow. Attach takes the same step for a component added to an
 * object already shown. The Destroy calls only pass a request to the World, while the destructor
 * does the teardown.
 */
#include "engine/core/gameobject.h"

#include <algorithm>

#include "engine/core/guarded.h"
#include "engine/core/object_path.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace zk {

// The transform goes through Attach first and so takes index 0, which the destructor counts on.
// The object starts hidden, so no Awake runs here.
GameObject::GameObject(std::string name_) : name(std::move(name_)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    Attach(std::move(t));
}

GameObject::~GameObject() {
    // Every Ref into the subtree reads empty before any of its destructors runs.
    MarkSubtreeDead();
    // Children first, then components, the transform last (other components may read it
    // while they go).
    children_.clear();
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

// Marking runs from the top down before anything is freed. When a child's own destructor calls
// this again, the first check ends it, so the subtree is not walked once per level.
void GameObject::MarkSubtreeDead() {
    if (!Life()->target) return;  // marked with its parent
    MarkDead();
    for (auto& c : components_) c->MarkDead();
    for (auto& child : children_) child->MarkSubtreeDead();
}

// The owner is set before Awake can run, since Awake may ask for its object. On a shown object
// Awake and OnEnable run inside this call.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    World::Current().Register(raw);
    if (activeInHierarchy_) ComponentGoesLive(raw, true);
}

// The transform cannot be removed; asking for it, or passing null, does nothing.
void GameObject::RemoveComponent(Component* c) {
    if (c && c != transform_) World::Current().Destroy(c);
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && c->TypeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::ComponentGoesLive(Component* c, bool live) {
    if (c->destroyed_) return;
    if (live) {
        if (c->live_) return;
        if (!c->awoken_) {
            // Set before the call, so hiding and showing the object from inside Awake cannot run
            // Awake a second time.
            c->awoken_ = true;
            Guarded(c, "Awake", [c] { c->Awake(); });
            // Awake may hide its own object; then the component is not shown after all.
            if (!activeInHierarchy_ || c->destroyed_) return;
        }
        // Set before OnEnable, so isActiveAndEnabled() already answers true there, and hiding the
        // object from OnEnable brings its OnDisable.
        c->live_ = true;
        if (c->enabled_) {
            if (!c->started_) World::Current().QueueStart(c);
            Guarded(c, "OnEnable", [c] { c->OnEnable(); });
        }
    } else {
        // A task may have been started during Awake, before the component went live.
        if (!c->live_) {
            if (c->taskCount_ > 0) World::Current().StopTasksOf(c);
            return;
        }
        c->live_ = false;
        if (c->taskCount_ > 0) World::Current().StopTasksOf(c);
        if (c->enabled_) Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

// A root takes its scene's live flag in place of a parent's. Hiding a parent leaves the child's
// activeSelf_ true, so showing the parent again brings the child back; a child with activeSelf_
// false stays hidden and the walk stops there.
void GameObject::RecomputeActive() {
    bool parentLive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live_);
    bool now = activeSelf_ && parentLive && !destroyRequested_;
    if (now == activeInHierarchy_) return;
    // Written before the callbacks, so a component added by one of them goes live through Attach;
    // when the loop reaches it, its live_ flag makes that a no-op.
    activeInHierarchy_ = now;
    Ref<GameObject> self(this);
    // By index: a call below may add components or re-parent children.
    for (size_t i = 0; i < components_.size() && self; ++i) {
        if (activeInHierarchy_ != now) return;  // a callback flipped us back; it has done the rest
        ComponentGoesLive(components_[i].get(), now);
    }
    for (size_t i = 0; i < children_.size() && self; ++i) {
        if (activeInHierarchy_ != now) return;
        children_[i]->RecomputeActive();
    }
}

void GameObject::SetHierarchyState(bool) { RecomputeActive(); }

// Under a hidden parent this only stores the flag: RecomputeActive finds nothing changed and calls
// nobody.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RecomputeActive();
}

GameObject* GameObject::Create(std::string name_) {
    World& w = World::Current();
    Scene* s = w.activeScene();
    if (!s) s = &w.persistentScene();
    return s->CreateObject(std::move(name_));
}

namespace {
void CollectTagged(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o->activeInHierarchy()) return;
    if (o->tag == tag) out.push_back(o);
    for (const auto& c : o->children()) CollectTagged(c.get(), tag, out);
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    return FindObject(nameOrPath, PathScope::Loaded(/*shownOnly=*/true));
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    auto all = FindGameObjectsWithTag(t);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (Scene* s : World::Current().SearchOrder())
        for (const auto& r : s->roots()) CollectTagged(r.get(), t, out);
    return out;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    return FindBelow(this, path);
}

// Parent, scene and list entry are in place before RecomputeActive, because it reads the parent's
// state and may run Awake, which must see the child where it belongs.
GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    Scene::SetSceneOfSubtree(raw, scene_);
    children_.push_back(std::move(child));
    raw->transform()->MarkMoved();  // now in this one's space
    raw->RecomputeActive();
    return raw;
}

// Called on a child, this moves the whole tree it belongs to. An object in no scene just gets the
// flag.
void GameObject::DontDestroyOnLoad() {
    World& w = World::Current();
    GameObject* rootObj = this;
    while (rootObj->parent_) rootObj = rootObj->parent_;
    rootObj->dontDestroyOnLoad_ = true;
    Scene& target = w.persistentScene();
    if (rootObj->scene_ == &target || !rootObj->scene_) return;
    auto owned = rootObj->scene_->TakeRoot(rootObj);
    if (owned) target.AddRoot(std::move(owned));
}

void Destroy(GameObject* obj) {
    if (obj) World::Current().Destroy(obj);
}
void Destroy(Component* c) {
    if (c) World::Current().Destroy(c);
}

}  // namespace zk
