#include "engine/core/task.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace zk {

void Task::promise_type::unhandled_exception() noexcept {
    // A task that throws ends there; the game goes on.
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A task stopped on an error: ") + e.what());
    } catch (...) {
        Debug::LogError("A task stopped on an unknown error");
    }
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().root->wait = TaskWait{WaitKind::GameTime, Time::time + static_cast<double>(seconds), nullptr};
}
void WaitForSecondsRealtime::await_suspend(Task::Handle h) const noexcept {
    h.promise().root->wait =
        TaskWait{WaitKind::RealTime, Time::realtimeSinceStartup + static_cast<double>(seconds), nullptr};
}
void NextFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().root->wait = TaskWait{WaitKind::NextFrame, 0.0, nullptr};
}
void WaitFor::await_suspend(Task::Handle h) const noexcept {
    h.promise().root->wait = TaskWait{WaitKind::Operation, 0.0, operation};
}

double SteadyClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zk
