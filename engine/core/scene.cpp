/*
 * Keeps a scene's root objects in an ordered list that owns them, moves roots in and out of it,
 * and answers path lookups within the scene. A root taken out of the middle leaves an empty slot
 * rather than shifting the rest; the slots are squeezed out later, so an object's stored slot
 * number is a hint to be checked. While a PathIndex lives, a table of names stands in for walking
 * the object lists. The scene manager calls at the end pass straight to the current world.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/core/gameobject.h"
#include "engine/core/object_path.h"
#include "engine/core/world.h"

namespace zk {

// The keys are views into the objects' own name strings and the values are bare pointers, so
// renaming or freeing an indexed object while the table exists would leave them dangling.
struct Scene::Lookup {
    struct Key {
        const GameObject* parent;
        std::string_view name;
        bool operator==(const Key& o) const { return parent == o.parent && name == o.name; }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string_view>()(k.name) ^ (std::hash<const void*>()(k.parent) * 0x9e3779b97f4a7c15ull);
        }
    };
    std::unordered_map<std::string_view, std::vector<GameObject*>> roots;  // in order
    std::unordered_map<Key, std::vector<GameObject*>, Hash> children;     // in order

    void Add(GameObject* o) {
        for (const auto& c : o->children()) {
            // Skipping before the recursion leaves out the whole subtree of an object whose
            // destroy is pending, as the path rules ask.
            if (c->destroyRequested()) continue;
            children[Key{o, c->name}].push_back(c.get());
            Add(c.get());
        }
    }
};

Scene::PathIndex::PathIndex(Scene& scene) : scene_(scene) {
    auto lookup = std::make_unique<Lookup>();
    for (const auto& r : scene.roots()) {
        if (r->destroyRequested()) continue;
        lookup->roots[r->name].push_back(r.get());
        lookup->Add(r.get());
    }
    scene.lookup_ = std::move(lookup);
}

Scene::PathIndex::~PathIndex() { scene_.lookup_.reset(); }

// The two empty answers differ: nullptr means there is no table, while a pointer to an empty list
// means the table has no such child and no walk is needed.
const std::vector<GameObject*>* Scene::IndexedChildren(const GameObject* parent, std::string_view name) const {
    if (!lookup_) return nullptr;
    static const std::vector<GameObject*> kNone;
    auto it = lookup_->children.find(Lookup::Key{parent, name});
    return it == lookup_->children.end() ? &kNone : &it->second;
}

const std::vector<GameObject*>* Scene::IndexedRoots(std::string_view name) const {
    if (!lookup_) return nullptr;
    static const std::vector<GameObject*> kNone;
    auto it = lookup_->roots.find(name);
    return it == lookup_->roots.end() ? &kNone : &it->second;
}

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Children of a root go with it; roots go last first so later objects that read earlier
    // ones in their destructors still find them.
    while (!roots_.empty()) roots_.pop_back();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->scene_ = parent->scene_;
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        raw->RecomputeActive();
    } else {
        AddRoot(std::move(obj));
    }
    return raw;
}

void Scene::AddRoot(std::unique_ptr<GameObject> obj) {
    GameObject* raw = obj.get();
    if (raw->parent_) raw->transform()->MarkMoved();  // leaves its parent's space
    raw->parent_ = nullptr;
    SetSceneOfSubtree(raw, this);
    // Squeezing must come before the slot is taken, because it renumbers the roots. With 6 slots,
    // 3 holes trigger it (3 * 2 >= 6) and 2 do not.
    if (holes_ && holes_ * 2 >= roots_.size()) CloseHoles();
    raw->rootSlot_ = roots_.size();
    roots_.push_back(std::move(obj));
    raw->RecomputeActive();
}

// Hands ownership to the caller, or returns nullptr when obj is not a root here. Taking the last
// slot shrinks the list; any other leaves a null entry counted in holes_, so code reading roots_
// directly has to test for null.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* obj) {
    size_t i = obj->rootSlot_;
    // The slot is a hint: a list reordered by sibling index is searched.
    if (i >= roots_.size() || roots_[i].get() != obj) {
        auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == obj; });
        if (it == roots_.end()) return nullptr;
        i = static_cast<size_t>(it - roots_.begin());
    }
    std::unique_ptr<GameObject> owned = std::move(roots_[i]);
    if (i + 1 == roots_.size())
        roots_.pop_back();
    else
        ++holes_;
    return owned;
}

// Keeps the order and refreshes the slot hints: [A, null, C] becomes [A, C], with C's slot going
// from 2 to 1.
void Scene::CloseHoles() const {
    size_t out = 0;
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (!roots_[i]) continue;
        roots_[i]->rootSlot_ = out;
        if (out != i) roots_[out] = std::move(roots_[i]);
        ++out;
    }
    roots_.resize(out);
    holes_ = 0;
}

void Scene::SetLive(bool live) {
    if (live_ == live) return;
    live_ = live;
    // Over a copy: an Awake may move its object out (DontDestroyOnLoad) or add roots, and
    // every root that was here must still get its turn.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(roots_.size());
    for (const auto& r : roots_)
        if (r) roots.emplace_back(r.get());
    for (const Ref<GameObject>& r : roots)
        if (r) r->RecomputeActive();
}

GameObject* Scene::FindPath(std::string_view path) const {
    Scene* self = const_cast<Scene*>(this);
    // No base is set, so a path starting with "." finds nothing here, and the persistent scene is
    // not searched unless this is it.
    PathScope scope;
    scope.scenes = std::span<Scene* const>(&self, 1);
    return FindObject(path, scope);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return World::Current().LoadSceneAsync(name, mode);
}
Scene* SceneManager::GetActiveScene() { return World::Current().activeScene(); }
Scene* SceneManager::GetSceneByName(std::string_view name) { return World::Current().FindScene(name); }
bool SceneManager::IsLoaded(std::string_view name) { return World::Current().FindScene(name) != nullptr; }

void Scene::SetSceneOfSubtree(GameObject* o, Scene* s) {
    o->scene_ = s;
    for (const auto& c : o->children_) SetSceneOfSubtree(c.get(), s);
}

}  // namespace zk
