// Scenes: named sets of root objects. The world loads them singly (replacing the others) or
// additively; objects marked to survive loads live in the persistent scene.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/task.h"

namespace zk {

class GameObject;
class World;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const {
        if (holes_) CloseHoles();
        return roots_;
    }
    // Live: its shown objects get their calls. A scene being built is not live yet.
    bool live() const { return live_; }

    // A new object at the root (or under `parent`, which must be in this scene).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void AddRoot(std::unique_ptr<GameObject> obj);
    // The object a path names in this scene alone, hidden ones too (engine/core/object_path.h).
    GameObject* FindPath(std::string_view path) const;

    // While one is alive, FindPath and FindChild within this scene look names up in a table
    // made once instead of walking the lists, so that a build resolving every reference of a
    // large file stays linear. No object may be added, removed or renamed meanwhile.
    // With a PathIndex alive, the children of `parent` (the roots) of that name, in order;
    // nullptr when no index is alive and the lists must be walked.
    const std::vector<GameObject*>* IndexedChildren(const GameObject* parent, std::string_view name) const;
    const std::vector<GameObject*>* IndexedRoots(std::string_view name) const;

    class PathIndex {
    public:
        explicit PathIndex(Scene& scene);
        ~PathIndex();
        PathIndex(const PathIndex&) = delete;
        PathIndex& operator=(const PathIndex&) = delete;

    private:
        Scene& scene_;
    };

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    void SetLive(bool live);
    std::unique_ptr<GameObject> TakeRoot(GameObject* obj);
    // The list itself, with no holes, for code that reorders it.
    std::vector<std::unique_ptr<GameObject>>& RootList() {
        if (holes_) CloseHoles();
        return roots_;
    }
    void CloseHoles() const;
    static void SetSceneOfSubtree(GameObject* o, Scene* s);
    struct Lookup;

    std::string name_;
    // A root taken out leaves a hole, closed the next time the list is read (or once half of
    // it is holes): dropping every root of a large scene one by one stays linear.
    mutable std::vector<std::unique_ptr<GameObject>> roots_;
    mutable size_t holes_ = 0;
    std::unique_ptr<Lookup> lookup_;  // while a PathIndex is alive
    bool live_ = false;
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects into an empty scene; false with a message refuses the load.
using SceneBuilder = std::function<bool(Scene& scene, std::string& error)>;

// The game-facing calls, onto the current world.
class SceneManager {
public:
    // The load applies between frames; the operation reads done once the scene has taken over.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
        LoadSceneAsync(name, mode);
    }
    static Scene* GetActiveScene();
    static Scene* GetSceneByName(std::string_view name);
    static bool IsLoaded(std::string_view name);
};

}  // namespace zk
