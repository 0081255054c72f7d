// Describe once: each component lists the fields a scene sets and the operations a scene or
// script may call, and that one list serves the scene loader, button bindings, the script
// runner's set/expect/call and the debug dump. How paths and references name things is in
// engine/core/object_path.h and engine/scene/path.h.
//
//   void CarFunctionality::Describe(Schema<CarFunctionality>& s) {
//       s.Field("maxFuel", &CarFunctionality::maxFuel)
//        .Field("FuelIndicator", &CarFunctionality::FuelIndicator)   // Ref<Image>, by path
//        .Op("Refuel", &CarFunctionality::Refuel);
//   }
//   types.Register<CarFunctionality>("CarFunctionality");
//
// Field types: bool, int, float, double, std::string, Vector2/3/4, Quaternion (Euler degrees in
// files), Color ([r,g,b,a]), enums (int, or names via EnumNames<E>), Ref<GameObject>,
// Ref<SomeComponent>, std::vector of any of these, records (a struct with a static
// Describe(Schema<S>&)), and Event (a binding list); any other type stops the build with a
// message. Operations (const or not) take no argument or one int, float, bool or string, and
// return nothing, a bool, an int, a float or a string.
//
// Every component type has an `enabled` field from the registry (Transform's is read-only);
// a Describe does not list it. Two fields or operations of one type with the same name are a
// SchemaError when the type is registered. Registering a type again under its name keeps the
// entry there (bindings point into it); a different type under a taken name takes the name,
// and the old entry stays alive for the bindings made before.
//
// An Event's code listeners belong to the object that added them and go with it
// (engine/scene/event.h). A header that only declares a Describe, a registration or enum
// names includes engine/scene/describe_fwd.h instead of this one.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <typeindex>
#include <vector>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/scene/describe_fwd.h"
#include "engine/scene/event.h"
#include "engine/scene/path.h"

namespace zk {

using Json = nlohmann::json;
class GameObject;
class Component;

// Where the loader keeps references until the whole scene is built, and where errors go.
class LoadContext {
public:
    // `path` is a reference ("@obj/path" or "@obj/path:Component", path.h); `assign` gets the
    // target, or is not called when the path dangles (then an error is recorded).
    struct Fixup {
        std::string path;
        std::string where;  // file: object path: Component.field, for messages
        std::function<bool(Object* target, std::string& why)> assign;
    };
    std::vector<Fixup> fixups;
    std::string where;  // the field being set now
    // Looks a reference up at once (scripts and code); without it references are queued in
    // `fixups` for the loader to resolve once the whole scene is built.
    std::function<Object*(std::string_view ref, std::string& why)> resolve;
};

// A schema that cannot stand: two fields or operations of one type with the same name.
class SchemaError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// How one kind of value is read and written through a type-erased address.
class ValueType {
public:
    virtual ~ValueType() = default;
    virtual std::string Name() const = 0;
    // The value as JSON, the way a scene file would write it (references as "@path").
    virtual Json Get(const void* p) const = 0;
    // Sets from JSON; false with `why` when the JSON does not fit. References are queued on
    // `ctx` when it has no resolver, or resolved at once when it has one.
    virtual bool Set(void* p, const Json& v, LoadContext& ctx, std::string& why) const = 0;

    // References: the object or component held (nullptr when empty or dead).
    virtual bool IsReference() const { return false; }
    virtual Object* Deref(const void*) const { return nullptr; }
    // Lists.
    virtual const ValueType* Element() const { return nullptr; }
    virtual size_t Count(const void*) const { return 0; }
    virtual void* At(void*, size_t) const { return nullptr; }
    // Records.
    virtual const TypeSchema* Record() const { return nullptr; }
    // Binding lists.
    virtual bool IsEvent() const { return false; }
};

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    // A plain field: its address inside the owner. A property: getter and setter instead.
    std::function<void*(void* owner)> address;
    std::function<Json(const void* owner)> get;
    std::function<bool(void* owner, const Json& v, std::string& why)> set;
    bool IsProperty() const { return !address; }
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Calls with `arg` already checked against `arg`; returns the result (null for void).
    std::function<Json(void* owner, const Json& arg)> call;
};

class TypeSchema {
public:
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
};

// --- the value types ------------------------------------------------------------------------

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsEventOf : std::false_type {};
template <class A> struct IsEventOf<EventOf<A>> : std::true_type {};
template <class T, class = void> struct HasDescribe : std::false_type {};
}  // namespace detail

template <class T> const ValueType* TypeOf();
template <class T> class Schema;

namespace detail {
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::Describe(std::declval<Schema<T>&>()))>> : std::true_type {};
}  // namespace detail

const ValueType* BoolType();
const ValueType* IntType();
const ValueType* FloatType();
const ValueType* DoubleType();
const ValueType* StringType();
const ValueType* Vec2Type();
const ValueType* Vec3Type();
const ValueType* Vec4Type();
const ValueType* QuatType();
const ValueType* ColorType();
const ValueType* EventType();
// What an Event's binding holds of the argument it was written with.
struct BindingArgument {
    Json value;
};
const ValueType* ObjectRefType();
// A reference to a component of one type: `pick` finds one on an object, `cast` tells
// whether an object is of the type, `assign` and `deref` reach the Ref<C> at an address.
struct ComponentRefOps {
    std::string typeName;  // for messages: the C++ type's registered name, when known
    std::function<Object*(GameObject*)> pick;
    std::function<Object*(Object*)> cast;
    std::function<void(void*, Object*)> assign;
    std::function<Object*(const void*)> deref;
};
const ValueType* ComponentRefType(std::type_index t, ComponentRefOps ops);
const ValueType* EnumType(std::type_index t, size_t size, bool isSigned,
                          std::vector<std::pair<long long, std::string>> names);
const ValueType* ListType(std::type_index t, const ValueType* element, std::function<size_t(const void*)> count,
                          std::function<void*(void*, size_t)> at, std::function<void(void*, size_t)> resize);
const ValueType* RecordType(std::type_index t, const TypeSchema* schema);

// The first component of type C on an object.
template <class C> Object* PickComponent(GameObject* g) { return g ? g->GetComponent<C>() : nullptr; }

template <class T>
const ValueType* TypeOf() {
    if constexpr (std::is_same_v<T, bool>) return BoolType();
    else if constexpr (std::is_same_v<T, int>) return IntType();
    else if constexpr (std::is_same_v<T, float>) return FloatType();
    else if constexpr (std::is_same_v<T, double>) return DoubleType();
    else if constexpr (std::is_same_v<T, std::string>) return StringType();
    else if constexpr (std::is_same_v<T, Vector2>) return Vec2Type();
    else if constexpr (std::is_same_v<T, Vector3>) return Vec3Type();
    else if constexpr (std::is_same_v<T, Vector4>) return Vec4Type();
    else if constexpr (std::is_same_v<T, Quaternion>) return QuatType();
    else if constexpr (std::is_same_v<T, Color>) return ColorType();
    else if constexpr (std::is_same_v<T, Event> || detail::IsEventOf<T>::value) return EventType();
    else if constexpr (std::is_enum_v<T>) {
        static const ValueType* t = [] {
            std::vector<std::pair<long long, std::string>> names;
            for (auto& [e, n] : EnumNames<T>::List()) names.emplace_back(static_cast<long long>(e), n);
            return EnumType(std::type_index(typeid(T)), sizeof(T), std::is_signed_v<std::underlying_type_t<T>>,
                            std::move(names));
        }();
        return t;
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = std::remove_reference_t<decltype(*std::declval<T>())>;
        if constexpr (std::is_same_v<Target, GameObject>) {
            return ObjectRefType();
        } else {
            static const ValueType* t = ComponentRefType(
                std::type_index(typeid(Target)),
                ComponentRefOps{
                    "",
                    [](GameObject* g) -> Object* { return PickComponent<Target>(g); },
                    [](Object* o) -> Object* { return dynamic_cast<Target*>(o); },
                    [](void* p, Object* o) { *static_cast<Ref<Target>*>(p) = Ref<Target>(dynamic_cast<Target*>(o)); },
                    [](const void* p) -> Object* { return static_cast<const Ref<Target>*>(p)->get(); }});
            return t;
        }
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename T::value_type;
        static const ValueType* t = ListType(
            std::type_index(typeid(T)), TypeOf<E>(),
            [](const void* p) { return static_cast<const T*>(p)->size(); },
            [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; },
            [](void* p, size_t n) { static_cast<T*>(p)->resize(n); });
        return t;
    } else {
        static_assert(detail::HasDescribe<T>::value,
                      "this field type cannot be described: use bool, int, float, double, std::string, "
                      "Vector2/3/4, Quaternion, Color, an enum, Ref<GameObject>, Ref<SomeComponent>, Event, "
                      "a std::vector of these, or a record struct with static void Describe(Schema<S>&)");
        static const ValueType* t = [] {
            static TypeSchema schema;
            static Schema<T> builder(schema);
            T::Describe(builder);
            return RecordType(std::type_index(typeid(T)), &schema);
        }();
        return t;
    }
}


namespace detail {
template <class A> constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else static_assert(sizeof(A) == 0, "an operation takes one int, float, bool or string");
}
template <class A> A ArgFrom(const Json& j) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string_view>) return j.get_ref<const std::string&>();
    else return j.get<D>();
}
// Whether a setter given to Schema::Property is there: an empty std::function or a null
// pointer is none; a lambda always is.
template <class S> struct IsStdFunction : std::false_type {};
template <class F> struct IsStdFunction<std::function<F>> : std::true_type {};
template <class S> bool IsSet(const S& s) {
    if constexpr (std::is_pointer_v<S> || std::is_member_pointer_v<S> || IsStdFunction<S>::value)
        return static_cast<bool>(s);
    else
        return true;
}
template <class R> Json ResultOf(R&& r) {
    if constexpr (std::is_same_v<std::decay_t<R>, bool> || std::is_arithmetic_v<std::decay_t<R>> ||
                  std::is_same_v<std::decay_t<R>, std::string>)
        return Json(r);
    else
        return Json();
}
}  // namespace detail

template <class T>
class Schema {
public:
    explicit Schema(TypeSchema& s) : s_(s) {}
    TypeSchema& schema() { return s_; }

    // A plain member field.
    template <class F>
    Schema& Field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = TypeOf<F>();
        f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        Add(std::move(f));
        return *this;
    }
    // A value read and written through calls (the write may do more, e.g. a slider's value
    // runs its listeners). `get` and `set` are anything callable on the component (lambdas,
    // member functions); a null `set` (nullptr, an empty std::function) makes it read-only.
    // The calls are kept as they are given, not wrapped in a std::function first: the game
    // registers some 250 of these at start, and each wrapping copied and freed the callables
    // (in the page, each copy was code run for the first time).
    template <class V, class G, class S>
    Schema& Property(std::string name, G get, S set) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = TypeOf<V>();
        const ValueType* vt = f.type;
        f.get = [get, vt](const void* owner) {
            V v = std::invoke(get, *static_cast<const T*>(owner));
            return vt->Get(&v);
        };
        // Without a setter the field is read-only: files, scripts and copies leave it alone.
        if constexpr (!std::is_null_pointer_v<S>) {
            if (detail::IsSet(set))
                f.set = [get, set, vt](void* owner, const Json& j, std::string& why) {
                    T& t = *static_cast<T*>(owner);
                    V v = std::invoke(get, std::as_const(t));
                    LoadContext ctx;
                    if (!vt->Set(&v, j, ctx, why)) return false;
                    std::invoke(set, t, std::move(v));
                    return true;
                };
        }
        Add(std::move(f));
        return *this;
    }
    template <class R>
    Schema& Op(std::string name, R (T::*fn)()) { return Op0<R>(std::move(name), fn); }
    template <class R>
    Schema& Op(std::string name, R (T::*fn)() const) { return Op0<R>(std::move(name), fn); }
    template <class R, class A>
    Schema& Op(std::string name, R (T::*fn)(A)) { return Op1<R, A>(std::move(name), fn); }
    template <class R, class A>
    Schema& Op(std::string name, R (T::*fn)(A) const) { return Op1<R, A>(std::move(name), fn); }
    // An operation written as a lambda over the component: Json(T&, const Json& arg).
    template <class Fn>
    Schema& Op(std::string name, ArgKind arg, Fn fn) {
        OpInfo o;
        o.name = std::move(name);
        o.arg = arg;
        o.call = [fn](void* owner, const Json& j) -> Json { return std::invoke(fn, *static_cast<T*>(owner), j); };
        AddOp(std::move(o));
        return *this;
    }
    // Takes the fields and operations of a base class that is described too.
    template <class B>
    Schema& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        TypeSchema base;
        base.name = s_.name;
        Schema<B> b(base);
        B::Describe(b);
        for (auto& f : base.fields) {
            FieldInfo g = f;
            if (g.address) {
                auto inner = g.address;
                g.address = [inner](void* owner) { return inner(static_cast<B*>(static_cast<T*>(owner))); };
            } else {
                auto ig = g.get;
                auto is = g.set;
                g.get = [ig](const void* owner) {
                    return ig(static_cast<const B*>(static_cast<const T*>(owner)));
                };
                if (is)
                    g.set = [is](void* owner, const Json& j, std::string& why) {
                        return is(static_cast<B*>(static_cast<T*>(owner)), j, why);
                    };
            }
            Add(std::move(g));
        }
        for (auto& o : base.ops) {
            OpInfo p = o;
            auto inner = p.call;
            p.call = [inner](void* owner, const Json& j) {
                return inner(static_cast<B*>(static_cast<T*>(owner)), j);
            };
            AddOp(std::move(p));
        }
        return *this;
    }

private:
    template <class R, class Fn>
    Schema& Op0(std::string name, Fn fn) {
        OpInfo o;
        o.name = std::move(name);
        o.call = [fn](void* owner, const Json&) -> Json {
            T& t = *static_cast<T*>(owner);
            if constexpr (std::is_void_v<R>) {
                (t.*fn)();
                return Json();
            } else {
                return detail::ResultOf((t.*fn)());
            }
        };
        AddOp(std::move(o));
        return *this;
    }
    template <class R, class A, class Fn>
    Schema& Op1(std::string name, Fn fn) {
        OpInfo o;
        o.name = std::move(name);
        o.arg = detail::ArgKindOf<A>();
        o.call = [fn](void* owner, const Json& j) -> Json {
            T& t = *static_cast<T*>(owner);
            if constexpr (std::is_void_v<R>) {
                (t.*fn)(detail::ArgFrom<A>(j));
                return Json();
            } else {
                return detail::ResultOf((t.*fn)(detail::ArgFrom<A>(j)));
            }
        };
        AddOp(std::move(o));
        return *this;
    }
    // A name is one field or one operation of a type, never two things: the second would
    // silently hide the first from files and scripts.
    void Refuse(const std::string& name, const char* what) const {
        throw SchemaError((s_.name.empty() ? std::string("a record") : s_.name) + ": " + what + " \"" + name +
                          "\" is described twice");
    }
    void Add(FieldInfo f) {
        if (s_.FindField(f.name)) Refuse(f.name, "field");
        if (s_.FindOp(f.name)) Refuse(f.name, "name");
        s_.fields.push_back(std::move(f));
    }
    void AddOp(OpInfo o) {
        if (s_.FindOp(o.name)) Refuse(o.name, "operation");
        if (s_.FindField(o.name)) Refuse(o.name, "name");
        s_.ops.push_back(std::move(o));
    }
    TypeSchema& s_;
};

// --- the registry of component types ---------------------------------------------------------

struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> make;  // null: cannot be added from a file
    TypeSchema schema;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class C>
    void Register(const std::string& name) {
        // Already there: bindings and references point into that entry, so it stays as it is.
        if (const ComponentType* had = Find(name); had && had->type == std::type_index(typeid(C))) return;
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = std::type_index(typeid(C));
        t->schema.name = name;
        if constexpr (std::is_default_constructible_v<C>) t->make = [] { return std::make_unique<C>(); };
        Schema<C> s(t->schema);
        if constexpr (std::is_base_of_v<Component, C>)
            s.template Property<bool>("enabled", [](const C& c) { return c.enabled(); },
                                      [](C& c, bool on) { c.SetEnabled(on); });
        C::Describe(s);
        Add(std::move(t));
    }
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index t) const;
    const ComponentType* Of(const Component& c) const;
    std::vector<std::string> Names() const;

    // The object itself, described like a component as "GameObject".
    const TypeSchema& GameObjectSchema() const { return gameObject_; }

    // A type built by hand (one without a maker, or with a custom one). One that takes a
    // name already in use retires the entry there without freeing it.
    void Add(std::unique_ptr<ComponentType> t);

private:
    TypeRegistry();
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::vector<std::unique_ptr<ComponentType>> retired_;
    std::map<std::type_index, ComponentType*> byType_;
    TypeSchema gameObject_;
};

// The engine core's own types (Transform, and Camera through RegisterCameraTypes), which the
// registry registers when it is made. Each room has a function like it.
void RegisterCoreTypes(TypeRegistry& r);
void RegisterCameraTypes(TypeRegistry& r);

// Field access by name, for scripts, tests and the dump.
// The schema of an object or component (GameObject's own for a GameObject).
const TypeSchema* SchemaOf(const Object* o);
bool SetField(Object* target, std::string_view field, const Json& value, std::string& why);
bool GetField(const Object* target, std::string_view field, Json& out, std::string& why);
bool CallOp(Object* target, std::string_view op, const Json& arg, Json& result, std::string& why);

}  // namespace zk
