/*
 * Reads and writes the fields of engine objects as JSON by name, calls their operations, and runs
 * their events. A ValueType converts one kind of C++ value through a bare pointer, with lists and
 * records handing down to the types of their parts. A reference is either resolved at once or
 * queued in the LoadContext as a fixup for later. TypeRegistry maps component names and C++ types
 * to schemas; SetField, GetField and CallOp go from an object through SchemaOf to the named entry.
 * An Event holds bindings, made from scene text, and listeners, added from code.
 */
#include "engine/scene/describe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace zk {

// --- schemas and events ----------------------------------------------------------------------

const FieldInfo* TypeSchema::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
// Event bindings keep the pointer returned here, so an operation must stay at its address for as
// long as bindings to it exist.
const OpInfo* TypeSchema::FindOp(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

Event::ListenerId Event::AddListener(const Object* owner, std::function<void()> fn) {
    // Checked before wrapping: the lambda around an empty function would not itself be empty, so
    // AddTypedListener would accept it and the call would throw later. The id 0 means nothing was
    // added.
    if (!fn) return 0;
    return AddTypedListener(owner, [fn = std::move(fn)](const void*) { fn(); });
}
Event::ListenerId Event::AddTypedListener(const Object* owner, Call fn) {
    if (!fn) return 0;
    // Gone owners are swept here too, so an event that is never invoked does not gather them.
    DropDeadListeners();
    ListenerId id = next_++;
    // The owner's Life() is kept rather than a pointer to the owner, so that a later check need
    // not touch an owner that is gone.
    listeners_.push_back(Listener{id, owner ? owner->Life() : nullptr, std::move(fn)});
    return id;
}
// An unknown id removes nothing. Removing a listener while the event is being invoked also stops
// its pending call, because InvokeWith looks each id up in this list again.
void Event::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}
void Event::RemoveAllListeners() { listeners_.clear(); }
// Dead listeners may still be in the list, waiting for the next sweep, so they are left out of the
// count.
size_t Event::ListenerCount() const {
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.Alive(); }));
}
void Event::DropDeadListeners() {
    std::erase_if(listeners_, [](const Listener& l) { return !l.Alive(); });
}

namespace {
// Says whether a JSON value can serve as an argument of this kind. A float with no fraction passes
// as an int, so 3.0 fits and 3.5 does not. None accepts whatever it is given, so callers that must
// refuse an extra argument check for that themselves.
bool ArgFits(ArgKind k, const Json& v) {
    switch (k) {
        case ArgKind::None: return true;
        case ArgKind::Int: return v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
        case ArgKind::Float: return v.is_number();
        case ArgKind::Bool: return v.is_boolean();
        case ArgKind::String: return v.is_string();
    }
    return false;
}
// Meant for values that ArgFits has accepted: it turns 3.0 into the integer 3 and any number into
// a float where the operation wants one. Everything else passes through as it is.
Json CoerceArg(ArgKind k, const Json& v) {
    if (k == ArgKind::Int && v.is_number_float()) return Json(static_cast<int>(v.get<double>()));
    if (k == ArgKind::Float && v.is_number()) return Json(v.get<float>());
    return v;
}
// Gives the address of the complete object, which can differ from the Object base's address.
// Schema accessors take an untyped pointer, so they need the address of the whole object. Null
// stays null.
void* OwnerAddress(Object* o) { return dynamic_cast<void*>(o); }
}  // namespace

namespace {
// The events being invoked, innermost first: an event freed by one of its own calls (its
// holder destroyed by a synchronous scene load) is forgotten here, so the rest of that call
// reads nothing of it.
struct Invocation {
    const Event* event;
    Invocation* outer;
};
// The head of a linked list whose records live on the stack of the running invokes. There is one
// list for the program, not one per thread, so events are to be invoked from a single thread.
Invocation* gInvoking = nullptr;
struct InvocationScope {
    Invocation inv;
    explicit InvocationScope(const Event* e) : inv{e, gInvoking} { gInvoking = &inv; }
    ~InvocationScope() { gInvoking = inv.outer; }
    // gInvoking holds the address of the record inside this scope, so the scope must not be
    // copied.
    InvocationScope(const InvocationScope&) = delete;
    InvocationScope& operator=(const InvocationScope&) = delete;
};
}  // namespace

Event::~Event() {
    // The whole chain is walked, because an event can be invoked again from one of its own calls
    // and then has several records to blank.
    for (Invocation* i = gInvoking; i; i = i->outer)
        if (i->event == this) i->event = nullptr;
}

namespace {
Json JsonOf(ArgKind kind, bool flag, long long whole, double number, std::string_view text) {
    switch (kind) {
        case ArgKind::None: return Json();
        case ArgKind::Bool: return Json(flag);
        case ArgKind::Int: return Json(whole);
        case ArgKind::Float: return Json(number);
        case ArgKind::String: return Json(std::string(text));
    }
    return Json();
}
}  // namespace

// Calls the bindings first and then the listeners. Bindings take the given value as JSON when they
// carry no argument of their own; listeners get the typed pointer untouched.
void Event::InvokeWith(const Value& given, const void* typed) {
    const Json value = JsonOf(given.kind, given.flag, given.whole, given.number, given.text);
    DropDeadListeners();
    // Copies: a call may rebind this event, or destroy the object that holds it.
    std::vector<Binding> bs = bindings;
    // A listener added during this invoke is not in the copy, so it is first called by the next
    // one.
    std::vector<Listener> ls = listeners_;
    InvocationScope scope(this);
    // This loop works from the copy alone, so the remaining bindings still run if one of them
    // destroys the event.
    for (const Binding& b : bs) {
        Object* target = b.target.get();
        // Skips a binding whose target is gone, or whose reference has not been resolved yet and
        // so has no operation.
        if (!target || !b.op) continue;
        Json arg = b.arg ? b.arg->value : Json();
        // An argument written in the binding wins; otherwise the event's value is used. If it does
        // not fit, the binding is skipped without a message: an operation wanting an int ignores
        // 0.5 but receives 2.0 as 2.
        if (arg.is_null() && b.op->arg != ArgKind::None) {
            if (!ArgFits(b.op->arg, value)) continue;
            arg = CoerceArg(b.op->arg, value);
        }
        // A throwing call is logged here so that the bindings and listeners after it still run.
        try {
            b.op->call(OwnerAddress(target), arg);
        } catch (const std::exception& e) {
            Debug::LogError("A bound call failed: " + b.text + ": " + e.what());
        } catch (...) {
            Debug::LogError("A bound call failed: " + b.text + ": an exception that is not a std::exception");
        }
    }
    for (const Listener& l : ls) {
        // Read afresh on every turn, because any listener may have destroyed the event and the
        // destructor then blanks this record.
        const Event* self = scope.inv.event;
        if (!self) return;  // the event went with its holder
        // Removed by an earlier call of this same invoke, or its owner went: not called.
        if (!l.Alive()) continue;
        auto sameId = [&](const Listener& x) { return x.id == l.id; };
        if (std::none_of(self->listeners_.begin(), self->listeners_.end(), sameId)) continue;
        Guarded(l.owner ? l.owner->target : nullptr, "A listener", [&] { l.fn(typed); });
    }
}

// --- value types -----------------------------------------------------------------------------

namespace {

std::string JsonTypeName(const Json& v) { return v.type_name(); }

template <class T>
class ScalarType final : public ValueType {
public:
    // The name appears in error messages and does not decide the checks; those are chosen by T at
    // compile time. A value is written only after it has passed them, so a refused one leaves the
    // target as it was.
    explicit ScalarType(std::string n) : name_(std::move(n)) {}
    std::string Name() const override { return name_; }
    Json Get(const void* p) const override { return Json(*static_cast<const T*>(p)); }
    bool Set(void* p, const Json& v, LoadContext&, std::string& why) const override {
        T& out = *static_cast<T*>(p);
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) return Fail(why, v);
            out = v.get<bool>();
        } else if constexpr (std::is_same_v<T, int>) {
            if (!v.is_number()) return Fail(why, v);
            // Reading through a double lets 3.0 pass as 3, while 3.5 and 3000000000 are refused. A
            // double holds both int limits exactly, so the comparison is exact too.
            double d = v.get<double>();
            if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                return Fail(why, v);
            out = static_cast<int>(d);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) return Fail(why, v);
            double d = v.get<double>();
            if (!std::isfinite(d)) return Fail(why, v);
            // For a float, 1e39 stops here. For a double the test cannot fail, since a finite
            // double is never above its own maximum.
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
                why = v.dump() + " is beyond the float range";  // it would read as infinity
                return false;
            }
            out = static_cast<T>(d);
        } else {
            if (!v.is_string()) return Fail(why, v);
            out = v.get<std::string>();
        }
        return true;
    }

private:
    // Returns false so that Set can report and leave in one statement. Numbers are shown by value
    // and other kinds by type, as in "expected int, got 3.5" or "expected int, got string".
    bool Fail(std::string& why, const Json& v) const {
        why = "expected " + name_ + ", got " + (v.is_number() ? v.dump() : JsonTypeName(v));
        return false;
    }
    std::string name_;
};

// Needs an array of exactly n finite numbers within the float range. A bad entry stops it after
// earlier ones were already stored in out, so callers read into a local array and copy it only on
// success.
bool ReadFloats(const Json& v, float* out, size_t n, std::string& why, const char* what) {
    if (!v.is_array() || v.size() != n) {
        why = std::string("expected ") + what;
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) {
            why = std::string("expected ") + what;
            return false;
        }
        if (std::fabs(v[i].get<double>()) > std::numeric_limits<float>::max()) {
            why = v[i].dump() + " is beyond the float range";
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

template <int N>
class VecType final : public ValueType {
public:
    using V = glm::vec<N, float, glm::defaultp>;
    std::string Name() const override { return "vector" + std::to_string(N); }
    Json Get(const void* p) const override {
        const V& v = *static_cast<const V*>(p);
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    bool Set(void* p, const Json& v, LoadContext&, std::string& why) const override {
        float f[N];
        std::string what = "an array of " + std::to_string(N) + " numbers";
        if (!ReadFloats(v, f, N, why, what.c_str())) return false;
        V& out = *static_cast<V*>(p);
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
};

class QuatValueType final : public ValueType {
public:
    std::string Name() const override { return "rotation"; }
    Json Get(const void* p) const override {
        // The angles are computed from the stored quaternion, so they may differ from the ones
        // last written while meaning the same rotation.
        Vector3 e = EulerAngles(*static_cast<const Quaternion*>(p));
        return Json::array({e.x, e.y, e.z});
    }
    bool Set(void* p, const Json& v, LoadContext&, std::string& why) const override {
        float f[3];
        if (!ReadFloats(v, f, 3, why, "Euler angles [x, y, z] in degrees")) return false;
        *static_cast<Quaternion*>(p) = Euler(f[0], f[1], f[2]);
        return true;
    }
};

class ColorValueType final : public ValueType {
public:
    std::string Name() const override { return "colour"; }
    Json Get(const void* p) const override {
        const Color& c = *static_cast<const Color*>(p);
        return Json::array({c.r, c.g, c.b, c.a});
    }
    bool Set(void* p, const Json& v, LoadContext&, std::string& why) const override {
        Color& c = *static_cast<Color*>(p);
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if (s.size() == 7 || s.size() == 9) {
                if (s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                    // Reads the two hex digits at i as 0 to 1. "#ff8000" gives red 1, green
                    // 128/255 or about 0.502, and blue 0. The digits were checked just before, so
                    // stoi does not throw.
                    auto h = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
                    c = Color(h(1), h(3), h(5), s.size() == 9 ? h(7) : 1.0f);
                    return true;
                }
            }
            why = "expected a colour [r, g, b, a] or \"#rrggbb\"";
            return false;
        }
        // The fourth number starts at 1, so an array of three gives an opaque colour. An array of
        // any other length but four fails in the second branch.
        float f[4] = {1, 1, 1, 1};
        if (v.is_array() && v.size() == 3) {
            if (!ReadFloats(v, f, 3, why, "a colour [r, g, b, a]")) return false;
        } else if (!ReadFloats(v, f, 4, why, "a colour [r, g, b, a]")) {
            return false;
        }
        c = Color(f[0], f[1], f[2], f[3]);
        return true;
    }
};

class ObjectRefValueType final : public ValueType {
public:
    std::string Name() const override { return "object reference"; }
    bool IsReference() const override { return true; }
    Object* Deref(const void* p) const override { return static_cast<const Ref<GameObject>*>(p)->get(); }
    Json Get(const void* p) const override {
        Object* o = Deref(p);
        return o ? Json(RefText(o)) : Json();
    }
    bool Set(void* p, const Json& v, LoadContext& ctx, std::string& why) const override {
        auto* ref = static_cast<Ref<GameObject>*>(p);
        if (v.is_null()) {
            ref->reset();
            return true;
        }
        if (!v.is_string() || !IsReferenceText(v.get_ref<const std::string&>())) {
            why = "expected an object reference \"@path\"";
            return false;
        }
        // Accepts a game object, or a component standing for the object it sits on. The lambda
        // keeps the field's address, so when it is queued the field must not move or be destroyed
        // before the fixup runs.
        auto assign = [ref](Object* target, std::string& w) {
            GameObject* g = dynamic_cast<GameObject*>(target);
            if (!g)
                if (auto* c = dynamic_cast<Component*>(target)) g = c->gameObject();
            if (!g) {
                w = "not an object";
                return false;
            }
            *ref = Ref<GameObject>(g);
            return true;
        };
        return Queue(ctx, v.get<std::string>(), assign, why);
    }
    // Shared by object, component and event references. With a resolver in the context the target
    // is looked up and assigned now, and a failure is returned. Without one the text and the
    // current place are stored; true then means queued, not found, and errors show only when the
    // fixup runs.
    static bool Queue(LoadContext& ctx, const std::string& text,
                      std::function<bool(Object*, std::string&)> assign, std::string& why) {
        if (ctx.resolve) {
            Object* target = ctx.resolve(text, why);
            if (!target) return false;
            return assign(target, why);
        }
        ctx.fixups.push_back(LoadContext::Fixup{text, ctx.where, std::move(assign)});
        return true;
    }
};

class ComponentRefValueType final : public ValueType {
public:
    // The ops hide the component's C++ type: this class sees only untyped field pointers and
    // Object, and leaves reading, choosing, casting and assigning to them.
    explicit ComponentRefValueType(ComponentRefOps ops) : ops_(std::move(ops)) {}
    std::string Name() const override { return "component reference"; }
    bool IsReference() const override { return true; }
    Object* Deref(const void* p) const override { return ops_.deref(p); }
    Json Get(const void* p) const override {
        Object* o = Deref(p);
        return o ? Json(RefText(o)) : Json();
    }
    bool Set(void* p, const Json& v, LoadContext& ctx, std::string& why) const override {
        if (v.is_null()) {
            ops_.assign(p, nullptr);
            return true;
        }
        if (!v.is_string() || !IsReferenceText(v.get_ref<const std::string&>())) {
            why = "expected a component reference \"@path:Component\"";
            return false;
        }
        // A pointer to the member is enough even for a queued fixup, because ComponentRefType
        // makes these through Keep and they are never freed during the run.
        const ComponentRefOps* ops = &ops_;
        auto assign = [p, ops](Object* target, std::string& w) {
            Object* c = nullptr;
            // A reference to a whole object lets pick choose the component on it; a reference to a
            // component must itself be of the wanted type. A null from either is refused.
            if (auto* g = dynamic_cast<GameObject*>(target))
                c = ops->pick(g);
            else
                c = ops->cast(target);
            if (!c) {
                w = "no component of the wanted type there";
                return false;
            }
            ops->assign(p, c);
            return true;
        };
        return ObjectRefValueType::Queue(ctx, v.get<std::string>(), assign, why);
    }

private:
    ComponentRefOps ops_;
};

class EnumValueType final : public ValueType {
public:
    // Only the width and sign of the enum are known here, not its C++ type, so values are copied
    // bytewise and handled as long long.
    EnumValueType(size_t size, bool isSigned, std::vector<std::pair<long long, std::string>> names)
        : size_(size), signed_(isSigned), names_(std::move(names)) {}
    std::string Name() const override { return "enumeration"; }
    // The sign matters when widening: the byte 0xFF reads as 255 in an unsigned field and as -1 in
    // a signed one. Sizes other than 1, 2 and 8 are treated as four bytes.
    long long Read(const void* p) const {
        if (!signed_) {
            switch (size_) {
                case 1: { uint8_t v; std::memcpy(&v, p, 1); return v; }
                case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
                case 8: { uint64_t v; std::memcpy(&v, p, 8); return static_cast<long long>(v); }
                default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
            }
        }
        switch (size_) {
            case 1: { int8_t v; std::memcpy(&v, p, 1); return v; }
            case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
            case 8: { int64_t v; std::memcpy(&v, p, 8); return v; }
            default: { int32_t v; std::memcpy(&v, p, 4); return v; }
        }
    }
    // The numbers the field holds as they are, from its width and sign (an 8-byte unsigned one
    // up to the largest long long).
    std::pair<long long, long long> Range() const {
        const size_t bytes = size_ == 1 || size_ == 2 || size_ == 8 ? size_ : 4;  // as Write stores it
        const int bits = static_cast<int>(bytes * 8);
        // Handled apart because shifting 1LL by 63 or 64 places would overflow. For one byte the
        // lines below give -128 to 127 when signed and 0 to 255 when not.
        if (bits == 64) return {signed_ ? std::numeric_limits<long long>::min() : 0, std::numeric_limits<long long>::max()};
        if (signed_) return {-(1LL << (bits - 1)), (1LL << (bits - 1)) - 1};
        return {0, (1LL << bits) - 1};
    }
    // Needs no sign: only the low bytes are stored, and they are the same either way. 255 goes
    // into one byte as 0xFF, and Read turns that back into 255 for an unsigned field.
    void Write(void* p, long long x) const {
        switch (size_) {
            case 1: { auto v = static_cast<int8_t>(x); std::memcpy(p, &v, 1); break; }
            case 2: { auto v = static_cast<int16_t>(x); std::memcpy(p, &v, 2); break; }
            case 8: { auto v = static_cast<int64_t>(x); std::memcpy(p, &v, 8); break; }
            default: { auto v = static_cast<int32_t>(x); std::memcpy(p, &v, 4); break; }
        }
    }
    Json Get(const void* p) const override {
        long long x = Read(p);
        // If two names share a number, the first one listed is returned. A number with no name is
        // written as the number itself.
        for (auto& [v, n] : names_)
            if (v == x) return Json(n);
        return Json(x);
    }
    bool Set(void* p, const Json& v, LoadContext&, std::string& why) const override {
        if (v.is_string()) {
            for (auto& [x, n] : names_)
                if (n == v.get<std::string>()) {
                    Write(p, x);
                    return true;
                }
            why = "unknown value " + v.dump();
            if (!names_.empty()) {
                why += " (one of";
                for (auto& nv : names_) why += " " + nv.second;
                why += ")";
            }
            return false;
        }
        // Only numbers written as integers are taken; 2.0 is a float in JSON and ends at the error
        // below.
        if (v.is_number_integer()) {
            // An unsigned number past the long long range would read as a negative one.
            auto [lo, hi] = Range();
            if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)) {
                why = v.dump() + " is beyond the range of this enumeration";
                return false;
            }
            long long x = v.get<long long>();
            if (x < lo || x > hi) {
                why = v.dump() + " is beyond the range of this enumeration";
                return false;
            }
            // With names given, a number must belong to one of them. An enum registered without
            // names accepts every number in its range.
            if (!names_.empty() && std::none_of(names_.begin(), names_.end(), [&](auto& nv) { return nv.first == x; })) {
                why = "no member " + std::to_string(x);
                return false;
            }
            Write(p, x);
            return true;
        }
        why = "expected a name or a number";
        return false;
    }

private:
    size_t size_;
    bool signed_;
    std::vector<std::pair<long long, std::string>> names_;
};

class ListValueType final : public ValueType {
public:
    // The container is reached only through these three functions, so one class serves any list
    // the caller can count, index and resize. The element type is not owned and must outlive this
    // one.
    ListValueType(const ValueType* element, std::function<size_t(const void*)> count,
                  std::function<void*(void*, size_t)> at, std::function<void(void*, size_t)> resize)
        : element_(element), count_(std::move(count)), at_(std::move(at)), resize_(std::move(resize)) {}
    std::string Name() const override { return "list of " + element_->Name(); }
    const ValueType* Element() const override { return element_; }
    size_t Count(const void* p) const override { return count_(p); }
    // An index past the end gives null, so callers can probe without asking for the count first.
    void* At(void* p, size_t i) const override { return i < count_(p) ? at_(p, i) : nullptr; }
    Json Get(const void* p) const override {
        Json a = Json::array();
        size_t n = count_(p);
        for (size_t i = 0; i < n; ++i) a.push_back(element_->Get(at_(const_cast<void*>(p), i)));
        return a;
    }
    bool Set(void* p, const Json& v, LoadContext& ctx, std::string& why) const override {
        if (!v.is_array()) {
            why = "expected an array";
            return false;
        }
        // Done once, before any element is set, because element types may queue fixups that hold
        // an element's address and a later resize could move it. If an element is refused, the new
        // size and the elements before it stay.
        resize_(p, v.size());
        std::string base = ctx.where;
        for (size_t i = 0; i < v.size(); ++i) {
            // Keeps the place up to date for nested values and queued fixups: at "points", the
            // third element is "points[2]". It is put back on both ways out, so the caller's place
            // is unchanged.
            ctx.where = base + "[" + std::to_string(i) + "]";
            if (!element_->Set(at_(p, i), v[i], ctx, why)) {
                // Each level puts its own part in front on the way out, so a nested failure reads
                // from outside in, such as "[2]: .speed: expected float, got string".
                why = "[" + std::to_string(i) + "]: " + why;
                ctx.where = base;
                return false;
            }
        }
        ctx.where = base;
        return true;
    }

private:
    const ValueType* element_;
    std::function<size_t(const void*)> count_;
    std::function<void*(void*, size_t)> at_;
    std::function<void(void*, size_t)> resize_;
};

bool SetFieldAt(const FieldInfo& f, void* owner, const Json& v, LoadContext& ctx, std::string& why) {
    // A property goes through its set function, which does not receive the load context, so it
    // cannot queue a fixup. A plain field is written in place through its address.
    if (f.IsProperty()) {
        if (!f.set) {
            why = "read-only";
            return false;
        }
        return f.set(owner, v, why);
    }
    return f.type->Set(f.address(owner), v, ctx, why);
}

Json GetFieldAt(const FieldInfo& f, const void* owner) {
    // A property that has no getter reads as null.
    if (f.IsProperty()) return f.get ? f.get(owner) : Json();
    return f.type->Get(f.address(const_cast<void*>(owner)));
}

class RecordValueType final : public ValueType {
public:
    explicit RecordValueType(const TypeSchema* s) : schema_(s) {}
    std::string Name() const override { return "record"; }
    const TypeSchema* Record() const override { return schema_; }
    Json Get(const void* p) const override {
        Json o = Json::object();
        for (const auto& f : schema_->fields) o[f.name] = GetFieldAt(f, p);
        return o;
    }
    bool Set(void* p, const Json& v, LoadContext& ctx, std::string& why) const override {
        if (!v.is_object()) {
            why = "expected an object";
            return false;
        }
        std::string base = ctx.where;
        // Only the fields named in the JSON are touched; the others keep their values. The first
        // unknown or refused field ends the loop, and those set before it stay set.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = schema_->FindField(it.key());
            if (!f) {
                why = "." + it.key() + ": unknown field";
                return false;
            }
            ctx.where = base + "." + it.key();
            if (!SetFieldAt(*f, p, it.value(), ctx, why)) {
                why = "." + it.key() + ": " + why;
                ctx.where = base;
                return false;
            }
        }
        ctx.where = base;
        return true;
    }

private:
    const TypeSchema* schema_;
};

// "@path:Comp.Op" or "@path:Comp.Op(ARG)" or "@path:GameObject.SetActive(true)".
bool ParseBinding(const std::string& text, std::string& ref, std::string& op, Json& arg, bool& hasArg,
                  std::string& why) {
    // "@Door:Mover.Open(2)" splits into the reference "@Door:Mover", the operation "Open" and the
    // number 2. Without brackets hasArg is false and arg is left untouched.
    std::string s = text;
    hasArg = false;
    std::string argText;
    // The argument runs from the first "(" to the closing ")" at the very end, so it may contain
    // brackets itself: "(a(b))" gives the text a(b).
    size_t open = s.find('(');
    if (open != std::string::npos) {
        if (s.back() != ')') {
            why = "binding \"" + text + "\": missing \")\"";
            return false;
        }
        argText = s.substr(open + 1, s.size() - open - 2);
        s = s.substr(0, open);
        hasArg = true;
    }
    size_t dot = s.rfind('.');
    size_t colon = s.rfind(':');
    // The last dot must come after the last colon. A dot inside the path, as in "@a.b:Comp", is
    // therefore not taken for the one before an operation.
    if (s.empty() || s[0] != '@' || dot == std::string::npos || colon == std::string::npos || dot < colon ||
        !IsReferenceText(s.substr(0, dot))) {
        why = "binding \"" + text + "\": expected \"@path:Component.Operation(ARG)\"";
        return false;
    }
    ref = s.substr(0, dot);
    op = s.substr(dot + 1);
    if (hasArg) {
        // Numbers, true/false and "quoted text" read as JSON; anything else is bare text.
        try {
            arg = Json::parse(argText);
            // These become plain text, since no operation takes them. A null kept as it is would
            // also look to InvokeWith like no argument at all.
            if (arg.is_object() || arg.is_array() || arg.is_null()) arg = Json(argText);
        } catch (const Json::exception&) {
            // Empty brackets end here too: "()" counts as an argument, the empty text, and an
            // operation that takes none refuses it.
            arg = Json(argText);
        }
    }
    return true;
}

class EventValueType final : public ValueType {
public:
    std::string Name() const override { return "binding list"; }
    bool IsEvent() const override { return true; }
    Json Get(const void* p) const override {
        Json a = Json::array();
        // Gives back the text as it was written, whether or not its target has been resolved.
        for (const auto& b : static_cast<const Event*>(p)->bindings) a.push_back(b.text);
        return a;
    }
    bool Set(void* p, const Json& v, LoadContext& ctx, std::string& why) const override {
        auto* ev = static_cast<Event*>(p);
        if (!v.is_array()) {
            why = "expected an array of \"@path:Component.Operation(ARG)\"";
            return false;
        }
        ev->bindings.clear();
        // Every slot is made up front and starts blank, so nothing of the old bindings is left and
        // fixups can find theirs by index. The list must not be reordered while they wait.
        ev->bindings.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) {
                why = "[" + std::to_string(i) + "]: expected a binding text";
                return false;
            }
            std::string text = v[i].get<std::string>();
            std::string ref, opName;
            Json arg;
            bool hasArg = false;
            if (!ParseBinding(text, ref, opName, arg, hasArg, why)) return false;
            // Stored before the reference is resolved, so Get can show the binding in the
            // meantime.
            ev->bindings[i].text = text;
            // Runs once the target is known, because only its schema can tell which operations
            // exist and which argument they take. The event is held by address and must still be
            // there when a queued fixup runs.
            auto assign = [ev, i, opName, arg, hasArg, text](Object* target, std::string& w) {
                const TypeSchema* schema = SchemaOf(target);
                const OpInfo* op = schema ? schema->FindOp(opName) : nullptr;
                if (!op) {
                    w = "binding \"" + text + "\": no operation \"" + opName + "\"";
                    return false;
                }
                if (hasArg && op->arg == ArgKind::None) {
                    w = "binding \"" + text + "\": " + opName + " takes no argument";
                    return false;
                }
                if (hasArg && !ArgFits(op->arg, arg)) {
                    w = "binding \"" + text + "\": wrong argument type for " + opName;
                    return false;
                }
                // The list may have been replaced by a shorter one between queueing and now.
                if (i >= ev->bindings.size()) return false;
                // Until this point target and op are empty, and InvokeWith passes over the entry.
                ev->bindings[i].target = Ref<Object>(target);
                ev->bindings[i].op = op;
                // Converted once here instead of at each call, and shared, so copying the bindings
                // in InvokeWith does not copy the value. A null pointer means the event's own
                // value is passed.
                ev->bindings[i].arg =
                    hasArg ? std::make_shared<const BindingArgument>(BindingArgument{CoerceArg(op->arg, arg)}) : nullptr;
                return true;
            };
            // The part after the colon names the component; "GameObject" names the object.
            if (!ObjectRefValueType::Queue(ctx, ref, assign, why)) return false;
        }
        return true;
    }
};

}  // namespace

// Each of these functions makes its one instance on first use and returns the same address ever
// after, so callers can store the pointer without owning it.
const ValueType* BoolType() { static ScalarType<bool> t("bool"); return &t; }
const ValueType* IntType() { static ScalarType<int> t("int"); return &t; }
const ValueType* FloatType() { static ScalarType<float> t("float"); return &t; }
// Goes by the name "float" in messages, as the scene text makes no difference between the two, but
// is checked and stored as a double.
const ValueType* DoubleType() { static ScalarType<double> t("float"); return &t; }
const ValueType* StringType() { static ScalarType<std::string> t("string"); return &t; }
const ValueType* Vec2Type() { static VecType<2> t; return &t; }
const ValueType* Vec3Type() { static VecType<3> t; return &t; }
const ValueType* Vec4Type() { static VecType<4> t; return &t; }
const ValueType* QuatType() { static QuatValueType t; return &t; }
const ValueType* ColorType() { static ColorValueType t; return &t; }
const ValueType* EventType() { static EventValueType t; return &t; }
const ValueType* ObjectRefType() { static ObjectRefValueType t; return &t; }

namespace {
// Value types made on demand live for the whole run.
template <class V, class... A>
const ValueType* Keep(A&&... a) {
    // The vector may move its pointers as it grows, but the types they point to stay put, so
    // addresses handed out earlier remain good.
    static std::vector<std::unique_ptr<ValueType>> kept;
    kept.push_back(std::make_unique<V>(std::forward<A>(a)...));
    return kept.back().get();
}
}  // namespace

// The type index is not used to look up an earlier result: every call makes another type. Callers
// that want one per C++ type must keep the pointer they get. The three functions below work the
// same way.
const ValueType* ComponentRefType(std::type_index, ComponentRefOps ops) {
    return Keep<ComponentRefValueType>(std::move(ops));
}
const ValueType* EnumType(std::type_index, size_t size, bool isSigned,
                          std::vector<std::pair<long long, std::string>> names) {
    return Keep<EnumValueType>(size, isSigned, std::move(names));
}
const ValueType* ListType(std::type_index, const ValueType* element, std::function<size_t(const void*)> count,
                          std::function<void*(void*, size_t)> at, std::function<void(void*, size_t)> resize) {
    return Keep<ListValueType>(element, std::move(count), std::move(at), std::move(resize));
}
const ValueType* RecordType(std::type_index, const TypeSchema* schema) { return Keep<RecordValueType>(schema); }

// --- the registry ----------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

TypeRegistry::TypeRegistry() {
    // Game objects have a schema of their own beside the component maps, and SchemaOf returns it
    // directly. Properties given a null setter can be read but not set.
    gameObject_.name = "GameObject";
    Schema<GameObject> s(gameObject_);
    s.Property<std::string>("name", [](const GameObject& g) { return g.name; }, [](GameObject& g, std::string v) { g.name = std::move(v); })
     .Property<std::string>("tag", [](const GameObject& g) { return g.tag; }, [](GameObject& g, std::string v) { g.tag = std::move(v); })
     .Property<int>("layer", [](const GameObject& g) { return g.layer; }, [](GameObject& g, int v) { g.layer = v; })
     .Property<bool>("activeSelf", [](const GameObject& g) { return g.activeSelf(); }, [](GameObject& g, bool v) { g.SetActive(v); })
     .Property<bool>("activeInHierarchy", [](const GameObject& g) { return g.activeInHierarchy(); }, nullptr)
     .Op("SetActive", &GameObject::SetActive);
    // Passed as *this because Get() would re-enter the static object while it is still being
    // constructed.
    RegisterCoreTypes(*this);
    // Components' own TypeName() (engine/core) reads the names from here.
    SetComponentTypeNamer([](const Component& c) {
        const ComponentType* t = Get().Of(c);
        return t ? std::string_view(t->name) : std::string_view();
    });
}

void TypeRegistry::Add(std::unique_ptr<ComponentType> t) {
    // Taken before the unique_ptr is moved into the map, as t is empty afterwards.
    ComponentType* raw = t.get();
    auto it = byName_.find(raw->name);
    if (it != byName_.end()) {
        // Bindings made before hold pointers into the old entry's operations: it stays alive,
        // but its C++ type no longer answers to the name.
        ComponentType* old = it->second.get();
        auto bt = byType_.find(old->type);
        // Erased only if the C++ type still points at the old entry; another name may have been
        // registered for the same type since, and that link must stay.
        if (bt != byType_.end() && bt->second == old) byType_.erase(bt);
        // The old entry has to be moved out first, since the assignment below would otherwise
        // destroy it.
        retired_.push_back(std::move(it->second));
        it->second = std::move(t);
    } else {
        byName_.emplace(raw->name, std::move(t));
    }
    // The latest registration wins for a C++ type, while earlier names for it can still be found
    // by name.
    byType_[raw->type] = raw;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}
const ComponentType* TypeRegistry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}
// typeid looks at the object's real class, not the declared one, and the match is exact: a class
// derived from a registered one is not found unless it is registered itself.
const ComponentType* TypeRegistry::Of(const Component& c) const { return Find(std::type_index(typeid(c))); }
std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : byName_) out.push_back(n);
    return out;
}

// --- access by name --------------------------------------------------------------------------

const TypeSchema* SchemaOf(const Object* o) {
    if (!o) return nullptr;
    if (dynamic_cast<const GameObject*>(o)) return &TypeRegistry::Get().GameObjectSchema();
    if (auto* c = dynamic_cast<const Component*>(o)) {
        const ComponentType* t = TypeRegistry::Get().Of(*c);
        return t ? &t->schema : nullptr;
    }
    return nullptr;
}


bool SetField(Object* target, std::string_view field, const Json& value, std::string& why) {
    const TypeSchema* s = SchemaOf(target);
    const FieldInfo* f = s ? s->FindField(field) : nullptr;
    if (!f) {
        why = "no field \"" + std::string(field) + "\"";
        return false;
    }
    LoadContext ctx;
    // With a resolver set, a reference is looked up among what is loaded and assigned before
    // SetField returns, so no fixup is left waiting in this local context.
    ctx.resolve = [](std::string_view ref, std::string& w) { return FindReference(ref, PathScope::Loaded(), w); };
    return SetFieldAt(*f, OwnerAddress(target), value, ctx, why);
}

bool GetField(const Object* target, std::string_view field, Json& out, std::string& why) {
    const TypeSchema* s = SchemaOf(target);
    const FieldInfo* f = s ? s->FindField(field) : nullptr;
    if (!f) {
        why = "no field \"" + std::string(field) + "\"";
        return false;
    }
    // The const counterpart of OwnerAddress: the accessors need the address of the complete
    // object.
    out = GetFieldAt(*f, dynamic_cast<const void*>(target));
    return true;
}

bool CallOp(Object* target, std::string_view op, const Json& arg, Json& result, std::string& why) {
    const TypeSchema* s = SchemaOf(target);
    const OpInfo* o = s ? s->FindOp(op) : nullptr;
    if (!o) {
        why = "no operation \"" + std::string(op) + "\"";
        return false;
    }
    // Tested apart from ArgFits, which lets everything through for an operation without an
    // argument. A null stands for no argument, and an operation that needs one refuses it in the
    // next test.
    if (o->arg == ArgKind::None && !arg.is_null()) {
        why = std::string(op) + " takes no argument";
        return false;
    }
    if (o->arg != ArgKind::None && !ArgFits(o->arg, arg)) {
        why = std::string(op) + " wants " +
              (o->arg == ArgKind::Int ? "an int" : o->arg == ArgKind::Float ? "a float" : o->arg == ArgKind::Bool ? "a bool" : "a string");
        return false;
    }
    // An exception from the operation goes on to the caller, unlike in InvokeWith, where it is
    // logged. The result is written only when the call returns.
    result = o->call(OwnerAddress(target), CoerceArg(o->arg, arg));
    return true;
}

}  // namespace zk
