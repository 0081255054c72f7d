// What a header needs to say that a class is described, without the scene language itself
// (engine/scene/describe.h, which brings the JSON library along). A header declares
//
//   static void Describe(Schema<CarSettings>& s);   // defined in the .cpp, which includes describe.h
//   void RegisterVehicleTypes(TypeRegistry& r);
//   template <> struct EnumNames<GearMode> {         // names for files and scripts
//       static const std::vector<std::pair<GearMode, const char*>>& List();
//   };
//
// and the .cpp that defines them includes engine/scene/describe.h.
#pragma once
#include <utility>
#include <vector>

namespace zk {

template <class T> class Schema;
class TypeRegistry;
class TypeSchema;
class ValueType;
class LoadContext;
struct FieldInfo;
struct OpInfo;

// What an operation takes: nothing, or one int, float, bool or string.
enum class ArgKind { None, Int, Float, Bool, String };

// Names for an enum's members, for files and scripts: specialise with a list.
template <class E>
struct EnumNames {
    static const std::vector<std::pair<E, const char*>>& List() {
        static const std::vector<std::pair<E, const char*>> empty;
        return empty;
    }
};

}  // namespace zk
