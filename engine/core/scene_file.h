// Scenes and templates as data: JSON files under content/ (comments allowed), built into
// objects with their components and field values; references by path resolved once the
// whole scene is built. A broken file is refused with a message naming the file, the object
// path and the field.
//
// References ("@a/b", "@a/b:Component") follow the path rules of engine/core/path.h: looked up
// in the scene being built, then the persistent scene. Inside a template, "@./a/b" is a path
// from the template's own root object, so every copy of it references its own parts.
#pragma once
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
// message instead of throwing.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string& error);
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error, int maxDepth = 256);

class SceneFiles {
public:
    // `contentDir` holds scenes/*.json, templates/*.json and build.json (the scene order).
    explicit SceneFiles(std::string contentDir);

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
    std::unique_ptr<GameObject> BuildTemplate(std::string_view name, std::string& error);
    // Checks a scene file without keeping what it builds.
    bool CheckSceneFile(const std::string& path, std::string& error);

    struct Build;  // the state of one build (internal)

private:
    std::optional<nlohmann::json> LoadTemplate(std::string_view name, std::string& error, int depth);
    bool Expand(nlohmann::json& obj, const std::string& file, const std::string& objPath, std::string& error,
                int depth);

    std::string contentDir_;
    std::map<std::string, nlohmann::json, std::less<>> templateCache_;
};

// The content folder in use (set by the executable; tests point it at their fixtures).
void SetContentDir(std::string dir);
const std::string& ContentDir();
// A copy of template NAME at the root of the active scene, or under `parent`; nullptr (with
// an error logged) when the template is missing or broken.
GameObject* InstantiateTemplate(std::string_view name, Transform* parent = nullptr);

}  // namespace zk
