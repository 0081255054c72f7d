/*
 * Runs actions one at a time, in the order posted, on a worker thread while the caller waits for
 * its own to end; the browser build runs them in place. Start or the first Call creates the
 * worker, and the destructor lets it empty the list before joining it.
 */
#include "engine/sdk/sdk_thread.h"

#include <exception>

namespace zk {

#ifdef __EMSCRIPTEN__
SdkThread::SdkThread() = default;
SdkThread::~SdkThread() = default;
void SdkThread::Call(std::function<void()> action) { action(); }
void SdkThread::Start() {}
#else
SdkThread::SdkThread() { work_.reserve(8); }

SdkThread::~SdkThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SdkThread::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void SdkThread::Call(std::function<void()> action) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    work_.push_back(std::move(action));
    const unsigned long long mine = ++posted_;
    wake_.notify_one();
    // Actions run in posting order, so the count reaches `mine` once this one is done. An action
    // must not use Call on its own SdkThread: the worker would wait for itself.
    done_.wait(lock, [&] { return finished_ >= mine; });
}

void SdkThread::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || next_ < work_.size(); });
        if (next_ >= work_.size()) return;
        std::function<void()> action = std::move(work_[next_++]);
        if (next_ == work_.size()) {
            work_.clear();
            next_ = 0;
        }
        lock.unlock();
        try {
            action();
        } catch (...) {
            // An SDK callback never takes its thread down; the game logs its own failures.
        }
        // Frees what the action captured before its caller wakes.
        action = nullptr;
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}
#endif

}  // namespace zk
