// A move-only callable that keeps its capture inside itself up to `Capacity` bytes, so that a
// handler holding a couple of shared or weak pointers costs no heap allocation to register or
// to post. A bigger (or over-aligned, or throwing-move) capture still works: it goes to the heap.
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace zk {

template <class Sig, std::size_t Capacity = 64>
class InlineFunction;

namespace detail {
template <class T> struct IsStdFunctionType : std::false_type {};
template <class S> struct IsStdFunctionType<std::function<S>> : std::true_type {};
template <class T> struct IsInlineFunctionType : std::false_type {};
template <class S, std::size_t N> struct IsInlineFunctionType<InlineFunction<S, N>> : std::true_type {};
}  // namespace detail

template <class R, class... A, std::size_t Capacity>
class InlineFunction<R(A...), Capacity> {
public:
    // Whether a callable of type F is kept inside rather than on the heap.
    template <class F>
    static constexpr bool kStoredInline = sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
                                          std::is_nothrow_move_constructible_v<F>;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!detail::IsInlineFunctionType<D>::value && std::is_invocable_r_v<R, D&, A...>>>
    InlineFunction(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IsStdFunctionType<D>::value) {
            if (!f) return;  // an empty one stays empty
        }
        if constexpr (kStoredInline<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            D* p = new D(std::forward<F>(f));
            ::new (static_cast<void*>(buf_)) D*(p);
            ops_ = &kHeapOps<D>;
        }
    }

    InlineFunction(InlineFunction&& o) noexcept { TakeFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            TakeFrom(o);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!detail::IsInlineFunctionType<std::decay_t<F>>::value>>
    InlineFunction& operator=(F&& f) {
        InlineFunction tmp(std::forward<F>(f));
        return *this = std::move(tmp);
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    // Whether what it holds lives on the heap (false when empty).
    bool OnHeap() const noexcept { return ops_ && ops_->heap; }

    R operator()(A... a) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(const_cast<unsigned char*>(buf_), std::forward<A>(a)...);
    }

private:
    struct Ops {
        R (*call)(void*, A&&...);
        void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
        void (*destroy)(void*) noexcept;
        bool heap;
    };
    template <class D>
    static constexpr Ops kInlineOps{
        [](void* p, A&&... a) -> R { return std::invoke(*static_cast<D*>(p), std::forward<A>(a)...); },
        [](void* from, void* to) noexcept {
            D* f = static_cast<D*>(from);
            ::new (to) D(std::move(*f));
            f->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); },
        false};
    template <class D>
    static constexpr Ops kHeapOps{
        [](void* p, A&&... a) -> R { return std::invoke(**static_cast<D**>(p), std::forward<A>(a)...); },
        [](void* from, void* to) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* p) noexcept { delete *static_cast<D**>(p); },
        true};

    void TakeFrom(InlineFunction& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(o.buf_, buf_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }
    void Reset() noexcept {
        if (!ops_) return;
        const Ops* ops = ops_;
        ops_ = nullptr;
        ops->destroy(buf_);
    }

    alignas(std::max_align_t) unsigned char buf_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace zk
