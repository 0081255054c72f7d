// The remote ad-id file as it is applied: absent, null, empty and numeric members, several
// entries, files without an Android list and text that is not JSON.
#include "ads/ads_provider.h"
#include "tests/ads/ads_test_util.h"

namespace zk::adstest {
namespace {

using Pref = Adds::AdPrefKey;

// The fixture builds the whole ad object, adds the provider under test and lets its scene start
// pass, so a test begins with a provider that has already applied the preference. Tests then feed
// text to ApplyFile and read the outcome from the AddIds statics, from the Adds component and from
// the recorded calls.
class AdsProviderTest : public AdsTest {
protected:
    AdsProviderTest() {
        Build();
        provider = root->AddComponent<AdsProvider>();
        world.Frames(1);  // its scene start: no link, so only the preference
        // Building and starting may already have recorded calls and log lines. Both are emptied so
        // that Reloads() counts from zero and HistoryContains sees only what the test itself
        // caused.
        calls.Clear();
        Debug::ClearHistory();
    }
    // The fake AppLovin manager records "max LoadAds" on every LoadAds call, so this is the number
    // of reloads since the calls were last cleared.
    int Reloads() const { return static_cast<int>(calls.Starting("max LoadAds").size()); }
    AdsProvider* provider = nullptr;
};

TEST_F(AdsProviderTest, WithoutALinkOnlyTheBuiltInPreferenceIsApplied) {
    AddIds::PrefKey = "admob";
    // The fixture's provider has already run its start, so a second one is needed to see the start
    // read the changed PrefKey.
    AdsProvider* second = root->AddComponent<AdsProvider>();
    world.Frames(1);
    EXPECT_EQ(second->AdIdsJson, "");
    EXPECT_EQ(adds->PrefKey, Pref::Admob);
    EXPECT_EQ(Reloads(), 0);
}

TEST_F(AdsProviderTest, AnEntrysValuesReachTheConfiguration) {
    // The iOS list carries a banner id of its own. The banner check below would see "ios" if the
    // provider read the wrong platform's list.
    provider->ApplyFile(R"({"iOS": [{"AdmobBannerId": "ios"}], "Android": [{
        "AdmobAOId": "ao", "AdmobBannerId": "banner", "AdmobInterstitialId": "int", "AdmobNativeBannerId": "native",
        "AdmobRVInt": "rvint", "AdmobRVId": "rv", "AdmobAppId": "app", "AppLovinInterstitialId": "maxint",
        "AppLovinRVId": "maxrv", "ad_provider": "AdMob", "ad_miss_count": "2", "Ads_Percentage": "50",
        "Disable_Inhouse_Ads": "YES", "Disable_Ads": "yes", "AdmobAOIdStatic": "aos", "AdmobInterstitialIdStatic": "ints"}]})");
    EXPECT_EQ(AddIds::AdmobAOId, "ao");
    EXPECT_EQ(AddIds::AdmobBannerId, "banner");
    EXPECT_EQ(AddIds::AdmobInterstitialId, "int");
    EXPECT_EQ(AddIds::AdmobNativeBannerId, "native");
    EXPECT_EQ(AddIds::AdmobRVInt, "rvint");
    EXPECT_EQ(AddIds::AdmobRVId, "rv");
    EXPECT_EQ(AddIds::AdmobAppId, "app");
    EXPECT_EQ(AddIds::AppLovinInterstitialId, "maxint");
    EXPECT_EQ(AddIds::AppLovinRVId, "maxrv");
    EXPECT_EQ(AddIds::AdmobAOIdStatic, "aos");
    EXPECT_EQ(AddIds::AdmobInterstitialIdStatic, "ints");
    EXPECT_EQ(AddIds::AdsMissCount, 2);
    // The file spells it "AdMob" while other tests write "admob"; both select the same preference.
    EXPECT_EQ(adds->PrefKey, Pref::Admob);
    EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P50);
    EXPECT_EQ(adds->DisableInhouse, Adds::InhouseStatus::Yes);
    // One reload for the one entry, not one for each id that changed.
    EXPECT_EQ(Reloads(), 1);
    EXPECT_TRUE(Debug::HistoryContains("2"));
}

TEST_F(AdsProviderTest, MembersWithoutAValueLeaveIdsAndAnEmptyStringReplacesThem) {
    AddIds::AdmobBannerId = "built-in banner";
    AddIds::AdmobRVId = "built-in rv";
    AddIds::AppLovinRVId = "built-in max rv";
    AddIds::AdmobAppId = "built-in app";
    // Both are set away from what the file should produce, so the checks for P100 and No prove
    // that missing members reset them rather than leave them.
    adds->Ads = Adds::AdsPercentage::P50;
    adds->DisableInhouse = Adds::InhouseStatus::Yes;
    // Four kinds of unusual value for an id: null, a number and an object keep the built-in id,
    // while an empty string is real text and replaces it.
    provider->ApplyFile(R"({"Android": [{"AdmobBannerId": null, "AdmobRVId": "", "AppLovinRVId": 12345,
                                         "AdmobAppId": {"id": "x"}}]})");
    EXPECT_EQ(AddIds::AdmobBannerId, "built-in banner");
    EXPECT_EQ(AddIds::AdmobRVId, "");
    EXPECT_EQ(AddIds::AppLovinRVId, "built-in max rv");
    EXPECT_EQ(AddIds::AdmobAppId, "built-in app");
    // No miss count: 0, so the first opportunity after installing is skipped.
    EXPECT_EQ(AddIds::AdsMissCount, 0);
    // No provider: the preference stays and says so; percentage and in-house still apply.
    EXPECT_EQ(adds->PrefKey, Pref::Max);
    EXPECT_TRUE(Debug::HistoryContains("NO AD PREF KEY FOUND"));
    EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P100);
    EXPECT_EQ(adds->DisableInhouse, Adds::InhouseStatus::No);
    EXPECT_EQ(Reloads(), 1);
}

TEST_F(AdsProviderTest, EveryEntryIsAppliedInTurnAndTheLastWins) {
    // Two of the four elements are not objects. They are passed over without ending the loop, so
    // the entry after them still applies and two reloads are counted.
    provider->ApplyFile(R"({"Android": [{"AdmobBannerId": "first", "ad_provider": "admob", "ad_miss_count": "3"},
                                        "not an entry", null,
                                        {"AdmobBannerId": "second", "ad_provider": "max", "Ads_Percentage": "50%"}]})");
    EXPECT_EQ(AddIds::AdmobBannerId, "second");
    EXPECT_EQ(adds->PrefKey, Pref::Max);
    // "50%" is not the accepted "50", so it counts as no valid percentage and gives P100.
    EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P100);
    // Entries are not merged: the first sets 3, but the second has no miss count and puts it back
    // to 0.
    EXPECT_EQ(AddIds::AdsMissCount, 0);
    EXPECT_EQ(Reloads(), 2);
}

TEST_F(AdsProviderTest, FilesWithoutAnAndroidListOrNotJsonChangeNothing) {
    AddIds::AdmobBannerId = "kept";
    AddIds::AdsMissCount = 1;
    adds->PrefKey = Pref::Admob;
    // The last file has the right shape, but its number is too large for a double, so the text is
    // rejected as a whole instead of giving a miss count of 0.
    const char* files[] = {"", "not json", R"({"Android": [)", R"({"iOS": [{"AdmobBannerId": "x"}]})",
                           R"({"Android": []})", R"({"Android": {"AdmobBannerId": "x"}})", R"([{"Android": []}])",
                           R"({"Android": [{"ad_miss_count": 1e100000}]})"};
    for (const char* f : files) {
        provider->ApplyFile(f);
        EXPECT_EQ(AddIds::AdmobBannerId, "kept") << f;
        EXPECT_EQ(AddIds::AdsMissCount, 1) << f;
        EXPECT_EQ(adds->PrefKey, Pref::Admob) << f;
        // An applied entry without a provider logs this message, so its absence shows that no
        // entry was reached at all.
        EXPECT_FALSE(Debug::HistoryContains("NO AD PREF KEY FOUND")) << f;
    }
    EXPECT_EQ(Reloads(), 0);
    // A NUL byte would cut the text short into a valid file of its own.
    static constexpr char kWithNul[] = "{\"Android\": [{\"AdmobBannerId\": \"x\"}]}\0garbage";
    // The explicit length keeps the embedded NUL and what follows it, while subtracting 1 drops
    // only the literal's own terminator. Building the string from the bare pointer would stop at
    // the NUL.
    provider->ApplyFile(std::string(kWithNul, sizeof(kWithNul) - 1));
    EXPECT_EQ(AddIds::AdmobBannerId, "kept");
}

TEST(AdsProviderMissCountTest, ADecimal32BitIntegerElseZero) {
    // Spaces around the number and a sign are allowed, but anything else left over gives 0. Out of
    // range also gives 0 and is not clamped: 2147483647 is kept, 2147483648 becomes 0.
    const std::pair<std::optional<std::string>, int32_t> cases[] = {
        {std::nullopt, 0}, {"", 0},      {"2", 2},          {" 7 ", 7},          {"-1", -1},         {"+4", 4},
        {"2.0", 0},        {"0x10", 0},  {"two", 0},        {"2147483647", 2147483647}, {"2147483648", 0},
        {"-2147483648", INT32_MIN},      {"1 2", 0},        {"3abc", 0},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(AdsProvider::MissCountOf(text), want) << text.value_or("(none)");
}

TEST_F(AdsProviderTest, NumbersAreTakenOnlyForTheMissCount) {
    provider->ApplyFile(R"({"Android": [{"ad_miss_count": 3, "Ads_Percentage": 50, "ad_provider": 1}]})");
    EXPECT_EQ(AddIds::AdsMissCount, 3);
    // As the text "50" this would be P50; as a number it is treated like a missing member.
    EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P100);
    EXPECT_TRUE(Debug::HistoryContains("NO AD PREF KEY FOUND"));
}

TEST_F(AdsProviderTest, ScriptsReachTheRecordOperations) {
    Json result;
    std::string why;
    ASSERT_TRUE(CallOp(provider, "parseIDs", Json(R"({"AdmobBannerId": "b", "ad_provider": null, "Disable_Ads": "no"})"),
                       result, why))
        << why;
    // The operation hands the record back as JSON text inside a string, so it has to be parsed
    // once more before its members can be read.
    auto record = Json::parse(result.get<std::string>());
    EXPECT_EQ(record["AdmobBannerId"], "b");
    EXPECT_TRUE(record["ad_provider"].is_null());
    EXPECT_EQ(record["Disable_Ads"], "no");
    EXPECT_TRUE(record["AdmobRVId"].is_null());
    // The text from parseIDs goes in unchanged, which shows that the two operations agree on the
    // record's format, nulls included. Assigning it reloads the ads once, just as an entry of a
    // file does.
    ASSERT_TRUE(CallOp(provider, "AssignIds", result, result, why)) << why;
    EXPECT_EQ(AddIds::AdmobBannerId, "b");
    EXPECT_EQ(Reloads(), 1);
    ASSERT_TRUE(GetField(provider, "KEY_ANDROID", result, why)) << why;
    EXPECT_EQ(result, "Android");
    ASSERT_TRUE(GetField(provider, "KEY_IOS", result, why)) << why;
    EXPECT_EQ(result, "iOS");
}

}  // namespace
}  // namespace zk::adstest
