// Scenes and templates as data: JSON files under content/ (comments allowed), built into
// objects with their components and field values; references by path resolved once the
// whole scene is built. A broken file is refused with a message naming the file, the object
// path and the field.
//
// References ("@a/b", "@a/b:Component") follow the path rules of engine/core/path.h: looked up
// in the scene being built, then the persistent scene. Inside a template, "@./a/b" is a path
// from the template's own root object, so every copy of it references its own parts.
//
// A template is read once and copied at each use; it is read again when its file (or a
// template it names) changes on disk, checked at each scene build and once a frame for
// spawning. One file may make at most SceneFiles::kMaxObjects objects, templates counted in
// full, so that templates naming templates cannot fan out without bound.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"

namespace zk {

class GameObject;
class Transform;

// Reads a JSON document with comments; refuses deep nesting, huge numbers and bad text with a
// message instead of throwing. A number beyond any double is refused with where it stands (the
// object path and field, for scene files and templates) and its line.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string& error);
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error, int maxDepth = 256);

class SceneFiles {
public:
    // The most objects one scene file or template may make.
    static constexpr size_t kMaxObjects = 200000;

    // `contentDir` holds scenes/*.json, templates/*.json and build.json (the scene order).
    explicit SceneFiles(std::string contentDir, size_t maxObjects = kMaxObjects);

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
    struct FileStamp {
        std::string path;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
    };
    // A template with the templates it names already in place, ready to copy.
    struct Cached {
        nlohmann::json doc;
        size_t objects = 0;
        std::vector<FileStamp> files;  // its own file and those of the templates it names
        std::uint64_t checked = 0;     // the generation its files were last found unchanged in
    };
    struct Expansion;

    const Cached* LoadTemplate(const std::string& name, int depth, std::string& why);
    bool Expand(nlohmann::json& obj, const std::string& objPath, Expansion& x, std::string& error);
    bool Merge(nlohmann::json& base, nlohmann::json& over, const std::string& objPath, Expansion& x,
               std::string& error);
    bool Count(Expansion& x, size_t objects, const std::string& objPath, std::string& error) const;

    std::string contentDir_;
    size_t maxObjects_;
    std::map<std::string, Cached, std::less<>> templateCache_;
    std::uint64_t generation_ = 1;
};

// The content folder in use (set by the executable; tests point it at their fixtures).
void SetContentDir(std::string dir);
const std::string& ContentDir();
// A copy of template NAME at the root of the active scene, or under `parent`; nullptr (with
// an error logged) when the template is missing or broken. The world keeps the templates it
// has read for the content folder in use.
GameObject* InstantiateTemplate(std::string_view name, Transform* parent = nullptr);

}  // namespace zk
