// Reading JSON that came from outside (a download, a cached file): a document that is not JSON,
// nests too deep, holds a NUL byte or a number too large to keep gives nothing and a reason,
// never an exception; members are looked at only after their type is checked.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zk {

inline constexpr int kMaxJsonDepth = 64;

std::optional<nlohmann::json> ParseJsonSafely(std::string_view text, std::string* error = nullptr,
                                              int maxDepth = kMaxJsonDepth);

// The member `key` of an object; null when `value` is not an object or has no such member.
const nlohmann::json* JsonMember(const nlohmann::json& value, std::string_view key);
// The member's text when it is a string; nothing when it is absent, null or of another type.
std::optional<std::string> JsonStringMember(const nlohmann::json& value, std::string_view key);

}  // namespace zk
