// JSON documents as scene files, templates and scripts' values are read: comments allowed, and
// a broken document refused with a message instead of an exception.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zk {

// Reads a JSON document with comments; refuses deep nesting, huge numbers and bad text with a
// message instead of throwing. A number beyond any double is refused with where it stands (the
// object path and field, for scene files and templates) and its line.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string& error);
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error, int maxDepth = 256);

}  // namespace zk
