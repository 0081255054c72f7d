// Game code as the runtime calls it: every moment of a component, every code listener, task
// step, delayed call and tween callback goes through Guarded, so an exception it throws is
// logged once (who, the object's path, the moment, the message) and the frame goes on.
#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/core/object.h"

namespace zk {

class Object;

// Logs the exception in flight as thrown by `who` (a component, an object, or nullptr for
// code nothing owns) at `moment` ("Update", "a listener", ...). Never throws.
void ReportFailure(const Object* who, std::string_view moment, std::exception_ptr error) noexcept;

// A C++ type's name as a reader would write it, without its namespaces.
std::string ReadableTypeName(const std::type_info& type);

// Runs `fn` as game code of `who`; false when it threw (the exception is then reported and
// swallowed). `who` may be freed by the call (a scene loaded in its own Update): the report
// then leaves it out rather than read it.
template <class Fn>
bool Guarded(const Object* who, std::string_view moment, Fn&& fn) noexcept {
    detail::CalleeFrame frame{who, detail::gCallees};
    detail::gCallees = &frame;
    bool ok = true;
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        ok = false;
        ReportFailure(frame.who, moment, std::current_exception());
    }
    detail::gCallees = frame.outer;
    return ok;
}

}  // namespace zk
