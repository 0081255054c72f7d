#include "engine/sdk/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace zk {

void MainThreadQueue::Channel::Post(Action action) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_) pending_.push_back(std::move(action));
}

void MainThreadQueue::Channel::TakeInto(std::vector<Action>& into) {
    into.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    into.swap(pending_);
}

void MainThreadQueue::Channel::Close() {
    std::vector<Action> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
        dropped.swap(pending_);
    }
    // What they hold goes here, outside the lock.
}

size_t MainThreadQueue::Drain() {
    // An action that drains again (a test stepping the world from a callback) finds the kept
    // list taken and runs with a list of its own.
    std::vector<Action> actions;
    actions.swap(running_);
    channel_->TakeInto(actions);
    for (auto& a : actions) {
        try {
            a();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("An ad network event failed: ") + e.what());
        } catch (...) {
            Debug::LogError("An ad network event failed");
        }
    }
    const size_t ran = actions.size();
    actions.clear();
    if (actions.capacity() >= running_.capacity()) running_.swap(actions);
    return ran;
}

}  // namespace zk
