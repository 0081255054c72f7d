// The hand-off from the ad networks' own threads to the game: any thread posts an action, the
// frame loop runs what was posted, in the order posted, at the start of the next frame on the
// main thread. Game code only ever sees SDK events through here.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/inline_function.h"
#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

class MainThreadQueue final : public EngineSystem {
public:
    // What is posted: a capture of a few pointers (a handler and the data of a small event)
    // stays inside it, so posting one needs no heap.
    using Action = InlineFunction<void()>;

    // The part an SDK thread holds on to: it may outlive the world, and posts after that are
    // dropped.
    class Channel {
    public:
        Channel() { pending_.reserve(kRoom); }
        void Post(Action action);
        // Swaps what was posted into `into` (emptied first), which leaves its room here for
        // the next posts: the two lists trade places each frame and neither grows again.
        void TakeInto(std::vector<Action>& into);
        void Close();

    private:
        std::mutex mutex_;
        std::vector<Action> pending_;
        bool open_ = true;
    };

    // Actions one frame takes before its lists grow.
    static constexpr size_t kRoom = 64;

    MainThreadQueue() : channel_(std::make_shared<Channel>()) { running_.reserve(kRoom); }
    ~MainThreadQueue() override { channel_->Close(); }

    // Any thread.
    void Post(Action action) { channel_->Post(std::move(action)); }
    std::shared_ptr<Channel> channel() const { return channel_; }
    // Main thread: runs what was posted before the call (what those actions post runs next
    // frame). An action that throws is logged and the rest still run. Returns how many ran.
    size_t Drain();

    void BeginFrame() override { Drain(); }

    static MainThreadQueue& Of() { return World::Current().GetSystem<MainThreadQueue>(); }

private:
    std::shared_ptr<Channel> channel_;
    std::vector<Action> running_;  // the list a drain runs, kept for its room
};

// A callback for an SDK to call on any thread: it copies its arguments and runs a copy of `fn`
// on the main thread in the next frame. Made on the main thread. What it returns is a plain
// copyable callable; `fn` must be copyable too (each event posts its own copy, so nothing is
// shared between threads but the channel).
template <class... A, class F>
auto OnMainThread(F fn) {
    std::shared_ptr<MainThreadQueue::Channel> ch = MainThreadQueue::Of().channel();
    return [ch = std::move(ch), fn = std::move(fn)](A... args) {
        ch->Post([fn, tup = std::make_tuple(std::decay_t<A>(args)...)]() mutable { std::apply(fn, tup); });
    };
}

// The same for a handler that needs none of the event's data: nothing of it is copied, and
// `fn` runs with no arguments.
template <class... A, class F>
auto OnMainThreadDropping(F fn) {
    std::shared_ptr<MainThreadQueue::Channel> ch = MainThreadQueue::Of().channel();
    return [ch = std::move(ch), fn = std::move(fn)](A...) { ch->Post([fn]() mutable { fn(); }); };
}

}  // namespace zk
