// Scenes and templates as data: JSON files under content/ (comments allowed), built into
// objects with their components and field values; references by path resolved once the
// whole scene is built. A broken file is refused with a message naming the file, the object
// path and the field.
//
// References ("@a/b", "@a/b:Component") follow the path rules of engine/core/object_path.h and
// engine/scene/path.h: looked up in the scene being built, then the persistent scene. Inside a
// template, "@./a/b" is a path from the template's own root object, so every copy of it
// references its own parts.
//
// A template is read once and copied at each use; it is read again when its file (or a
// template it names) changes on disk, checked at each scene build and once a frame for
// spawning. One file may make at most SceneFiles::kMaxObjects objects, templates counted in
// full, so that templates naming templates cannot fan out without bound. The files are read as
// engine/scene/json_file.h reads JSON.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace zk {

class GameObject;
class Transform;

class SceneFiles {
public:
    // The most objects one scene file or template may make.
    static constexpr size_t kMaxObjects = 200000;

    // `contentDir` holds scenes/*.json, templates/*.json and build.json (the scene order).
    explicit SceneFiles(std::string contentDir, size_t maxObjects = kMaxObjects);
    ~SceneFiles();
    SceneFiles(SceneFiles&&) noexcept;
    SceneFiles& operator=(SceneFiles&&) noexcept;

    const std::string& contentDir() const { return contentDir_; }
    // Scene names found under scenes/, in build order (build.json's "scenes" first, the
    // rest by name).
    std::vector<std::string> SceneNames(std::string* error = nullptr) const;
    // Registers every scene file with the world and sets its build order. False when
    // build.json is broken or names a missing scene.
    bool RegisterAll(World& world, std::string& error);

    // Builds a scene file into `scene`.
    bool BuildSceneFile(const std::string& path, Scene& scene, std::string& error);
    // Builds a template's objects detached (not yet in any scene); nullptr with a message.
    // Uses the template as read before unless Refresh was called since.
    std::unique_ptr<GameObject> BuildTemplate(std::string_view name, std::string& error);
    // Checks a scene file without keeping what it builds.
    bool CheckSceneFile(const std::string& path, std::string& error);
    // Templates read before are checked against their files at their next use.
    void Refresh() { ++generation_; }

    struct Build;  // the state of one build (internal)

private:
    struct Cached;
    struct Expansion;
    // The templates read so far, by name (scene_file.cpp).
    struct TemplateCache;
    // Reads templates and puts them in place of the objects that name them (scene_file.cpp).
    struct Expander;

    std::string contentDir_;
    size_t maxObjects_;
    std::unique_ptr<TemplateCache> templates_;
    std::uint64_t generation_ = 1;
};

// The content folder in use (set by the executable; tests point it at their fixtures).
void SetContentDir(std::string dir);
const std::string& ContentDir();
// A copy of template NAME at the root of the active scene, or under `parent`; nullptr (with
// an error logged) when the template is missing or broken. The world keeps the templates it
// has read for the content folder in use.
GameObject* InstantiateTemplate(std::string_view name, Transform* parent = nullptr);
// A copy of a live object (its subtree, components and field values) at the root of the
// active scene, or under `parent`, made from its description. An object holding a component
// that is not described (or cannot be made from a file) is not copied: nullptr, with the
// reason logged.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace zk
