/*
 * Cuts a script line into words in one pass and, when a command asks for a value, reads a word as
 * JSON; the quoted flag set while splitting tells the second step to leave a word as text.
 */
#include "app/script_words.h"

#include "engine/scene/json_file.h"
#include "engine/scene/scene_file.h"

namespace zk {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

// Adds to out without clearing it; after a failure it still holds the words before the open quote.
bool SplitScriptWords(std::string_view line, std::vector<ScriptWord>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (Blank(c)) {
            ++i;
            continue;
        }
        if (c == '#') break;
        ScriptWord w;
        if (c == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size()) {
                    // The character after a backslash is kept as it is: \n gives n.
                    w.text += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    w.text += d;
                }
            }
            if (!closed) {
                why = "a quote is not closed";
                return false;
            }
        } else {
            while (i < line.size() && !Blank(line[i])) w.text += line[i++];
        }
        // A closing quote ends the word, so "a"b gives two.
        out.push_back(std::move(w));
    }
    return true;
}

nlohmann::json ScriptWordValue(const ScriptWord& w) {
    if (w.quoted) return nlohmann::json(w.text);
    std::string err;
    // Shallow: a word is a value, not a document.
    auto j = ParseJsonText(w.text, err, 16);
    // A bare {"a":1} parses but stays text.
    if (j && !j->is_object()) return *j;
    return nlohmann::json(w.text);
}

}  // namespace zk
