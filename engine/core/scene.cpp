#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/path.h"
#include "engine/core/world.h"

namespace zk {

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
    raw->parent_ = nullptr;
    SetSceneOfSubtree(raw, this);
    roots_.push_back(std::move(obj));
    raw->RecomputeActive();
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::SetLive(bool live) {
    if (live_ == live) return;
    live_ = live;
    // Over a copy: an Awake may move its object out (DontDestroyOnLoad) or add roots, and
    // every root that was here must still get its turn.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(roots_.size());
    for (const auto& r : roots_) roots.emplace_back(r.get());
    for (const Ref<GameObject>& r : roots)
        if (r) r->RecomputeActive();
}

GameObject* Scene::FindPath(std::string_view path) const {
    Scene* self = const_cast<Scene*>(this);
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
