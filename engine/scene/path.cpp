/*
 * Resolves text expressions to live scene objects and to the values and operations inside them,
 * then reads, writes or calls what was reached. A reference is split into path and type, the
 * object is found, and then its component. A longer accessor starts the same way, after which a
 * walker advances one Place member by member, using the type descriptions to turn names and
 * indices into storage addresses, property calls or positions inside a JSON copy. Place keeps
 * these forms apart, and Read and Write test for them in a fixed order. Failures return null or
 * false with the reason in `why`.
 */
#include "engine/scene/path.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"

namespace zk {

using Json = nlohmann::json;

std::string RefText(const Object* target) {
    if (!target) return "";
    if (auto* g = dynamic_cast<const GameObject*>(target)) return "@" + PathOf(g);
    if (auto* c = dynamic_cast<const Component*>(target))
        return "@" + PathOf(c->gameObject()) + ":" + std::string(c->TypeName());
    return "";
}

namespace {

// "@PATH[:Type]" split; false when it is not one.
bool SplitReference(std::string_view ref, std::string_view& path, std::string_view& type) {
    // At least one character must follow the "@", so a lone "@" is refused here and "@:Image" by
    // the empty path test below. "@A:" and "@A:B:C" also fail: a colon promises exactly one type
    // name. "@A" passes with an empty type, which callers take as the object itself.
    if (ref.size() < 2 || ref[0] != '@') return false;
    ref.remove_prefix(1);
    size_t colon = ref.find(':');
    path = ref.substr(0, colon);
    type = colon == std::string_view::npos ? std::string_view{} : ref.substr(colon + 1);
    if (path.empty()) return false;
    if (colon != std::string_view::npos && (type.empty() || type.find(':') != std::string_view::npos)) return false;
    return true;
}

Object* ComponentOf(GameObject* g, std::string_view type, std::string& why) {
    if (type.empty() || type == "GameObject") return g;
    // The registry is asked first so that a misspelt type and a known type missing from this
    // object give different messages.
    if (!TypeRegistry::Get().Find(type)) {
        why = "no component type \"" + std::string(type) + "\"";
        return nullptr;
    }
    Component* c = g->GetComponentByTypeName(type);
    if (!c) why = "\"" + PathOf(g) + "\" has no component " + std::string(type);
    return c;
}

}  // namespace

bool IsReferenceText(std::string_view ref) {
    std::string_view p, t;
    return SplitReference(ref, p, t);
}

bool IsRelativeReference(std::string_view ref) {
    // The three forms are the base itself, a path below it, and a component on it ("@.:Image").
    // Testing for the bare prefix "@." would also accept a name that merely begins with a dot,
    // such as "@.hidden".
    return ref == "@." || ref.rfind("@./", 0) == 0 || ref.rfind("@.:", 0) == 0;
}

Object* FindReference(std::string_view ref, const PathScope& scope, std::string& why) {
    std::string_view path, type;
    if (!SplitReference(ref, path, type)) {
        why = "\"" + std::string(ref) + "\" is not a reference \"@path\" or \"@path:Component\"";
        return nullptr;
    }
    GameObject* g = nullptr;
    if (path == "*") {
        if (type.empty() || type == "GameObject") {
            why = "\"*\" needs a component: *:Component";
            return nullptr;
        }
        if (!TypeRegistry::Get().Find(type)) {
            why = "no component type \"" + std::string(type) + "\"";
            return nullptr;
        }
        g = FindCarrier(type, scope);
        if (!g) {
            why = "no object carries " + std::string(type);
            return nullptr;
        }
    } else {
        g = FindObject(path, scope, &why);
        if (!g) return nullptr;
    }
    return ComponentOf(g, type, why);
}

// --- accessors -------------------------------------------------------------------------------

namespace {
// Null passes through as null, since dynamic_cast of a null pointer gives null; FindPlace relies
// on this when a reference is empty. A component yields the object carrying it, so ":Type" after a
// reference to one component can reach another on the same object.
GameObject* ObjectOf(Object* o) {
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}
}  // namespace

Object* Place::target() const {
    if (object_) return object_;
    // Only a reference held in plain storage is followed. A property of reference type gives
    // nullptr, as does any place with a position in sub_.
    if (sub_.empty() && !prop_ && type_ && type_->IsReference()) return type_->Deref(addr_);
    return nullptr;
}

bool Place::Read(Json& out, std::string& why) const {
    if (op_) {
        why = "an operation is not a value";
        return false;
    }
    if (object_) {
        out = Json(RefText(object_));
        return true;
    }
    Json whole;
    // A property without a getter reads as JSON null rather than failing.
    if (prop_) whole = prop_->get ? prop_->get(propOwner_) : Json();
    else if (type_ && addr_) whole = type_->Get(addr_);
    else {
        why = "nothing to read";
        return false;
    }
    if (sub_.empty()) {
        out = std::move(whole);
        return true;
    }
    // The check must come before the lookup: operator[] with a JSON pointer on a mutable document
    // can create missing entries as null, so a wrong position would look like a value.
    if (!whole.contains(sub_)) {
        why = "no value at " + sub_.to_string();
        return false;
    }
    out = whole[sub_];
    return true;
}

bool Place::Write(const Json& v, const PathScope& refs, std::string& why) {
    if (op_) {
        why = "an operation cannot be set";
        return false;
    }
    if (object_) {
        why = "\"" + RefText(object_) + "\" names no field";
        return false;
    }
    Json value = v;
    if (!sub_.empty()) {
        // A part of a value read whole: read it, change the part, write it whole.
        Json whole = prop_ ? (prop_->get ? prop_->get(propOwner_) : Json()) : type_->Get(addr_);
        if (!whole.contains(sub_)) {
            why = "no value at " + sub_.to_string();
            return false;
        }
        Json& part = whole[sub_];
        // Writing 5 to .x of [1, 2, 3] sends [5, 2, 3] on to the setter. A numeric part accepts
        // only a number, so text such as "5" is refused here, before the whole value is written
        // back.
        if (part.is_number() && !v.is_number()) {
            why = "expected a number";
            return false;
        }
        part = v;
        value = std::move(whole);
    }
    if (prop_) {
        if (!prop_->set) {
            why = "read-only";
            return false;
        }
        return prop_->set(propOwner_, value, why);
    }
    if (!type_ || !addr_) {
        why = "this cannot be set";
        return false;
    }
    // Only values in plain storage get a reference resolver; a property's setter above receives
    // just the JSON and `why`. The lambda holds `refs` by reference, which suits a context that
    // lives no longer than this call.
    LoadContext ctx;
    ctx.resolve = [&refs](std::string_view ref, std::string& w) { return FindReference(ref, refs, w); };
    return type_->Set(addr_, value, ctx, why);
}

bool Place::Call(const Json& arg, Json& result, std::string& why) const {
    if (!op_) {
        why = "not an operation";
        return false;
    }
    return CallOp(opOwner_, op_->name, arg, result, why);
}

// Declared in zk and not in an unnamed namespace, because Place's friend declaration names this
// class; moved there, it would lose access to Place's private members.
class PlaceWalker {
public:
    PlaceWalker(std::string_view expr, std::string& why) : expr_(expr), why_(why) {}

    static Place OnObject(Object* o) {
        Place p;
        p.object_ = o;
        return p;
    }

    // Walks ".a[1].b.x" from an object or component.
    bool Members(Place& p, std::string_view chain, bool opAllowed) {
        // Each step leaves i on the next "." or "[" or at the end. For ".a[1].b.x" it goes 0, 2,
        // 5, 7, 9. An operation is allowed only when its name ends the chain, as nothing can be
        // reached through one.
        size_t i = 0;
        while (i < chain.size()) {
            char c = chain[i];
            if (c == '.') {
                size_t j = i + 1;
                while (j < chain.size() && chain[j] != '.' && chain[j] != '[') ++j;
                std::string_view name = chain.substr(i + 1, j - i - 1);
                if (name.empty()) return Fail("an empty member name in \"" + std::string(expr_) + "\"");
                if (!Step(p, name, opAllowed && j >= chain.size())) return false;
                i = j;
            } else if (c == '[') {
                size_t j = chain.find(']', i);
                if (j == std::string_view::npos) return Fail("a \"[\" is not closed in \"" + std::string(expr_) + "\"");
                if (!Index(p, chain.substr(i + 1, j - i - 1))) return false;
                i = j + 1;
            } else {
                return Fail("cannot read \"" + std::string(chain) + "\" in \"" + std::string(expr_) + "\"");
            }
        }
        return true;
    }

private:
    bool Fail(std::string text) {
        why_ = std::move(text);
        return false;
    }

    bool Step(Place& p, std::string_view name, bool last) {
        if (p.op_) return Fail("an operation has no members");
        // A vector's parts, of a value read whole.
        if (!p.object_ && name.size() == 1 && std::string_view("xyzw").find(name[0]) != std::string_view::npos) {
            Json v;
            std::string ignored;
            // Reading first tells a vector from a record that has a field called "x": the record
            // does not read as an array of numbers, so it falls through to the field lookup. On a
            // vector, "y" becomes position "1" in sub_ while addr_ and type_ stay on the whole
            // vector, which lets Write replace it whole. "w" on three numbers gives 3 and is
            // refused.
            if (p.Read(v, ignored) && v.is_array() && !v.empty() && v[0].is_number()) {
                size_t k = std::string_view("xyzw").find(name[0]);
                if (k >= v.size()) return Fail("no member \"" + std::string(name) + "\"");
                p.sub_.push_back(std::to_string(k));
                return true;
            }
        }
        if (p.prop_ || !p.sub_.empty()) {
            // Inside a value read whole: only the JSON's own members.
            Json v;
            std::string ignored;
            if (!p.Read(v, ignored) || !v.is_object() || !v.contains(std::string(name)))
                return Fail("no member \"" + std::string(name) + "\"");
            p.sub_.push_back(std::string(name));
            return true;
        }
        const TypeSchema* schema = nullptr;
        void* owner = nullptr;
        if (p.object_) {
            schema = SchemaOf(p.object_);
            // The cast to void* gives the start of the most derived object, which can differ from
            // the Object pointer under multiple inheritance. Field addresses are worked out from
            // this pointer.
            owner = dynamic_cast<void*>(p.object_);
            if (!schema) return Fail("\"" + RefText(p.object_) + "\" is not described");
        } else if (p.type_ && p.type_->Record()) {
            schema = p.type_->Record();
            owner = p.addr_;
        } else if (p.type_ && p.type_->IsReference()) {
            Object* t = p.type_->Deref(p.addr_);
            if (!t) return Fail("the reference before \"." + std::string(name) + "\" is empty");
            // The walk restarts on the target with the same name. This recurses once at most,
            // since p is now an object and takes the first branch.
            p = OnObject(t);
            return Step(p, name, last);
        } else {
            return Fail("no member \"" + std::string(name) + "\"");
        }
        const FieldInfo* f = schema->FindField(name);
        const OpInfo* op = f ? nullptr : schema->FindOp(name);
        if (!f) {
            // A field wins over an operation of the same name. Operations are reached only on an
            // object or component, not on a record inside one, because the call needs an Object as
            // its owner.
            if (op && last && p.object_) {
                // The owner is saved before p is reset, which clears object_.
                Object* owner_ = p.object_;
                p = Place{};
                p.op_ = op;
                p.opOwner_ = owner_;
                return true;
            }
            if (last && wantOp_) return Fail("no operation \"" + std::string(name) + "\" on " + schema->name);
            if (op) return Fail("\"" + std::string(name) + "\" is an operation of " + schema->name + ", not a field");
            return Fail("no field \"" + std::string(name) + "\" on " + schema->name);
        }
        Place next;
        next.type_ = f->type;
        if (f->IsProperty()) {
            next.prop_ = f;
            next.propOwner_ = owner;
        } else {
            next.addr_ = f->address(owner);
        }
        p = std::move(next);
        return true;
    }

    bool Index(Place& p, std::string_view idx) {
        size_t n = 0;
        // At most nine digits are accepted, so n cannot overflow even a 32-bit size_t. An empty
        // index and "-1" fail here too.
        bool digits = !idx.empty() && idx.size() < 10;
        for (char c : idx) digits = digits && c >= '0' && c <= '9';
        if (!digits) return Fail("bad index [" + std::string(idx) + "]");
        for (char c : idx) n = n * 10 + static_cast<size_t>(c - '0');
        if (p.op_) return Fail("an operation has no entries");
        if (p.prop_ || !p.sub_.empty()) {
            Json v;
            std::string ignored;
            if (!p.Read(v, ignored) || !v.is_array() || n >= v.size())
                return Fail("index [" + std::string(idx) + "] is out of range");
            // The number is written out afresh instead of copying idx, so "[01]" becomes "1"; a
            // JSON pointer's array index may not have a leading zero.
            p.sub_.push_back(std::to_string(n));
            return true;
        }
        if (p.object_ || !p.type_ || !p.type_->Element())
            return Fail("[" + std::string(idx) + "] on something that is not a list");
        size_t count = p.type_->Count(p.addr_);
        if (n >= count)
            return Fail("index [" + std::string(idx) + "] is out of range (" + std::to_string(count) + " entries)");
        // The address must be taken while type_ is still the list's type; the next line replaces
        // it with the element's.
        p.addr_ = p.type_->At(p.addr_, n);
        p.type_ = p.type_->Element();
        return true;
    }

public:
    bool wantOp_ = false;

private:
    std::string_view expr_;
    std::string& why_;
};

bool FindPlace(std::string_view expr, const PathScope& scope, Place& out, std::string& why, PlaceFor purpose) {
    // PATH, then ":Type.members" parts; names and indices hold no colon.
    size_t colon = expr.find(':');
    std::string_view head = expr.substr(0, colon);
    if (head.empty()) {
        why = "a path is missing";
        return false;
    }
    // rest is empty both for "Car" and for "Car:", so later tests look at colon. "Car" skips the
    // loop and gives the object itself, while "Car:" enters it and fails for want of a component
    // name.
    std::string_view rest = colon == std::string_view::npos ? std::string_view{} : expr.substr(colon + 1);
    GameObject* g = nullptr;
    if (head == "*") {
        std::string_view type = rest.substr(0, rest.find_first_of(".[:"));
        if (colon == std::string_view::npos || type.empty() || type == "GameObject") {
            why = "\"*\" needs a component: *:Component";
            return false;
        }
        if (!TypeRegistry::Get().Find(type)) {
            why = "no component type \"" + std::string(type) + "\"";
            return false;
        }
        g = FindCarrier(type, scope);
        if (!g) {
            why = "no object carries " + std::string(type);
            return false;
        }
    } else {
        g = FindObject(head, scope, &why);
        if (!g) return false;
    }
    Place p = PlaceWalker::OnObject(g);
    PlaceWalker walk(expr, why);
    walk.wantOp_ = purpose == PlaceFor::Operation;
    // For "Car:CarFunctionality.FuelIndicator:Image.fillAmount", the first pass ends on the
    // FuelIndicator reference. The second takes the object it points at, finds Image there and
    // steps to fillAmount.
    while (colon != std::string_view::npos) {
        size_t next = rest.find(':');
        std::string_view seg = rest.substr(0, next);
        bool lastSeg = next == std::string_view::npos;
        GameObject* on = ObjectOf(p.target());
        if (!on) {
            why = "\"" + std::string(expr) + "\": the reference before \":" + std::string(seg) + "\" is empty";
            return false;
        }
        size_t cut = seg.find_first_of(".[");
        std::string_view type = seg.substr(0, cut);
        if (type.empty()) {
            why = "\"" + std::string(expr) + "\": a component name is missing after \":\"";
            return false;
        }
        Object* c = ComponentOf(on, type, why);
        if (!c) return false;
        p = PlaceWalker::OnObject(c);
        if (cut != std::string_view::npos &&
            !walk.Members(p, seg.substr(cut), purpose == PlaceFor::Operation && lastSeg))
            return false;
        if (lastSeg) break;
        rest = rest.substr(next + 1);
    }
    // out is assigned only on success, so a failed walk leaves the caller's Place as it was.
    out = std::move(p);
    return true;
}

}  // namespace zk
