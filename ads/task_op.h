// For the ad managers' Describe: an operation that starts one of the manager's tasks and gives
// the caller nothing back while the task runs on.
#pragma once
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/task.h"

namespace zk {

template <class C>
nlohmann::json StartedTask(C& c, Task t) {
    c.StartCoroutine(std::move(t));
    return nlohmann::json();
}

}  // namespace zk
