// The path language: how scene files, scripts and code name the components of objects, refer
// to objects and components, and reach the values inside them. Objects themselves are named by
// the object paths of engine/core/object_path.h (the rules of "Name", "A/B", "/A", "./B", "*"
// and the scenes searched are stated there); this header adds the rest, and one resolver
// serves the scene loader's references, the script runner and SetField.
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
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/object_path.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

class Object;
class GameObject;

// The object or component a reference "@PATH" or "@PATH:Type" names; nullptr with `why`.
Object* FindReference(std::string_view ref, const PathScope& scope, std::string& why);
// True when `ref` reads as a reference: "@", a path, and at most one ":Type".
bool IsReferenceText(std::string_view ref);
// "@./..." and "@." : references from a base object (a template's own parts).
bool IsRelativeReference(std::string_view ref);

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
