// Timed tasks: C++20 coroutines that wait between steps for game seconds, real seconds,
// the next frame, another task, or an asynchronous operation (an HTTP request, a scene load).
//
//   Task Blink(Ref<GameObject> light) {
//       for (;;) { light->SetActive(!light->activeSelf()); co_await WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink(lamp));
//
// A task belongs to the component that started it and never outlives it. Tasks whose waits
// end in the same frame resume in the order they started. A task that throws ends there and
// is logged once with its owner; awaited by another, its exception is thrown again at that
// co_await, so a failure nobody catches ends every task above it.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "engine/core/time.h"

namespace zk {

using TaskId = uint64_t;

// The storage of task frames. A finished task's frame is kept, by size, for the next task of
// about that size started on the same thread, so that tasks started in play take no new
// memory once their kind has run before; each size keeps a few frames at most and hands the
// rest back. Sizes past the largest kept one go to the heap as usual.
namespace task_frames {
void* Allocate(std::size_t size);
void Free(void* frame, std::size_t size) noexcept;
// Frames kept now on this thread (tests).
std::size_t Kept() noexcept;
}  // namespace task_frames

// Something that finishes later; the frame loop polls it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

enum class WaitKind : uint8_t { NextFrame, GameTime, RealTime, Operation };

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Every member is trivially destructible, on purpose: a promise that owns a shared_ptr
    // or an exception_ptr makes g++ give each resume a heavier frame set-up, which tripled
    // the cost of a resume here. What needs owning lives elsewhere: the awaited operation in
    // its WaitFor (inside the suspended frame), a failure on the heap until it is taken.
    struct promise_type {
        promise_type* root = this;
        Handle leaf;  // the innermost task now waiting (set on the root)
        std::coroutine_handle<> continuation;
        // What the task waits for, written by the awaiter on the root and filed by the frame
        // loop when the step returns.
        double until = 0.0;                   // for GameTime / RealTime
        AsyncOperation* operation = nullptr;  // for Operation
        // What this task threw, taken once by whoever goes on from it: a parent awaiting it
        // gets it thrown again at its co_await, so a failure nobody catches ends every level
        // up to the root, whose error the frame loop reports once, with the task's owner.
        std::exception_ptr* error = nullptr;  // null with `failed` when memory ran out
        WaitKind wait = WaitKind::NextFrame;  // (the two small fields last: a smaller frame)
        bool failed = false;

        // The failure, handed over once (null when there was none).
        std::exception_ptr TakeError() noexcept {
            if (!error) return nullptr;
            std::exception_ptr e = std::move(*error);
            delete error;
            error = nullptr;
            return e;
        }

        static void* operator new(std::size_t size) { return task_frames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { task_frames::Free(frame, size); }

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    p.root->leaf = Handle::from_address(p.continuation.address());
                    return p.continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept {
            failed = true;
            delete error;
            error = new (std::nothrow) std::exception_ptr(std::current_exception());
        }
    };

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Free(h_);
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() { Free(h_); }
    // Frees a task's frame and a failure nobody took.
    static void Free(Handle h) noexcept {
        if (!h) return;
        delete h.promise().error;
        h.destroy();
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a task runs it as a step of this one; this one goes on when it finishes.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        promise_type& child = h_.promise();
        child.root = parent.promise().root;
        child.continuation = parent;
        child.root->leaf = h_;
        return h_;
    }
    // A failed task fails the one awaiting it: it does not go on as if it had succeeded.
    void await_resume() const {
        if (!h_ || !h_.promise().failed) return;
        if (std::exception_ptr e = h_.promise().TakeError()) std::rethrow_exception(e);
        throw std::bad_alloc();
    }

private:
    Handle h_;
};

// The waits. Each writes its condition on the outermost task, which the frame loop files
// when the step returns. Inline: a resume costs little more than the call into the frame.
// Built by constructors: `WaitForSeconds(2)` reads as the game code writes it, and the browser
// build's compiler (clang 14) cannot build an aggregate from parentheses.
struct WaitForSeconds {
    constexpr WaitForSeconds(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        Task::promise_type& root = *h.promise().root;
        root.wait = WaitKind::GameTime;
        root.until = Time::time + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    constexpr WaitForSecondsRealtime(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        Task::promise_type& root = *h.promise().root;
        root.wait = WaitKind::RealTime;
        root.until = Time::realtimeSinceStartup + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().root->wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
// A class with a constructor, not an aggregate: g++ 12 destroys an aggregate temporary that
// owns memory twice when it is built inside a co_await expression.
struct WaitFor {
    explicit WaitFor(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return !operation || operation->IsDone(); }
    void await_suspend(Task::Handle h) const noexcept {
        Task::promise_type& root = *h.promise().root;
        root.wait = WaitKind::Operation;
        root.operation = operation.get();  // kept alive by this awaiter while the task waits
    }
    void await_resume() const noexcept {}
};

}  // namespace zk
