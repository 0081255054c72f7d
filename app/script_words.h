// The words of a script line, before any command reads them: split on spaces and tabs,
// "double quotes" group words (\" and \\ escape inside them), and # at the start of a word
// outside quotes ends the line. A bare word reads as a JSON value where it is one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zk {

struct ScriptWord {
    std::string text;
    bool quoted = false;  // written in quotes: always text, never a number or a keyword
    bool operator==(const ScriptWord&) const = default;
};

// False with `why` for a quote that is not closed; `out` gets the words of the line.
bool SplitScriptWords(std::string_view line, std::vector<ScriptWord>& out, std::string& why);

// What a word stands for as a value: a quoted word is text; a bare word is a number, true,
// false, null or an array ([1,2,3], written without spaces) when it reads as one, else its
// own text.
nlohmann::json ScriptWordValue(const ScriptWord& w);

}  // namespace zk
