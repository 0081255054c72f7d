// The path language: how scene files, scripts and code name objects, their components and the
// values inside them. One resolver serves the scene loader's references, the script runner,
// SetField and GameObject::Find; the rules below are the only statement of them.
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
//
// Components and references
//   PATH:Type        the first component of that registered type on the object.
//   PATH:GameObject  the object itself (its name, tag, layer, activeSelf, SetActive...).
//   "@PATH" and "@PATH:Type" are references: the value of an object or component field in a
//   scene file, in a script's `set`, and in SetField. They are written back as "@" and the full
//   path from the root ("@Canvas/HUD/Fuel:Image"), which reads back to the same object.
//
// Accessors (scripts)
//   PATH:Type.field, then any of .field (of a record, or of what a reference points at),
//   [index] (of a list), .x .y .z .w (of a vector), and ":Type" again to go on from the object a
//   reference points at: "Car:CarFunctionality.FuelIndicator:Image.fillAmount". For `call`, the
//   last member names an operation: "Canvas/Pause:GameObject.SetActive".
//   Bindings in a file are a reference and an operation: "@PATH:Type.Operation(ARG)".
#pragma once
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zk {

class Object;
class GameObject;
class Scene;
class ValueType;
struct FieldInfo;
struct OpInfo;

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
// The object or component a reference "@PATH" or "@PATH:Type" names; nullptr with `why`.
Object* FindReference(std::string_view ref, const PathScope& scope, std::string& why);
// True when `ref` reads as a reference: "@", a path, and at most one ":Type".
bool IsReferenceText(std::string_view ref);
// "@./..." and "@." : references from a base object (a template's own parts).
bool IsRelativeReference(std::string_view ref);

// The text of an object's path, for messages, the dump and references: "Canvas/HUD/Fuel".
std::string PathOf(const GameObject* obj);
// "@path" for an object, "@path:Type" for a component; "" for nothing.
std::string RefText(const Object* target);

// A place an accessor reached: an object or component itself, a value inside one, or an
// operation. Valid until the objects it passed through change.
class Place {
public:
    bool IsObject() const { return object_ != nullptr; }
    bool IsOperation() const { return op_ != nullptr; }
    bool IsValue() const { return !IsObject() && !IsOperation(); }
    // The object or component this place stands for: itself, or the target of a reference
    // value; nullptr for other values and for an empty reference.
    Object* target() const;
    // The value's type where it has one (a field's type; a vector's for .x).
    const ValueType* type() const { return sub_.empty() ? type_ : nullptr; }
    const OpInfo* operation() const { return op_; }
    Object* operationOwner() const { return opOwner_; }

    // An object or component reads as its reference text.
    bool Read(nlohmann::json& out, std::string& why) const;
    // References in `v` are looked up in `refs`.
    bool Write(const nlohmann::json& v, const PathScope& refs, std::string& why);
    bool Call(const nlohmann::json& arg, nlohmann::json& result, std::string& why) const;

private:
    friend class PlaceWalker;
    Object* object_ = nullptr;         // an object or component itself
    void* addr_ = nullptr;             // a plain field's storage (or an element, or a record's)
    const ValueType* type_ = nullptr;  // of addr_'s value, or of the property
    const FieldInfo* prop_ = nullptr;  // a property: read and written whole through calls
    void* propOwner_ = nullptr;
    nlohmann::json::json_pointer sub_;  // inside the value read whole (a vector's .x, a property's [1])
    const OpInfo* op_ = nullptr;
    Object* opOwner_ = nullptr;
};

enum class PlaceFor { Value, Operation };
// Follows an accessor; false with `why` naming what is missing. With PlaceFor::Operation the
// last member may (and for `call` must) name an operation.
bool FindPlace(std::string_view expr, const PathScope& scope, Place& out, std::string& why,
               PlaceFor purpose = PlaceFor::Value);

}  // namespace zk
