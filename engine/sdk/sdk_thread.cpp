/*
 * Runs actions one at a time on a worker thread, started by the first Call, while each caller
 * waits for its own to finish. Call queues the action and takes a number; Run counts finished
 * actions and wakes the waiters. Under Emscripten the action simply runs inline.
 */
#include "engine/sdk/sdk_thread.h"

#include <exception>

namespace zk {

#ifdef __EMSCRIPTEN__
SdkThread::~SdkThread() = default;
void SdkThread::Call(std::function<void()> action) { action(); }
#else
SdkThread::~SdkThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SdkThread::Call(std::function<void()> action) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    work_.push_back(std::move(action));
    const unsigned long long mine = ++posted_;
    wake_.notify_one();
    // Actions run in the order queued, so once finished_ reaches 3 the third action is done.
    done_.wait(lock, [&] { return finished_ >= mine; });
}

void SdkThread::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !work_.empty(); });
        // Reached only on stop with the queue empty, so queued work runs before the thread ends.
        if (work_.empty()) return;
        std::function<void()> action = std::move(work_.front());
        work_.pop_front();
        lock.unlock();
        try {
            action();
        } catch (...) {
            // An SDK callback never takes its thread down; the game logs its own failures.
        }
        // Frees the captures outside the lock and before the caller resumes.
        action = nullptr;
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}
#endif

}  // namespace zk
