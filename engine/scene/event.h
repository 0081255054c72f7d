// Events: the bindings a scene file sets ("@Canvas:UI_manager.PauseGame") and the listeners
// code adds, run in that order when the event is invoked. A component declares one as a field
// (a button's onClick) and describes it like any other (engine/scene/describe.h); this header
// is all that a header holding one needs.
//
// A listener belongs to the object or component that added it (usually `this`): it is
// dropped when that owner is destroyed, and from the moment the end-of-frame destroy reaches
// the owner (before its OnDisable) it never runs, so a listener may capture `this` freely. Pass
// nullptr as the owner only for a listener that reaches nothing in the scene. A listener that
// throws is logged, with its owner, and the others still run.
//
//   playButton->onClick.AddListener(this, [this] { StartLevel(); });
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

// The argument a binding was written with, as its operation takes it (a JSON value, which only
// describe.h knows).
struct BindingArgument;

// Persistent bindings set in a scene file, plus listeners added by code.
class Event {
public:
    using ListenerId = uint64_t;
    struct Binding {
        Ref<Object> target;
        const OpInfo* op = nullptr;
        // Null: the op takes no argument, or takes the event's value. Never changed once set,
        // so copies of the event share it.
        std::shared_ptr<const BindingArgument> arg;
        std::string text;  // as written in the file
    };
    std::vector<Binding> bindings;

    Event() = default;
    Event(const Event&) = default;
    Event(Event&&) = default;
    Event& operator=(const Event&) = default;
    Event& operator=(Event&&) = default;
    ~Event();

    ListenerId AddListener(const Object* owner, std::function<void()> fn);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();  // code listeners only; the file's bindings stay
    // Replaces every listener added by code with this one.
    ListenerId SetListener(const Object* owner, std::function<void()> fn) {
        RemoveAllListeners();
        return AddListener(owner, std::move(fn));
    }
    // The listeners whose owners are alive.
    size_t ListenerCount() const;
    // The bindings in file order, then the listeners in the order added.
    void Invoke() { InvokeWith(Value{}, nullptr); }

protected:
    // What an invoke hands on to bindings written without an argument whose operation takes
    // one (a slider's value): nothing, or a bool, a whole number, a number or a text.
    struct Value {
        ArgKind kind = ArgKind::None;
        bool flag = false;
        long long whole = 0;
        double number = 0.0;
        std::string_view text;
    };
    template <class A>
    static Value ValueOf(const A& a) {
        Value v;
        if constexpr (std::is_same_v<A, bool>) {
            v.kind = ArgKind::Bool;
            v.flag = a;
        } else if constexpr (std::is_integral_v<A> && std::is_signed_v<A>) {
            v.kind = ArgKind::Int;
            v.whole = a;
        } else if constexpr (std::is_floating_point_v<A>) {
            v.kind = ArgKind::Float;
            v.number = static_cast<double>(a);
        } else {
            static_assert(std::is_convertible_v<const A&, std::string_view>,
                          "an event carries a bool, a signed whole number, a float or double, or a string");
            v.kind = ArgKind::String;
            v.text = a;
        }
        return v;
    }
    // `typed` points at the value for listeners of an EventOf<A> (null: none given).
    using Call = std::function<void(const void* typed)>;
    ListenerId AddTypedListener(const Object* owner, Call fn);
    void InvokeWith(const Value& value, const void* typed);

private:
    struct Listener {
        ListenerId id;
        std::shared_ptr<ObjectLife> owner;  // null: owned by nobody, lives with the event
        Call fn;
        bool Alive() const { return !owner || (owner->target && !owner->ending); }
    };
    void DropDeadListeners();
    std::vector<Listener> listeners_;
    ListenerId next_ = 1;
};

// A value-carrying event (a slider passes its value).
template <class A>
class EventOf : public Event {
public:
    using Event::AddListener;
    ListenerId AddListener(const Object* owner, std::function<void(A)> fn) {
        return AddTypedListener(owner, [fn = std::move(fn)](const void* typed) {
            fn(typed ? *static_cast<const A*>(typed) : A{});
        });
    }
    void Invoke(A value) { InvokeWith(ValueOf(value), &value); }
};

}  // namespace zk
