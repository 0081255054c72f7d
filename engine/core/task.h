// Timed tasks: C++20 coroutines that wait between steps for game seconds, real seconds,
// the next frame, another task, or an asynchronous operation (an HTTP request, a scene load).
//
//   Task Blink(Ref<GameObject> light) {
//       for (;;) { light->SetActive(!light->activeSelf()); co_await WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink(lamp));
//
// A task belongs to the component that started it and never outlives it.
#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>

namespace zk {

using TaskId = uint64_t;

// Something that finishes later; the frame loop polls it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

enum class WaitKind : uint8_t { NextFrame, GameTime, RealTime, Operation };

struct TaskWait {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0.0;                         // for GameTime / RealTime
    std::shared_ptr<AsyncOperation> operation;  // for Operation
};

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        promise_type* root = this;
        Handle leaf;  // the innermost task now waiting (set on the root)
        std::coroutine_handle<> continuation;
        TaskWait wait;
        bool failed = false;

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
        void unhandled_exception() noexcept;
    };

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() {
        if (h_) h_.destroy();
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
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// The waits. Each writes its condition on the outermost task, which the frame loop checks.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// A class with a constructor, not an aggregate: g++ 12 destroys an aggregate temporary that
// owns memory twice when it is built inside a co_await expression.
struct WaitFor {
    explicit WaitFor(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return !operation || operation->IsDone(); }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace zk
