// The thread an ad network calls back on. On the desktop each network has one, as the phone
// SDKs do; `Call` runs an action there and waits for it, so a simulated network stays
// repeatable from run to run. The browser build has no threads: there the action runs at once
// on the main loop, and still reaches game code only through the main-thread queue.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zk {

class SdkThread {
public:
    SdkThread();
    ~SdkThread();
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    void Call(std::function<void()> action);
    // Starts the thread now rather than at the first call (which then costs its frame nothing
    // extra); a no-op once it runs, and in the browser build.
    void Start();

private:
#ifndef __EMSCRIPTEN__
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    // A list rather than a deque, whose blocks come and go as calls pass through: every
    // call waits for its action, so the list empties after each and its room is reused.
    std::vector<std::function<void()>> work_;
    size_t next_ = 0;  // the first action of work_ not yet run
    unsigned long long posted_ = 0, finished_ = 0;
    bool stop_ = false;
    std::thread thread_;
#endif
};

}  // namespace zk
