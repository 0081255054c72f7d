/*
 * Collects closures posted from different threads and runs them on the thread that calls Drain.
 * Post appends under the channel's lock, Take empties the list in one swap, and Drain runs that
 * batch with no lock held, so an action may itself post.
 */
#include "engine/sdk/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace zk {

void MainThreadQueue::Channel::Post(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_) pending_.push_back(std::move(action));
}

std::vector<std::function<void()>> MainThreadQueue::Channel::Take() {
    std::vector<std::function<void()>> out;
    std::lock_guard<std::mutex> lock(mutex_);
    out.swap(pending_);
    return out;
}

void MainThreadQueue::Channel::Close() {
    std::vector<std::function<void()>> dropped;
    {
        // Closing and emptying under one lock leaves no gap in which a Post could add an action
        // that stays behind.
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
        dropped.swap(pending_);
    }
    // What they hold goes here, outside the lock.
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> actions = channel_->Take();
    for (auto& a : actions) {
        try {
            a();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("An ad network event failed: ") + e.what());
        } catch (...) {
            Debug::LogError("An ad network event failed");
        }
    }
    // Actions that threw are counted too.
    return actions.size();
}

}  // namespace zk
