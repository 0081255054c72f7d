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

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

class MainThreadQueue final : public EngineSystem {
public:
    // The part an SDK thread holds on to: it may outlive the world, and posts after that are
    // dropped.
    class Channel {
    public:
        Channel() { pending_.reserve(kRoom); }
        void Post(std::function<void()> action);
        // Swaps what was posted into `into` (emptied first), which leaves its room here for
        // the next posts: the two lists trade places each frame and neither grows again.
        void TakeInto(std::vector<std::function<void()>>& into);
        void Close();

    private:
        std::mutex mutex_;
        std::vector<std::function<void()>> pending_;
        bool open_ = true;
    };

    // Actions one frame takes before its lists grow.
    static constexpr size_t kRoom = 64;

    MainThreadQueue() : channel_(std::make_shared<Channel>()) { running_.reserve(kRoom); }
    ~MainThreadQueue() override { channel_->Close(); }

    // Any thread.
    void Post(std::function<void()> action) { channel_->Post(std::move(action)); }
    std::shared_ptr<Channel> channel() const { return channel_; }
    // Main thread: runs what was posted before the call (what those actions post runs next
    // frame). An action that throws is logged and the rest still run. Returns how many ran.
    size_t Drain();

    void BeginFrame() override { Drain(); }

    static MainThreadQueue& Of() { return World::Current().GetSystem<MainThreadQueue>(); }

private:
    std::shared_ptr<Channel> channel_;
    std::vector<std::function<void()>> running_;  // the list a drain runs, kept for its room
};

// A callback for an SDK to call on any thread: it copies its arguments and runs `fn` on the
// main thread in the next frame. Made on the main thread.
template <class... A, class F>
std::function<void(A...)> OnMainThread(F fn) {
    std::shared_ptr<MainThreadQueue::Channel> ch = MainThreadQueue::Of().channel();
    auto shared = std::make_shared<F>(std::move(fn));
    return [ch, shared](A... args) {
        ch->Post([shared, tup = std::make_tuple(std::decay_t<A>(args)...)]() mutable { std::apply(*shared, tup); });
    };
}

// The same for a handler that needs none of the event's data: nothing of it is copied, and
// `fn` runs with no arguments.
template <class... A, class F>
std::function<void(A...)> OnMainThreadDropping(F fn) {
    std::shared_ptr<MainThreadQueue::Channel> ch = MainThreadQueue::Of().channel();
    auto shared = std::make_shared<F>(std::move(fn));
    return [ch, shared](A...) { ch->Post([shared] { (*shared)(); }); };
}

}  // namespace zk
