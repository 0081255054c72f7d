// A script line into words, and a word into a value.
#include <gtest/gtest.h>

#include "app/script_words.h"

namespace zk {
namespace {

// Words are compared with their quoted flag, so a bare 200 and a quoted one count as different
// results.
struct Split {
    const char* line;
    std::vector<ScriptWord> words;
};

// The second member tells whether the word stood in quotes.
ScriptWord Bare(const char* t) { return ScriptWord{t, false}; }
ScriptWord Quoted(const char* t) { return ScriptWord{t, true}; }

TEST(ScriptWords, LinesSplitOnBlanksAndQuotesGroup) {
    // A carriage return counts as a blank, so lines with Windows endings leave no stray character
    // on their last word. An empty pair of quotes still yields a word, and a closing quote ends
    // its word even with no blank after it: "a""b" gives two.
    const Split cases[] = {
        {"", {}},
        {"   \t \r", {}},
        {"frames 30", {Bare("frames"), Bare("30")}},
        {"  set\tA:Transform.position   [1,2,3]\r", {Bare("set"), Bare("A:Transform.position"), Bare("[1,2,3]")}},
        {"pref string Name \"Player One\"", {Bare("pref"), Bare("string"), Bare("Name"), Quoted("Player One")}},
        {"expect log \"said \\\"hi\\\" \\\\ twice\"", {Bare("expect"), Bare("log"), Quoted("said \"hi\" \\ twice")}},
        {"\"\" x", {Quoted(""), Bare("x")}},
        {"\"a\"\"b\"", {Quoted("a"), Quoted("b")}},
        {"# a comment", {}},
        {"frames 3 # and the rest", {Bare("frames"), Bare("3")}},
        {"expect log \"# not a comment\"", {Bare("expect"), Bare("log"), Quoted("# not a comment")}},
        {"tag#1 x", {Bare("tag#1"), Bare("x")}},  // # starts a comment only at a word's start
        {"a\"b c\"", {Bare("a\"b"), Bare("c\"")}},  // a quote groups only at a word's start
        {"path\\x", {Bare("path\\x")}},            // backslashes are plain outside quotes
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptWord> out;
        std::string why;
        ASSERT_TRUE(SplitScriptWords(c.line, out, why)) << why;
        EXPECT_EQ(out, c.words);
    }
}

TEST(ScriptWords, AnOpenQuoteIsAnError) {
    // The last line ends in a backslash and a quote, which inside quotes stand for a literal
    // quote, so the word is still open when the line ends.
    for (const char* line : {"expect Ground:GameObject.name == \"Ground", "\"", "log \"ends in a backslash\\\""}) {
        SCOPED_TRACE(line);
        std::vector<ScriptWord> out;
        std::string why;
        EXPECT_FALSE(SplitScriptWords(line, out, why));
        EXPECT_EQ(why, "a quote is not closed");
    }
}

TEST(ScriptWords, BareWordsReadAsValuesQuotedOnesAsText) {
    struct Case {
        ScriptWord word;
        nlohmann::json value;
    };
    // A bare word is taken as JSON when it reads as a number, true, null or an array, and
    // otherwise stays text: [1, is broken JSON, so it comes back as the same three characters.
    // Quotes switch this reading off, which is how a script writes the text 200.
    const Case cases[] = {
        {Bare("200"), 200},
        {Bare("-2147483648"), -2147483648LL},
        {Bare("0.5"), 0.5},
        {Bare("true"), true},
        {Bare("null"), nullptr},
        {Bare("[1,2,3]"), nlohmann::json::array({1, 2, 3})},
        {Bare("[1,"), "[1,"},
        {Bare("{\"a\":1}"), "{\"a\":1}"},  // an object is not a value a script writes
        {Bare("@Car:CarController"), "@Car:CarController"},
        {Bare("Player"), "Player"},
        {Quoted("200"), "200"},
        {Quoted("true"), "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.text);
        // JSON values of different types are unequal, so this also tells the number 200 from the
        // string.
        EXPECT_EQ(ScriptWordValue(c.word), c.value);
    }
}

}  // namespace
}  // namespace zk
