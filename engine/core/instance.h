// The single-instance slot behind each manager's `instance` / `Instance`: the first one made
// registers, later ones stay unregistered, and the slot reads empty once the registered one
// is destroyed, so a reloaded scene registers afresh.
//
//   class GameController : public Component {
//   public:
//       static inline InstanceSlot<GameController> instance;
//       void Awake() override { instance.Register(this); }
//   };
#pragma once
#include "engine/core/object.h"

namespace zk {

template <class T>
class InstanceSlot {
public:
    // True when `candidate` is now the registered one (it was first, or the slot was empty).
    bool Register(T* candidate) {
        if (!ref_) ref_ = Ref<T>(candidate);
        return ref_.get() == candidate;
    }
    // Empties the slot if `who` holds it (destruction empties it anyway).
    void Clear(const T* who) {
        if (ref_.get() == who) ref_.reset();
    }
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return static_cast<bool>(ref_); }
    operator T*() const { return ref_.get(); }
    bool operator==(std::nullptr_t) const { return !ref_; }

private:
    Ref<T> ref_;
};

}  // namespace zk
