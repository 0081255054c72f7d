#include "engine/net/json_read.h"

namespace zk {

std::optional<nlohmann::json> ParseJsonSafely(std::string_view text, std::string* error, int maxDepth) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The parser would stop at a NUL byte and take what came before it for the whole text.
    if (text.find('\0') != std::string_view::npos) return fail("a NUL byte in the text");
    bool tooDeep = false;
    // Deep nesting parses fine but copying or printing it later overflows the stack.
    auto guard = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > maxDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), guard);
        if (tooDeep) return fail("nested deeper than " + std::to_string(maxDepth) + " levels");
        return j;
    } catch (const nlohmann::json::exception& e) {
        if (tooDeep) return fail("nested deeper than " + std::to_string(maxDepth) + " levels");
        return fail(std::string("not JSON: ") + e.what());
    } catch (const std::exception& e) {
        return fail(std::string("not JSON: ") + e.what());
    }
}

const nlohmann::json* JsonMember(const nlohmann::json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

std::optional<std::string> JsonStringMember(const nlohmann::json& value, std::string_view key) {
    const nlohmann::json* m = JsonMember(value, key);
    if (!m || !m->is_string()) return std::nullopt;
    return m->get<std::string>();
}

}  // namespace zk
