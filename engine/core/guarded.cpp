/*
 * Turns an exception caught from game code into one error line in the log that says who threw it,
 * where that object sits in the tree and at which moment. ReportFailure joins the moment with the
 * texts from Who and Message.
 */
#include "engine/core/guarded.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace zk {

namespace {

// A component's name for the log: its registered name, else its C++ name.
std::string TypeNameOf(const Component& c) {
    if (std::string_view n = c.TypeName(); !n.empty()) return std::string(n);
    return ReadableTypeName(typeid(c));
}

std::string PathText(const GameObject* g) {
    if (!g) return "";
    std::string p = g->name;
    for (const GameObject* o = g->parent(); o; o = o->parent()) p = o->name + "/" + p;
    return p;
}

// For a component the text is like ' of CarController on "Level/Car0"'; for null it is empty, so
// the line names just the moment.
std::string Who(const Object* who) {
    if (!who) return "";
    if (auto* c = dynamic_cast<const Component*>(who))
        return " of " + TypeNameOf(*c) + " on \"" + PathText(c->gameObject()) + "\"";
    if (auto* g = dynamic_cast<const GameObject*>(who)) return " of \"" + PathText(g) + "\"";
    return "";
}

std::string Message(std::exception_ptr error) {
    // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses sort it
    // by type.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string n = status == 0 && demangled ? demangled.get() : type.name();
    // Template names stay whole, since the last "::" may lie in an argument: "Box<zk::Car>" would
    // be cut to "Car>".
    if (n.find('<') == std::string::npos)
        if (size_t colon = n.rfind("::"); colon != std::string::npos) n.erase(0, colon + 2);
    return n;
}

void ReportFailure(const Object* who, std::string_view moment, std::exception_ptr error) noexcept {
    try {
        Debug::LogError(std::string(moment) + Who(who) + " failed: " + Message(error));
    } catch (...) {
        // Out of memory while reporting: the frame still goes on.
    }
}

}  // namespace zk
