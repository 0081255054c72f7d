// The base of everything the scene holds (objects and components), and Ref<T>: a handle to
// one that reads empty once it is destroyed, so nothing ever reaches a dead object.
//
// The rule: a pointer kept across frames is a Ref. Create, Find, AddComponent, GetComponent
// and Instantiate hand back raw pointers, good for the call they are made in (an object
// destroyed this frame stays until the frame ends); a field, a capture or a task argument
// that outlives the call holds a Ref, made from any of them in one step:
//
//   Ref<CarController> car = GameObject::Find("Car0")->GetComponent<CarController>();
//   Ref panel = GameObject::Create("Panel");                    // Ref<GameObject>
//   if (car) car->Brake();                                       // check, then use
//
// A Ref reads empty from the moment its target's destruction starts: for an object or a
// component destroyed at the end of a frame, once OnDestroy has been called on its subtree
// and before any destructor runs; for one deleted by its owner, before its destructor body.
// Using an empty Ref (`*ref`, `ref->`) throws EmptyRef with the type's name: inside game
// code the runtime logs it with the component and the moment and the frame goes on.
#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace zk {

class Object;

namespace detail {
// The guarded calls of game code on the stack, innermost first (see guarded.h): an object
// freed during its own call is forgotten here, so the error report never reads it.
struct CalleeFrame {
    const Object* who;
    CalleeFrame* outer;
};
inline CalleeFrame* gCallees = nullptr;
void ForgetCallee(const Object* gone) noexcept;
}  // namespace detail

// Shared by an object and every handle to it.
struct ObjectLife {
    Object* target = nullptr;  // cleared when the object's destruction starts
    // The end-of-frame destroy has begun on it (OnDisable and OnDestroy are under way or
    // done): its listeners no longer run, though Refs still reach it for its own clean-up.
    bool ending = false;
};

class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
    virtual ~Object() {
        life_->target = nullptr;
        if (detail::gCallees) detail::ForgetCallee(this);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

protected:
    // Called by whatever owns the object just before it deletes it, so that the derived
    // destructors already see every Ref to it empty.
    void MarkDead() {
        life_->ending = true;
        life_->target = nullptr;
    }

private:
    friend class GameObject;
    friend class World;
    std::shared_ptr<ObjectLife> life_;
};

// Thrown by `*ref` and `ref->` on an empty Ref.
class EmptyRef : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {
// The name of T as the compiler spells it, without needing T complete.
template <class T>
constexpr std::string_view SpelledTypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    size_t at = f.find("T = ");
    if (at == std::string_view::npos) return "?";
    f.remove_prefix(at + 4);
    return f.substr(0, f.find_first_of(";]"));
}
[[noreturn]] void ThrowEmptyRef(std::string_view typeName, bool wasSet);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->Life() : nullptr), ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->target ? ptr_ : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) [[unlikely]]
            detail::ThrowEmptyRef(detail::SpelledTypeName<T>(), life_ != nullptr);
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() { life_.reset(); ptr_ = nullptr; }
    // True for a handle that was set and whose target has since died.
    bool IsDead() const { return life_ && !life_->target; }

private:
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

template <class T> Ref(T*) -> Ref<T>;

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.get() == b.get(); }
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) { return a.get() == nullptr; }

}  // namespace zk
