// Singleton<T>: the base of a component that must exist exactly once and outlive scene loads.
// The first access finds the one in the loaded scenes or makes it on an object of its own;
// once any T is destroyed (at quit), no instance is handed out or made again.
//
//   class Jukebox : public Singleton<Jukebox> { ... };
//   if (Jukebox* j = Jukebox::Instance()) j->Play();
#pragma once
#include <mutex>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/describe_fwd.h"
#include "services/find_live.h"

namespace zk {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() {
        if (applicationIsQuitting) {
            Debug::LogWarning("[Singleton] Instance '" + FullTypeName() +
                              "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> hold(_lock);
        if (!_instance) {
            std::vector<T*> found = FindLiveComponents<T>();
            _instance = found.empty() ? nullptr : found.front();
            if (found.size() > 1) {
                Debug::LogError(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            } else if (!_instance) {
                GameObject* singleton = GameObject::Create();
                _instance = singleton->AddComponent<T>();
                singleton->name = "~" + FullTypeName();
                singleton->DontDestroyOnLoad();
                Debug::Log("[Singleton] An instance of " + FullTypeName() + " is needed in the scene, so '" +
                           TextForm(*singleton) + "' was created with DontDestroyOnLoad.");
            } else {
                Debug::Log("[Singleton] Using instance already created: " + _instance->gameObject()->name);
            }
        }
        return _instance.get();
    }

    // The type as the log names it, namespace included ("zk::Jukebox").
    static std::string FullTypeName() { return std::string(detail::SpelledTypeName<T>()); }

    // A new world in the same process (the tests) starts with no instance and not quitting.
    static void ResetForNewWorld() {
        std::lock_guard<std::mutex> hold(_lock);
        _instance.reset();
        applicationIsQuitting = false;
    }

    // What every T shows scene files and scripts, all read-only: `Instance` (the single
    // instance, made on first read as any access makes it), `_instance` (the one in use, none
    // before the first access; reading it makes nothing), `_lock` (true while an access holds
    // it) and `applicationIsQuitting`. A T takes them with `s.Inherit<Singleton<T>>()` in its own
    // Describe before adding its own fields.
    static void Describe(Schema<Singleton>& s);

    static inline Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;

protected:
    void OnDestroy() override { applicationIsQuitting = true; }

private:
    static std::string TextForm(const GameObject& g) { return g.name + " (GameObject)"; }
};

template <class T>
void Singleton<T>::Describe(Schema<Singleton>& s) {
    s.template Property<Ref<T>>("Instance", [](const Singleton&) { return Ref<T>(Instance()); }, nullptr)
        .template Property<Ref<T>>("_instance",
                                   [](const Singleton&) {
                                       std::lock_guard<std::mutex> hold(_lock);
                                       return _instance;
                                   },
                                   nullptr)
        .template Property<bool>("_lock",
                                 [](const Singleton&) {
                                     std::unique_lock<std::mutex> probe(_lock, std::try_to_lock);
                                     return !probe.owns_lock();
                                 },
                                 nullptr)
        .template Property<bool>("applicationIsQuitting", [](const Singleton&) { return applicationIsQuitting; }, nullptr);
}

// The single-instance base as scenes and scripts name it, "Singleton": the one instantiation the
// services register, a component with nothing of its own, so that a scene may place it and a
// script reads `Instance`, `_instance`, `_lock` and `applicationIsQuitting` on it as on any T.
class SingleInstance : public Singleton<SingleInstance> {
public:
    static void Describe(Schema<SingleInstance>& s);
};

}  // namespace zk
