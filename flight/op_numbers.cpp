/*
 * Turns an operation's text argument into floats. OpNumbers hands a string argument to
 * ParseNumbers, which rewrites it as a JSON array and checks what comes back. A refused string, or
 * an argument of another type, ends in one warning naming the component, its object and the
 * argument.
 */
#include "flight/op_numbers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/scene/describe.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_file.h"

namespace zk {

using Json = nlohmann::json;

namespace {

bool ParseNumbers(std::string_view text, float* out, int count) {
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '[' || c == ']'; };
    // The text is cut at separators and rejoined with commas, so "50, 80 15" becomes [50,80,15].
    // Brackets count as separators too and need not pair up.
    std::string list = "[";
    int tokens = 0;
    for (size_t i = 0; i < text.size();) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < text.size() && !separator(text[i])) ++i;
        if (tokens++ > 0) list += ',';
        list.append(text.substr(start, i - start));
    }
    list += ']';
    if (tokens != count) return false;
    std::string error;
    std::optional<Json> numbers = ParseJsonText(list, error);
    if (!numbers || !numbers->is_array() || numbers->size() != static_cast<size_t>(count)) return false;
    for (int k = 0; k < count; ++k) {
        const Json& n = (*numbers)[static_cast<size_t>(k)];
        // Words such as true or null are valid JSON but no numbers. Earlier entries are already in
        // `out` by then, so its contents count only when the result is true.
        if (!n.is_number()) return false;
        double v = n.get<double>();
        // 1e39 fits a double but not a float, so it is refused before the cast.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        out[k] = static_cast<float>(v);
    }
    return true;
}

}  // namespace

bool OpNumbers(const Component& c, const char* op, const Json& arg, float* out, int count, const char* wanted) {
    if (arg.is_string() && ParseNumbers(arg.get_ref<const std::string&>(), out, count)) return true;
    std::string who = c.gameObject() ? c.gameObject()->name : std::string("?");
    std::string got = arg.is_string() ? arg.get<std::string>() : arg.dump();
    Debug::LogWarning(std::string(c.TypeName()) + "." + op + " on \"" + who + "\" wants " + wanted + ", not \"" +
                      got + "\"");
    return false;
}

}  // namespace zk
