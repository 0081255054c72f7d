// Opening web pages: only http and https addresses reach the platform, query values are
// encoded, and an empty address does nothing.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/url_opener.h"

namespace zk {
namespace {

// One address and whether Url::IsWebAddress should accept it.
struct AddressCase {
    const char* url;
    bool web;
};
class WebAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddresses, OnlyHttpAndHttpsPagesPass) { EXPECT_EQ(Url::IsWebAddress(GetParam().url), GetParam().web) << GetParam().url; }
INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddresses,
    ::testing::Values(AddressCase{"https://play.google.com/store/apps/details?id=com.vorlin.Zelkora", true},
                      AddressCase{"http://example.com", true}, AddressCase{"HTTPS://EXAMPLE.COM/a", true},
                      AddressCase{"", false}, AddressCase{"https://", false}, AddressCase{"https:///path", false},
                      AddressCase{"javascript:alert(1)", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"market://details?id=x", false}, AddressCase{"https://a.com/x y", false},
                      AddressCase{"https://a.com/\n", false}, AddressCase{"https://a.com/\"onload", false},
                      AddressCase{"httpsx://a.com", false}, AddressCase{"https://a.com/\xc3\xa9", false}));

TEST(UrlOpenerTest, QueryValuesAreEncoded) {
    EXPECT_EQ(Url::EncodeQueryValue("com.vorlin.Zelkora"), "com.vorlin.Zelkora");
    // A raw & or # would end the value early, so they become %26 and %23; a space becomes %20, not
    // a plus sign.
    EXPECT_EQ(Url::EncodeQueryValue("Vorlin Games&x=1#"), "Vorlin%20Games%26x%3D1%23");
}

TEST(UrlOpenerTest, OnlyWebPagesReachTheOpener) {
    // The history is shared, so it is emptied first; otherwise a line logged by an earlier test
    // could satisfy the checks below.
    Debug::ClearHistory();
    auto rec = std::make_unique<RecordingUrlOpener>();
    // Ownership moves to Application on the next line; this plain pointer is for reading the
    // record and must not be used once another opener is installed.
    RecordingUrlOpener* r = rec.get();
    Application::UseUrlOpener(std::move(rec));
    EXPECT_TRUE(Application::OpenURL("https://example.com/p"));
    EXPECT_FALSE(Application::OpenURL(""));
    EXPECT_FALSE(Application::OpenURL("file:///tmp/x"));
    ASSERT_EQ(r->opened.size(), 1u);
    EXPECT_EQ(r->opened[0], "https://example.com/p");
    EXPECT_TRUE(Debug::HistoryContains("Refused to open an address that is not an http or https page"));
    // With no opener installed a good address is still logged, but the call returns false.
    Application::UseUrlOpener(nullptr);
    EXPECT_FALSE(Application::OpenURL("https://example.com/q"));
    EXPECT_TRUE(Debug::HistoryContains("Open URL: https://example.com/q"));
    Debug::ResetForTests();
}

TEST(UrlOpenerTest, StorePagesCarryTheEncodedId) {
    AppSettings s{"com.vorlin.Zelkora", "Vorlin Games", "", "https://play.google.com/"};
    EXPECT_EQ(s.StorePage("store/apps/details", s.packageId),
              "https://play.google.com/store/apps/details?id=com.vorlin.Zelkora");
    EXPECT_EQ(s.StorePage("store/apps/dev", s.developerId), "https://play.google.com/store/apps/dev?id=Vorlin%20Games");
    // No id gives no address at all, which OpenURL then refuses, rather than a store page with an
    // empty id.
    EXPECT_EQ(s.StorePage("store/apps/dev", ""), "");
}

}  // namespace
}  // namespace zk
