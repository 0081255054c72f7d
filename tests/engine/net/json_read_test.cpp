// Reading outside JSON and the address rules: bad input gives nothing and a reason, never an
// exception; only https goes out, plain http only to this machine when a test asks.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/http.h"
#include "engine/net/json_read.h"

namespace zk {
namespace {

// The text is a std::string rather than a C string so that a row can carry NUL bytes, with its
// length given explicitly.
struct ParseCase {
    const char* name;
    std::string text;
    bool ok;
};

TEST(JsonReadTest, BadDocumentsGiveNothingAndAReason) {
    const ParseCase cases[] = {
        {"object", R"({"a": [1, 2, {"b": "c"}]})", true},
        {"nested 64 deep", std::string(63, '[') + std::string(63, ']'), true},
        {"empty text", "", false},
        {"cut short", R"({"a": [1, 2)", false},
        {"trailing garbage", R"({"a": 1} x)", false},
        {"html error page", "<html><body>404</body></html>", false},
        {"NUL inside", std::string("{\"a\": 1}\0{\"b\"", 14), false},
        {"NUL after a document", std::string("{}\0", 3), false},
        {"huge exponent", R"({"a": 1e100000})", false},
        {"nested 100000 deep", std::string(100000, '[') + std::string(100000, ']'), false},
        {"deep objects", [] {
             // Seventy objects are opened around the number 1 and each is closed again, so the
             // text is well formed and its depth alone can be the reason for refusing it.
             std::string s;
             for (int i = 0; i < 70; ++i) s += "{\"a\":";
             s += "1";
             s += std::string(70, '}');
             return s;
         }(), false},
    };
    for (const auto& c : cases) {
        // A fresh reason for each row: it must stay empty when the document parses and be filled
        // when it is refused, so both results are checked against the same flag.
        std::string why;
        auto doc = ParseJsonSafely(c.text, &why);
        EXPECT_EQ(doc.has_value(), c.ok) << c.name << ": " << why;
        EXPECT_EQ(why.empty(), c.ok) << c.name;
    }
}

TEST(JsonReadTest, MembersAreTypeCheckedBeforeUse) {
    auto doc = ParseJsonSafely(R"({"s": "text", "e": "", "n": 5, "z": null, "o": {}, "a": []})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(JsonStringMember(*doc, "s"), std::optional<std::string>("text"));
    // The optional keeps a present but empty string apart from a member that is absent or of
    // another type.
    EXPECT_EQ(JsonStringMember(*doc, "e"), std::optional<std::string>(""));
    for (const char* k : {"n", "z", "o", "a", "absent"}) EXPECT_FALSE(JsonStringMember(*doc, k)) << k;
    EXPECT_EQ(JsonMember(*doc, "absent"), nullptr);
    // A member holding null is found, as a pointer to a null value, while a missing one gives
    // nullptr. Code that uses the pointer has to tell the two apart.
    ASSERT_NE(JsonMember(*doc, "z"), nullptr);
    EXPECT_TRUE(JsonMember(*doc, "z")->is_null());
    // Not an object at all: every member is absent, no exception.
    for (const char* text : {"[1, 2]", "\"s\"", "3", "null"}) {
        auto other = ParseJsonSafely(text);
        // These texts are valid JSON, so the missing members below come from the lookup and not
        // from a failed parse.
        ASSERT_TRUE(other) << text;
        EXPECT_EQ(JsonMember(*other, "s"), nullptr) << text;
        EXPECT_FALSE(JsonStringMember(*other, "s")) << text;
    }
}

struct UrlCase {
    const char* url;
    bool loopbackHttp;
    bool fetched;
};

TEST(HttpRulesTest, OnlyHttpsGoesOutAndPlainHttpOnlyToThisMachineWhenAsked) {
    const UrlCase cases[] = {
        {"https://promo.example.com/apps.json", false, true},
        {"HTTPS://promo.example.com", false, true},
        {"https://127.0.0.1:8443/x", false, true},
        {"http://promo.example.com/apps.json", false, false},
        {"http://promo.example.com/apps.json", true, false},
        {"http://127.0.0.1:8080/x", false, false},
        {"http://127.0.0.1:8080/x", true, true},
        {"http://localhost/x", true, true},
        {"http://[::1]:80/x", true, true},
        {"http://127.0.0.1.evil.example/x", true, false},
        {"http://127.0.0.1@evil.example/x", true, false},
        {"ftp://promo.example.com/x", false, false},
        {"file:///etc/passwd", false, false},
        {"https:///nohost", false, false},
        {"https://promo.example.com/a b", false, false},
        {"https://promo.example.com/\r\nX: y", false, false},
        {"promo.example.com/apps.json", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // An empty reason means the address may be fetched. The rule is asked directly, so no
        // request is started.
        const std::string why = Http::RefusalOf(c.url, c.loopbackHttp);
        EXPECT_EQ(why.empty(), c.fetched) << c.url << (c.loopbackHttp ? " (loopback http allowed)" : "") << ": " << why;
    }
}

TEST(HttpRulesTest, ARefusedAddressFailsAtOnceWithoutAFrame) {
    World world;
    auto req = Http::Of().Get("http://promo.example.com/apps.json");
    // No frame runs between Get and this check, so the refusal has to be settled inside Get.
    EXPECT_TRUE(req->IsDone());
    EXPECT_FALSE(req->success);
    EXPECT_NE(req->error.find("only https"), std::string::npos) << req->error;
    EXPECT_EQ(Http::Of().InFlight(), 0u);
}

TEST(HttpRulesTest, OfflineEveryRequestFailsAtOnceWithoutLeavingTheMachine) {
    World world;
    Http::Of().settings.offline = true;
    // The address passes the https rule, which leaves the offline switch as the reason for the
    // failure.
    auto req = Http::Of().Get("https://promo.example.com/apps.json");
    EXPECT_TRUE(req->IsDone());
    EXPECT_FALSE(req->success);
    EXPECT_EQ(req->error, "offline");
    EXPECT_EQ(Http::Of().InFlight(), 0u);
}

TEST(HttpRulesTest, QueryValuesAreEncoded) {
    EXPECT_EQ(UrlEncode("com.vorlin.Game_2"), "com.vorlin.Game_2");
    EXPECT_EQ(UrlEncode("a&b=c#d e/%"), "a%26b%3Dc%23d%20e%2F%25");
    // One accented letter is two bytes in UTF-8, and each byte gets its own percent code.
    EXPECT_EQ(UrlEncode("\xc3\xa9"), "%C3%A9");
}

}  // namespace
}  // namespace zk
