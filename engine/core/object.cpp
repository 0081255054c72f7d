/*
 * Clears a dying object out of the stack of guarded calls and builds the error for using an empty
 * Ref.
 */
#include "engine/core/object.h"

namespace zk::detail {

void ForgetCallee(const Object* gone) noexcept {
    // No early exit, as nested guarded calls can name the same object several times.
    for (CalleeFrame* f = gCallees; f; f = f->outer)
        if (f->who == gone) f->who = nullptr;
}

void ThrowEmptyRef(std::string_view typeName, bool wasSet) {
    // The class as game code names it, without its namespaces.
    if (typeName.find('<') == std::string_view::npos)
        if (size_t colon = typeName.rfind("::"); colon != std::string_view::npos) typeName.remove_prefix(colon + 2);
    throw EmptyRef("an empty Ref<" + std::string(typeName) + "> was used" +
                   (wasSet ? " (its target was destroyed)" : " (it was never set)"));
}

}  // namespace zk::detail
