// Object paths: how scene files, scripts and code name an object. One resolver serves
// GameObject::Find, GameObject::FindChild, Transform::Find and Scene::FindPath here, and the
// scene language's references, accessors and bindings above it (engine/scene/path.h, which
// adds components, references and the values inside them); the rules below are the only
// statement of them.
//
// Objects
//   Name        the first root called Name in the scenes searched; failing that, the first object
//               called Name anywhere, depth first (roots in order, a root's subtree before the
//               next root). So "@Car" is the root Car when there is one, and "Fuel" still finds
//               Canvas/HUD/Fuel in a script.
//   A/B/C       a path from a root: A is a root, B a child of A, C a child of B. Where siblings
//               share a name, the first one that has the rest of the path wins.
//   /A, /A/B    the same as a path; "/Name" is the root Name only, never a deeper object.
//   ., ./B/C    from a base object: "." is the base, "./B" its child B. The base of a template's
//               references is the root of that copy of the template ("@./Body"); GameObject::
//               FindChild and Transform::Find take the part after "./". Without a base (a scene
//               file's own objects, a script), "." is an error.
//   *           only before ":Type": the first object carrying that component, depth first.
//   An object whose destroy is pending is never found. Hidden objects are found, except by
//   GameObject::Find, which keeps the engine's convention and finds shown objects only. An
//   object name holds no "/" or ":" (the scene loader refuses them); "." and "*" name no object.
//
// Scenes searched
//   Scripts and code (SetField, GameObject::Find): the loaded scenes in load order, then the
//   persistent scene. A scene file: that scene, then the persistent scene (scenes that the load
//   replaces are on their way out). A template copy or an Instantiate copy: the scene it lands
//   in (the original's scene for a copy), then the persistent scene.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace zk {

class GameObject;
class Scene;

// Where a path is looked up: the scenes searched in order, the base of "./", and whether
// hidden objects count.
struct PathScope {
    std::span<Scene* const> scenes;
    GameObject* base = nullptr;
    bool shownOnly = false;

    // The loaded scenes of the current world, the persistent one last (empty without a world).
    static PathScope Loaded(bool shownOnly = false);
};

// The object PATH names; nullptr (and `why`, when asked) when there is none.
GameObject* FindObject(std::string_view path, const PathScope& scope, std::string* why = nullptr);
// The part after "./": "B/C" below `base` ("" is the base itself).
GameObject* FindBelow(const GameObject* base, std::string_view path, bool shownOnly = false);
// "*:Type": the first object in the scope that carries a component registered as `typeName`,
// depth first; nullptr when none does.
GameObject* FindCarrier(std::string_view typeName, const PathScope& scope);

// The text of an object's path, for messages, the dump and references: "Canvas/HUD/Fuel".
std::string PathOf(const GameObject* obj);

}  // namespace zk
