// The base of everything the scene holds (objects and components), and Ref<T>: a handle to
// one that reads empty once it is destroyed, so nothing ever reaches a dead object.
#pragma once
#include <memory>
#include <type_traits>

namespace zk {

class Object;

// Shared by an object and every handle to it; the object clears it when it dies.
struct ObjectLife {
    Object* target = nullptr;
};

class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
    virtual ~Object() { life_->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

private:
    std::shared_ptr<ObjectLife> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->Life() : nullptr), ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() { life_.reset(); ptr_ = nullptr; }
    // True for a handle that was set and whose target has since died.
    bool IsDead() const { return life_ && !life_->target; }

private:
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.get() == b.get(); }
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) { return a.get() == nullptr; }

}  // namespace zk
