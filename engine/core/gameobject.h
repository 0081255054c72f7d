// Objects of the scene: a name, a tag, a layer, a shown flag, a transform, components and
// children. Hiding an object hides its whole subtree: no frame, physics or trigger calls
// reach it and its tasks stop. The pointers Create, Find, AddComponent, GetComponent and
// Instantiate return are for the call they are made in; kept past it, they are Refs.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace zk {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() { return transform_; }
    const Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Creation in code: a new object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    // The shown object with this name or at this path ("Canvas/PausePanel"), by the rules of
    // engine/core/object_path.h: a root of that name first, then depth first; loaded scenes in load
    // order, the persistent one last. Hidden objects are not found.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    void Attach(std::unique_ptr<Component> c);
    // Removes the component at the end of the frame, as a destroy does.
    void RemoveComponent(Component* c);

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) out.push_back(t);
    }
    template <class T> T* GetComponentInChildren(bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeHidden);
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponentByTypeName(std::string_view typeName) const;

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // "a/b" below this object: a is a child of this one (hidden ones too); "" is this object.
    GameObject* FindChild(std::string_view path) const;
    // Puts a detached object (one made in code or by the scene loader) under this one.
    GameObject* AddChild(std::unique_ptr<GameObject> child);

    // Marks the object (a root) to survive scene loads: it moves to the persistent scene.
    void DontDestroyOnLoad();
    bool destroyRequested() const { return destroyRequested_; }

private:
    // The component as a T, or null. A final class has no subclasses, so it is a T exactly when
    // it was made as one: one comparison of types instead of a walk up its bases.
    template <class T> static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class Component;

    void SetHierarchyState(bool live);
    void MarkSubtreeDead();
    void RecomputeActive();
    void ComponentGoesLive(Component* c, bool live);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool dontDestroyOnLoad_ = false;
    size_t rootSlot_ = 0;  // where it sits in its scene's roots, when it is one
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeHidden) const {
    return gameObject_->GetComponentInChildren<T>(includeHidden);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

// Destroys an object (its subtree with it) or a component at the end of this frame.
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Copies of live objects (Instantiate) are made from their descriptions: the scene language
// has them (engine/scene/scene_file.h).

}  // namespace zk
