/*
 * Gives real time as double seconds from the monotonic clock's own epoch.
 */
#include "engine/core/task.h"

#include <chrono>

namespace zk {

double SteadyClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zk
