// What the network managers and the in-house placements do while the networks have loaded nothing, and
// what scene files and scripts can reach of the ad layer.
#include "tests/ads/ads_test_util.h"

namespace zk::adstest {
namespace {

using BT = Adds::BannerType;

// The real managers over networks that answer nothing, with recording placements.
class Managers : public AdsTest {
protected:
    // Puts every manager on one object, points the five in-house slots at placements that record
    // into `calls`, and runs one frame so the components start. `calls` is cleared last: whatever
    // start-up recorded is dropped, and the exact lists compared in the tests hold only what the
    // test itself caused. Preferences a test needs at start-up are set before this call.
    void BuildReal() {
        root = GameObject::Create("Ads");
        adds = root->AddComponent<Adds>();
        calling = root->AddComponent<AddsCalling>();
        realAdmob = root->AddComponent<AdmobAdsManager>();
        realMax = root->AddComponent<AppLovinAdsManager>();
        native = root->AddComponent<NativeAdsManager>();
        ih = root->AddComponent<IH_AdsManager>();
        ih->Big = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "Big"));
        ih->Native = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "Native"));
        ih->TopBanner = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "TopBanner"));
        ih->SmartBanner = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "SmartBanner"));
        ih->InHouseAd = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "InHouseAd"));
        world.Frames(1);
        calls.Clear();
    }
    AdmobAdsManager* realAdmob = nullptr;
    AppLovinAdsManager* realMax = nullptr;
};

TEST_F(Managers, TheSecondNetworkSwitchesTheFirstNetworksAppOpenAd) {
    BuildReal();
    realMax->AppOpenState(false);
    EXPECT_FALSE(realAdmob->CanShowAppOpen);
    realMax->AppOpenState(true);
    EXPECT_TRUE(realAdmob->CanShowAppOpen);
    Destroy(realAdmob);
    world.Frames(1);
    realMax->AppOpenState(false);  // no first network: nothing to switch
    EXPECT_FALSE(AdmobAdsManager::Instance);
}

TEST_F(Managers, WithNothingLoadedAnOpportunityEndsInTheInHouseAdAndTheGameRuns) {
    Prefs::SetInt("Show_Ads", 1);
    BuildReal();
    // The pause and the `BannerShowing` flag are both set to the opposite of what is expected at
    // the end, so neither check can pass on a value nobody touched.
    Time::timeScale = 0.0f;
    realAdmob->BannerShowing = true;
    calling->ShowAds();
    // The whole list is compared, so the order counts: the in-house ad goes up first, then both
    // in-house banner kinds come down. No frame runs in between, so all of this happens inside the
    // call.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"InHouseAd ShowAd", "TopBanner HideInhouseAd",
                                                     "SmartBanner HideInhouseAd"}));
    EXPECT_EQ(Time::timeScale, 1.0f) << "the first network's reload lets the game run";
    EXPECT_FALSE(realAdmob->BannerShowing);
    EXPECT_TRUE(realAdmob->CanShowAppOpen);
}

// The tenth of a second is bracketed: nothing may be recorded after 0.05 s, and the placement must
// have been asked by 0.15 s. With the time scale at 0, a wait counted in game seconds would never
// end and the second check would fail.
TEST_F(Managers, InRussiaTheBannerIsTheInHouseOneAfterATenthOfARealSecond) {
    Prefs::SetInt("IsRussia", 1);
    BuildReal();
    const std::pair<BT, std::vector<std::string>> cases[] = {{BT::TopBanner, {"TopBanner ShowAd"}},
                                                             {BT::SmartBanner, {"SmartBanner ShowAd"}}};
    for (const auto& [kind, want] : cases) {
        adds->Banner = kind;
        calls.Clear();
        // The previous round leaves this true, so without the reset the last check of the next
        // round would prove nothing.
        realAdmob->BannerShowing = false;
        Time::timeScale = 0.0f;  // a real-time wait
        calling->ShowBanner();
        world.Seconds(0.05);
        EXPECT_TRUE(calls.list.empty());
        world.Seconds(0.1);
        EXPECT_EQ(calls.list, want);
        EXPECT_TRUE(realAdmob->BannerShowing);
    }
}

TEST_F(Managers, InRussiaTheMediumRectangleIsTheInHouseOne) {
    Prefs::SetInt("IsRussia", 1);
    BuildReal();
    calling->ShowNativeAd();
    world.Seconds(0.15);
    EXPECT_EQ(calls.list, std::vector<std::string>{"Native ShowAd"});
}

// The hide does not depend on `CanShowAppOpen`, the show does: with the flag on, the Big placement
// gets a hide and then a show; with it off, the hide alone remains.
TEST_F(Managers, TheAppOpenAdIsTheInHouseBigWhileAppOpenAdsAreAllowed) {
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    BuildReal();
    calling->ShowAppOpenAd();
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Big HideInhouseAd", "Big ShowAd"}));
    calls.Clear();
    realAdmob->CanShowAppOpen = false;
    calling->ShowAppOpenAd();
    EXPECT_EQ(calls.list, std::vector<std::string>{"Big HideInhouseAd"});
}

TEST_F(Managers, APlacementHidesItsWindowAndAsksTheDispatcherWhetherInHouseAdsAreOff) {
    BuildReal();
    GameObject* window = GameObject::Create("Window");
    // A real controller instead of a recording one, because its effect on the window is what is
    // tested. The window starts active, so a `ShowAd` without an app must leave it as it was,
    // neither opening nor closing it.
    auto* placement = root->AddComponent<CrossPromoController>();
    placement->PromoWindow = Ref<GameObject>(window);
    placement->ShowAd();  // no promoted app yet: nothing to show
    EXPECT_TRUE(window->activeSelf());
    placement->HideInhouseAd();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(placement->Inhouse_Diabled());
    // The switch is thrown on the dispatcher, and the placement is asked again without a frame in
    // between, so its answer has to be looked up at the time of the question.
    adds->DisableInhouseAds("YES");
    EXPECT_TRUE(placement->Inhouse_Diabled());
}

// --- described for scenes and scripts ----------------------------------------------------------

TEST_F(Managers, EveryConfigurationValueButTheSdkKeyIsDescribed) {
    BuildReal();
    // The key must not be empty here, since searching for an empty string succeeds at position 0
    // and the check on each field below would fail.
    AddIds::ApplovinSdkKey = std::string(86, 'k');
    auto* ids = root->AddComponent<AddIds>();
    const TypeSchema* schema = SchemaOf(ids);
    ASSERT_NE(schema, nullptr);
    for (const char* name : {"PrefKey", "AdmobAOId", "AdmobAOIdStatic", "AdmobBannerId", "AdmobInterstitialId",
                             "AdmobInterstitialIdStatic", "AdmobNativeBannerId", "AdmobRVInt", "AdmobRVId",
                             "AdmobAppId", "AppLovinInterstitialId", "AppLovinRVId", "AppName", "Package", "Version",
                             "Bundle", "JsonLink", "AdsMissCount"})
        EXPECT_NE(schema->FindField(name), nullptr) << name;
    EXPECT_EQ(schema->FindField("ApplovinSdkKey"), nullptr);
    // Looking up the key's own name is not enough: each described field is read and its value
    // searched, so the key cannot get out under another name either.
    for (const FieldInfo& f : schema->fields) {
        Json v;
        std::string why;
        ASSERT_TRUE(GetField(ids, f.name, v, why)) << why;
        EXPECT_EQ(v.dump().find(AddIds::ApplovinSdkKey), std::string::npos) << f.name;
    }
    std::string why;
    ASSERT_TRUE(SetField(ids, "AdsMissCount", Json(0), why)) << why;
    EXPECT_EQ(AddIds::AdsMissCount, 0) << "a class-level value, whichever component sets it";
    EXPECT_EQ(AddIds::PrefKey, "Max");
    EXPECT_EQ(AddIds::AppName, "Zelkora");
    EXPECT_EQ(AddIds::Package, "com.vorlin.Zelkora");
    EXPECT_EQ(AddIds::Version, "2.7");
    EXPECT_EQ(AddIds::Bundle, 21);
    EXPECT_EQ(AddIds::JsonLink, "");
}

TEST_F(Managers, ThePolicyIsSetByNameAndTheDispatcherCalledByName) {
    BuildReal();
    std::string why;
    Json result;
    // Enumeration fields are set with the enumerator's name as a JSON string, including the
    // leading underscore in `_3GB`.
    ASSERT_TRUE(SetField(adds, "Banner", Json("SmartBanner"), why)) << why;
    ASSERT_TRUE(SetField(adds, "LowMemoryDevice", Json("_3GB"), why)) << why;
    ASSERT_TRUE(SetField(adds, "PrefKey", Json("Admob"), why)) << why;
    EXPECT_EQ(adds->Banner, BT::SmartBanner);
    EXPECT_EQ(adds->LowMemoryDevice, Adds::Memory::_3GB);
    EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Admob);
    // The field was set to Admob just above, so the change to Max shows that the operation ran and
    // that the name "AppLovin" selects Max.
    ASSERT_TRUE(CallOp(adds, "SetPreference", Json("AppLovin"), result, why)) << why;
    EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Max);
    SetMemory(3000);
    // `GetMemory` comes after both the class and the memory figure are set, and `HaveMemory` is
    // asked after it. A figure of 3000 against the `_3GB` class gives false.
    ASSERT_TRUE(CallOp(adds, "GetMemory", Json(), result, why)) << why;
    ASSERT_TRUE(CallOp(adds, "HaveMemory", Json(), result, why)) << why;
    EXPECT_EQ(result, Json(false));
    ASSERT_TRUE(CallOp(calling, "CanShowAd", Json(), result, why)) << why;
    EXPECT_EQ(result, Json(false));
    // For these operations only the call by name is checked, not the result or the effect; the
    // name in the message tells which one failed.
    for (const char* op : {"ShowAds", "ShowRewardedAds", "ShowInAppsAdds", "ShowBanner", "ShowNativeAd",
                           "ShowAppOpenAd", "ShowRating", "MoreGames", "RateAtAppstore", "RateHere", "InhouseDisabled",
                           "SetTime", "AppLovinAdmobAds", "AdmobAppLovinAds", "AdmobAds", "AppLovinAds",
                           "AppLovinAdmobRewardedAds", "AdmobAppLovinRewardedAds", "AppLovinRewardedAds",
                           "AdmobRewardedAds"})
        EXPECT_TRUE(CallOp(calling, op, Json(), result, why)) << op << ": " << why;
}

}  // namespace
}  // namespace zk::adstest
