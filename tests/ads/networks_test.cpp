// The two network managers over the scripted networks: what each handler does, the reload
// tasks under pause, the app-open rules against a settable clock, the device class and the
// ad sizes, the low-memory gate, and events arriving from the SDK's own thread.
#include <functional>
#include <thread>
#include <vector>
#include <type_traits>

#include "engine/input/input.h"
#include "tests/ads/ads_test_util.h"

namespace zk::adstest {
namespace {

using admob::AdFormat;
using DT = DeviceTypeChecker::ENUM_Device_Type;

// --- the device class ------------------------------------------------------------------------

struct DeviceCase {
    // Becomes the test's name suffix through the generator below, so each name must be unique and
    // hold only letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    int width, height;
    float dpi;
    DT type;
};
// Worked rows: 2048x1536 at 256 dpi is 8 by 6 inches, a 10 inch diagonal, so a tablet. 1560x1170
// at 300 dpi is 5.2 by 3.9 inches, exactly 6.5, and must still be a phone, which pins the edge of
// the size rule. 2400x1080 at 381 dpi has a 6.9 inch diagonal, above that edge, so only its shape
// can make it a phone: its sides divide to a whole 2, those of the tablets to 1.
const DeviceCase kDevices[] = {
    {"ten_inch_four_by_three_tablet", 2048, 1536, 256.0f, DT::Tablet},
    {"twelve_inch_sixteen_by_ten_tablet", 2560, 1600, 250.0f, DT::Tablet},
    {"six_point_nine_inch_twenty_by_nine_phone", 2400, 1080, 381.0f, DT::Phone},
    {"five_inch_phone", 1920, 1080, 440.0f, DT::Phone},
    {"six_point_five_inches_is_still_a_phone", 1560, 1170, 300.0f, DT::Phone},
    // A headless run or a device that reports no density; a side of 0: phones, no division.
    {"no_density", 2048, 1536, 0.0f, DT::Phone},
    {"negative_density", 2048, 1536, -96.0f, DT::Phone},
    {"no_width", 0, 1536, 256.0f, DT::Phone},
    {"no_height", 2048, 0, 256.0f, DT::Phone},
};

// Kept apart from the Networks fixture because the checker takes width, height and density as
// arguments and needs no scene or SDK.
class DeviceClass : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceClass, ByDiagonalAndWholeNumberAspectRatio) {
    const DeviceCase& c = GetParam();
    EXPECT_EQ(DeviceTypeChecker::GetDeviceType(c.width, c.height, c.dpi), c.type);
}

INSTANTIATE_TEST_SUITE_P(Screens, DeviceClass, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<DeviceCase>& i) { return std::string(i.param.name); });

TEST(DeviceClassDiagonal, IsInInchesAndZeroWithoutADensity) {
    // 2048 / 256 = 8 and 1536 / 256 = 6, and the diagonal of 8 by 6 is 10.
    EXPECT_FLOAT_EQ(DeviceTypeChecker::DeviceDiagonalSizeInInches(2048, 1536, 256.0f), 10.0f);
    // The sides are about 6.30 and 2.83 inches, which gives 6.908; the tolerance of 0.01 covers
    // the rounding to 6.9.
    EXPECT_NEAR(DeviceTypeChecker::DeviceDiagonalSizeInInches(2400, 1080, 381.0f), 6.9f, 0.01f);
    EXPECT_EQ(DeviceTypeChecker::DeviceDiagonalSizeInInches(2048, 1536, 0.0f), 0.0f);
}

// --- the managers ----------------------------------------------------------------------------

class Networks : public AdsTest {
protected:
    // Runs before a test body builds any manager, so the ids are in place when the first loads go
    // out. Every id is a different string, so a request for the wrong slot, or for the static id
    // in place of the normal one, shows up in the requested units.
    Networks() {
        AddIds::AdmobInterstitialId = "inter";
        AddIds::AdmobInterstitialIdStatic = "inter static";
        AddIds::AdmobAOId = "app open";
        AddIds::AdmobAOIdStatic = "app open static";
        AddIds::AdmobRVId = "rewarded";
        AddIds::AdmobRVInt = "rewarded interstitial";
        AddIds::AdmobBannerId = "banner";
        AddIds::AdmobNativeBannerId = "native";
        AddIds::AppLovinInterstitialId = "max inter";
        AddIds::AppLovinRVId = "max rewarded";
        // The lambda reads localNow at each call, so a test moves the clock just by assigning the
        // field. It captures the fixture itself and must not be called once the fixture is gone.
        AdsPlatform::Of().localClock = [this] { return localNow; };
    }

    // The ad object with the real managers; `memoryClass` and `banner` are set before the
    // managers start.
    void BuildReal(Adds::Memory memoryClass = Adds::Memory::None, Adds::BannerType banner = Adds::BannerType::TopBanner) {
        root = GameObject::Create("Ads");
        adds = root->AddComponent<Adds>();
        // The memory class and the banner kind go in before GetMemory and before the managers are
        // added, because the managers choose their ids and formats from them.
        adds->LowMemoryDevice = memoryClass;
        adds->Banner = banner;
        adds->GetMemory();
        calling = root->AddComponent<AddsCalling>();
        am = root->AddComponent<AdmobAdsManager>();
        mm = root->AddComponent<AppLovinAdsManager>();
        native = root->AddComponent<NativeAdsManager>();
        ih = root->AddComponent<IH_AdsManager>();
        // The placements are fakes that write "<name> <method>" into calls, for example "Big
        // ShowAd". Tests compare these strings, so the names given here are part of what they
        // expect.
        ih->Big = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "Big"));
        ih->Native = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "Native"));
        ih->TopBanner = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "TopBanner"));
        ih->SmartBanner = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "SmartBanner"));
        ih->InHouseAd = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "InHouseAd"));
        // One frame lets the components start and send their first loads. The recorded calls are
        // cleared after it, so a test sees only what it causes itself; the loads stay pending in
        // the scripted SDK.
        world.Frames(1);
        calls.Clear();
    }
    // Replaces the device information for the whole process and hands over ownership of it. Call
    // it before the banner is requested, since the sizes follow the screen.
    static void SetScreen(int w, int h, float dpi) {
        auto info = std::make_unique<FakeDeviceInfo>();
        info->screenWidth = w;
        info->screenHeight = h;
        info->dpi = dpi;
        Device::Use(std::move(info));
    }
    // Lists the unanswered loads in request order, so a comparison checks the order of the
    // requests as well as their number.
    std::vector<AdFormat> PendingFormats() const {
        std::vector<AdFormat> out;
        for (const auto& l : admobSdk->Pending()) out.push_back(l.format);
        return out;
    }
    // Answers a load and lets its event reach the manager.
    void Answer(AdFormat f, bool fill, const std::string& error = "No fill", bool noAd = false) {
        // Where two loads of one format wait, the older is answered first: a fill and then a
        // failure leave the first interstitial slot loaded and the second empty. A failed
        // assertion leaves only this helper and not the calling test.
        ASSERT_TRUE(admobSdk->Complete(f, fill, error, noAd)) << admob::AdFormatName(f);
        world.Frames(1);
    }
    // An SDK handler (which must be set) or a call that fires one.
    template <class E>
    void Fire(const E& event) {
        // An SDK handler converts to bool, so an unset one fails here with a clear message instead
        // of being called empty. A capturing lambda has no such conversion, and the check is
        // compiled out for it.
        if constexpr (std::is_constructible_v<bool, const E&>) {
            ASSERT_TRUE(static_cast<bool>(event));
        }
        event();
        // The managers handle SDK events on the next frame, so without this step the checks after
        // Fire would look at the old state.
        world.Frames(1);
    }
    // Answers every waiting load with a failure, so that later counts come only from what the test
    // does next. The loop ends because each pass takes one load off the list; the frame then
    // delivers the failures to the manager.
    void DrainPending() {
        while (!admobSdk->Pending().empty()) admobSdk->Complete(admobSdk->Pending().front().format, false);
        world.Frames(1);
    }
    static bool Logged(const std::string& text) { return Debug::HistoryContains(text); }

    // Local time in seconds. World time does not move it: world.Seconds leaves it at 1000, and
    // only a test that assigns it can make an app-open ad expire.
    double localNow = 1000.0;
    // Borrowed pointers: the components belong to root, and they dangle once root is destroyed
    // until BuildReal sets them again.
    AdmobAdsManager* am = nullptr;
    AppLovinAdsManager* mm = nullptr;
};

TEST_F(Networks, TheFirstNetworkStartsConfiguredAndLoadsEverySlotThenTheAppOpenAdTwoGameSecondsLater) {
    BuildReal();
    EXPECT_TRUE(admobSdk->pauseOnBackground);
    EXPECT_EQ(admobSdk->configuration.testDeviceIds, (std::vector<std::string>{"SIMULATOR"}));
    EXPECT_EQ(admobSdk->configuration.tagForChildDirectedTreatment, admob::TagForChildDirectedTreatment::Unspecified);
    EXPECT_EQ(admobSdk->initializeCalls, 1);
    // Two interstitial loads come first, one for each slot. Both ask for the same unit id, as the
    // next check shows.
    EXPECT_EQ(PendingFormats(), (std::vector<AdFormat>{AdFormat::Interstitial, AdFormat::Interstitial, AdFormat::Rewarded,
                                                       AdFormat::RewardedInterstitial}));
    EXPECT_EQ(admobSdk->RequestedUnits(AdFormat::Interstitial), (std::vector<std::string>{"inter", "inter"}));
    // Game seconds: a paused game holds the app-open load back.
    Time::timeScale = 0.0f;
    world.Seconds(5.0);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::AppOpen), 0u);
    Time::timeScale = 1.0f;
    // 1.9 and then 0.2 more game seconds bracket the two-second delay from both sides. The five
    // paused seconds before must not count towards it.
    world.Seconds(1.9);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::AppOpen), 0u);
    world.Seconds(0.2);
    ASSERT_EQ(admobSdk->PendingCount(AdFormat::AppOpen), 1u);
    EXPECT_EQ(admobSdk->Pending().back().orientation, admob::ScreenOrientation::Landscape);
    EXPECT_EQ(admobSdk->RequestedUnits(AdFormat::AppOpen), (std::vector<std::string>{"app open"}));
}

TEST_F(Networks, ALowMemoryDeviceLoadsStaticIdsNoRewardedFormatsAndNeverStartsTheSecondNetwork) {
    Adds::Memory needed = Adds::Memory::_2GB;
    // The reported memory has to be set before BuildReal, which reads it through GetMemory. A
    // reading of 2499 against the _2GB class must count as too little.
    SetMemory(2499);
    BuildReal(needed);
    ASSERT_FALSE(adds->HaveMemory());
    EXPECT_EQ(PendingFormats(), (std::vector<AdFormat>{AdFormat::Interstitial, AdFormat::Interstitial}));
    EXPECT_EQ(admobSdk->RequestedUnits(AdFormat::Interstitial), (std::vector<std::string>{"inter static", "inter static"}));
    // 3.5 seconds passes both the two-second app-open delay and the three-second start of the
    // second network, so the zero calls below mean it was held back and not merely that it was too
    // early.
    world.Seconds(3.5);
    EXPECT_EQ(admobSdk->RequestedUnits(AdFormat::AppOpen), (std::vector<std::string>{"app open static"}));
    EXPECT_EQ(maxSdk->initializeCalls, 0);
    EXPECT_FALSE(maxSdk->KeyIsSet());
    // A reload loads no rewarded format either, and the flags never turn on.
    DrainPending();
    am->LoadAds();
    world.Seconds(1.1);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::Rewarded), 0u);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::RewardedInterstitial), 0u);
    EXPECT_TRUE(maxSdk->Units().empty()) << "nothing of the second network is loaded";
    // Shows with nothing loaded must be harmless and must not turn a flag on.
    am->ShowRewardedAd();
    am->ShowRewardedInterstitial();
    EXPECT_FALSE(am->RewardedAdLoaded);
    EXPECT_FALSE(am->RewardedInterstitialAdLoaded);
    EXPECT_FALSE(mm->isInterstitialLoaded());
    EXPECT_FALSE(mm->isRewardedLoaded());
}

TEST_F(Networks, AnInterstitialLoadsShowsForbidsAppOpenAndItsCloseReloadsAndLetsThePausedGameRun) {
    BuildReal();
    am->ShowDebug = true;
    Answer(AdFormat::Interstitial, true);
    Answer(AdFormat::Interstitial, false, "Timeout");
    EXPECT_TRUE(am->isInterstitialLoaded());
    EXPECT_FALSE(am->isSecondInterstitialLoaded());
    EXPECT_TRUE(Logged("Interstitial ad loaded."));
    EXPECT_TRUE(Logged("Interstitial ad failed to load with error: Timeout"));
    // Fails the two rewarded loads left over from the start, so that the counts after the reload
    // are exact. Failed loads create no ad, so the last entry in ads is still the filled
    // interstitial.
    DrainPending();

    auto ad = admobSdk->ads.back();
    am->ShowInterstitial();
    EXPECT_EQ(ad->shows, 1);
    Fire(ad->OnAdFullScreenContentOpened);
    EXPECT_FALSE(am->CanShowAppOpen);
    Fire(ad->OnAdImpressionRecorded);
    Fire(ad->OnAdClicked);
    Fire([&] { ad->OnAdPaid(admob::AdValue{"USD", 1200}); });
    EXPECT_TRUE(Logged("Interstitial ad recorded an impression."));
    EXPECT_TRUE(Logged("Interstitial ad recorded a click."));
    EXPECT_TRUE(Logged("Interstitial ad received a paid event. (currency: USD, value: 1200"));

    ad->canShow = false;  // the SDK's own view of a shown ad
    Time::timeScale = 0.0f;
    Fire(ad->OnAdFullScreenContentClosed);
    EXPECT_TRUE(Logged("Interstitial ad closed."));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(am->LoadingTask);
    Time::timeScale = 0.0f;  // the reload waits real seconds
    world.Seconds(0.9);
    // The permission stays off from the opening until the reload runs, one second after the close.
    // This keeps an app-open ad from following straight on when the player comes back from the
    // interstitial.
    EXPECT_FALSE(am->CanShowAppOpen);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::Interstitial), 0u);
    world.Seconds(0.2);
    EXPECT_TRUE(am->CanShowAppOpen);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::Interstitial), 2u) << "both slots are reloaded";
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::Rewarded), 1u);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::RewardedInterstitial), 1u);
    // This load belongs to the reload: the start's own app-open load waits for two game seconds,
    // and the game was paused while most of the time here went by.
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::AppOpen), 1u);
    // Fewer than three seconds have passed, so the second network has not started by itself, and
    // this first load of each unit comes from the first network's reload.
    EXPECT_EQ(maxSdk->UnitState("max inter").loads, 1) << "the second network's loads too";
    EXPECT_EQ(maxSdk->UnitState("max rewarded").loads, 1);
    EXPECT_FALSE(am->LoadingTask);
}

// A full-screen ad takes the screen: a key held before it (the gas) is let go, as a phone lets
// go of a finger when a window takes the focus; a show that finds nothing loaded takes nothing.
TEST_F(Networks, EveryFullScreenAdLetsGoOfWhatWasHeld) {
    BuildReal();
    // 3.1 seconds is past the app-open request at two seconds and the start of the second
    // network's SDK at three, so both can be answered below.
    world.Seconds(3.1);
    Answer(AdFormat::Interstitial, true);
    // The second slot is left empty on purpose, and so is the second network's rewarded ad further
    // down. They are the two cases in which a show must leave the key alone.
    Answer(AdFormat::Interstitial, false);
    Answer(AdFormat::Rewarded, true);
    Answer(AdFormat::AppOpen, true);
    maxSdk->FireSdkInitialized();
    world.Frames(1);
    maxSdk->Complete(max::Format::Interstitial, true);
    world.Frames(1);
    struct Case {
        const char* name;
        std::function<void()> show;
        bool takesTheScreen;
    };
    const std::vector<Case> cases = {
        {"the second interstitial, not loaded", [&] { am->ShowSecondInterstitial(); }, false},
        {"the first network's interstitial", [&] { am->ShowInterstitial(); }, true},
        {"its rewarded ad", [&] { am->ShowRewardedAd(); }, true},
        {"its app-open ad", [&] { am->ShowAppOpenAd(); }, true},
        {"the second network's interstitial", [&] { mm->ShowInterstitial(); }, true},
        {"the second network's rewarded ad, not loaded", [&] { mm->ShowRewardedAd(); }, false},
    };
    // The cases share one set of managers and each loaded ad is shown once, so the list uses up
    // the loads prepared above; a new case needs its own load.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::SetKeyState(KeyCode::W, true);
        world.Frames(1);
        // Without this check a key that was never down would pass as one the ad let go of.
        ASSERT_TRUE(Input::GetKey(KeyCode::W));
        c.show();
        world.Frames(1);
        EXPECT_EQ(Input::GetKey(KeyCode::W), !c.takesTheScreen);
        // Let go here even where the ad already did it, so each case starts with a fresh press.
        Input::SetKeyState(KeyCode::W, false);
        world.Frames(1);
    }
}

TEST_F(Networks, AFailedShowReloadsToo) {
    BuildReal();
    Answer(AdFormat::Interstitial, true);
    auto ad = admobSdk->ads.back();
    // Switched off by hand because no opening event is fired here; otherwise the check at the end
    // would hold even if no reload ran.
    am->CanShowAppOpen = false;
    Fire([&] { ad->OnAdFullScreenContentFailed(admob::AdError{"Ad expired"}); });
    EXPECT_TRUE(am->LoadingTask);
    world.Seconds(1.1);
    EXPECT_TRUE(am->CanShowAppOpen);
}

TEST_F(Networks, TheLogLinesAreWrittenOnlyWithShowDebug) {
    BuildReal();
    am->ShowDebug = false;
    Answer(AdFormat::Interstitial, true);
    Answer(AdFormat::Rewarded, false, "No fill");
    // Nothing is loaded, so this takes the "not ready" branch. That text and "Interstitial ad
    // loaded." are asserted present in other tests with ShowDebug on; if the wording changes,
    // change it here too, or the absence proves nothing.
    am->ShowRewardedInterstitial();
    EXPECT_FALSE(Logged("Interstitial ad loaded."));
    EXPECT_FALSE(Logged("Rewarded ad failed to load with error: No fill"));
    EXPECT_FALSE(Logged("Rewarded Interstitial ad is not ready yet."));
}

TEST_F(Networks, TheRewardedFormatsKeepTheirFlagsAndTheirRewardsOnlyLog) {
    BuildReal();
    am->ShowDebug = true;
    Answer(AdFormat::Rewarded, true);
    // A load that brings no ad and an empty error text. The line expected below then ends after
    // "failed to load." without the "with error:" part.
    Answer(AdFormat::RewardedInterstitial, false, "", true);
    EXPECT_TRUE(am->RewardedAdLoaded);
    EXPECT_TRUE(Logged("Rewarded ad loaded."));
    EXPECT_FALSE(am->RewardedInterstitialAdLoaded);
    EXPECT_TRUE(Logged("Rewarded intersitial ad failed to load."));
    am->ShowRewardedInterstitial();
    EXPECT_TRUE(Logged("Rewarded Interstitial ad is not ready yet."));

    // The rewarded interstitial failed and the plain ones are unanswered, so the newest ad is the
    // rewarded one.
    auto rv = admobSdk->ads.back();
    am->ShowRewardedAd();
    ASSERT_EQ(rv->shows, 1);
    Fire(rv->OnAdFullScreenContentOpened);
    EXPECT_FALSE(am->RewardedAdLoaded);
    EXPECT_FALSE(am->CanShowAppOpen);
    Fire([&] { rv->onReward(admob::Reward{"coins", 5}); });
    EXPECT_TRUE(Logged("Rewarded ad granted a reward: 5"));
    Time::timeScale = 0.0f;  // shown from a frozen panel
    Fire(rv->OnAdFullScreenContentClosed);
    EXPECT_EQ(Time::timeScale, 1.0f);

    // The load made at the start has already failed, so a new one is requested directly for Answer
    // to complete.
    am->LoadRewardedInterstitial();
    Answer(AdFormat::RewardedInterstitial, true);
    EXPECT_TRUE(am->RewardedInterstitialAdLoaded);
    auto ri = admobSdk->ads.back();
    am->ShowRewardedInterstitial();
    Fire([&] { ri->onReward(admob::Reward{"coins", 2}); });
    EXPECT_TRUE(Logged("Rewarded Interstitial ad Rewarded : 2"));
    Fire([&] { ri->OnAdPaid(admob::AdValue{"EUR", 7}); });
    EXPECT_TRUE(Logged("Rewarded intersitial ad received a paid event. (currency: EUR, value: 7"));
    // A failed show has to clear the loaded flag just as an opening does, or the game would go on
    // offering an ad that cannot be shown.
    Fire([&] { ri->OnAdFullScreenContentFailed(admob::AdError{"Internal"}); });
    EXPECT_TRUE(Logged("Rewarded intersitial ad failed to show with error: Internal"));
    EXPECT_FALSE(am->RewardedInterstitialAdLoaded);
}

TEST_F(Networks, AnAppOpenAdServesFourHoursThenTheInHouseBigStandsInAndANewLoadStarts) {
    BuildReal();
    am->ShowDebug = true;
    world.Seconds(2.1);
    Answer(AdFormat::AppOpen, true);
    EXPECT_TRUE(Logged("App Open ad loaded. Please background the app and return."));
    // The expiry is fixed at load time from the local clock: 1000 + 14400 = 15400.
    EXPECT_DOUBLE_EQ(am->appOpenExpireTime, 1000.0 + 4 * 3600.0);
    EXPECT_TRUE(am->IsAppOpenAdAvailable());
    auto first = admobSdk->ads.back();

    // Moves the clock to 15401, one second past the expiry.
    localNow += 4 * 3600.0 + 1.0;
    EXPECT_FALSE(am->IsAppOpenAdAvailable());
    calls.Clear();
    // With an expired ad one call does three things: it puts up the in-house Big, destroys the old
    // ad without showing it and asks for a new one.
    am->ShowAppOpenAd();
    EXPECT_EQ(first->shows, 0);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Big ShowAd"}));
    EXPECT_TRUE(first->destroyed);
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::AppOpen), 1u);

    // The new ad counts its four hours from the moved clock, so it is fresh, and showing it takes
    // the in-house Big down again.
    Answer(AdFormat::AppOpen, true);
    calls.Clear();
    am->ShowAppOpenAd();
    EXPECT_EQ(admobSdk->ads.back()->shows, 1);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Big HideInhouseAd"}));
}

TEST_F(Networks, WithAMediumRectangleUpAndNoAppOpenAdOnlyALoadStarts) {
    BuildReal();
    // The status is already on after the request, with no answer from the SDK, and that alone
    // keeps the in-house Big from being put up.
    am->RequestNativeBanner();
    ASSERT_TRUE(am->NativeStatus());
    calls.Clear();
    am->ShowAppOpenAd();
    EXPECT_TRUE(calls.list.empty());
    // No game time has passed beyond a few frames, so this is the load asked for by ShowAppOpenAd
    // and not the delayed one from the start.
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::AppOpen), 1u);
}

TEST_F(Networks, ReturningWithinASecondOfClosingAnInterstitialShowsNoAppOpenAdLaterItDoes) {
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    BuildReal();
    Answer(AdFormat::Interstitial, true);
    world.Seconds(2.1);
    Answer(AdFormat::AppOpen, true);
    // Ads are listed in the order they were filled: the interstitial was answered first, so it is
    // at the front and the app-open ad at the back.
    auto appOpen = admobSdk->ads.back();
    auto inter = admobSdk->ads.front();
    DrainPending();

    calling->ShowAds();  // the second network has nothing: the first network's interstitial
    ASSERT_EQ(inter->shows, 1);
    Fire(inter->OnAdFullScreenContentOpened);
    inter->canShow = false;
    Fire(inter->OnAdFullScreenContentClosed);
    world.SetFocus(false);
    world.SetFocus(true);
    // A request after a return to the app takes more than one frame to reach the manager. Three
    // frames give it time to arrive, so zero shows means it was refused, and they stay well under
    // the one-second wait.
    world.Frames(3);
    EXPECT_EQ(appOpen->shows, 0);

    // Lets the reload run and give the permission back. The ad loaded earlier must survive that
    // reload, since the same object is expected to be shown.
    world.Seconds(1.1);
    world.SetFocus(false);
    world.SetFocus(true);
    world.Frames(3);
    EXPECT_EQ(appOpen->shows, 1);
}

TEST_F(Networks, TheAppStateIsLoggedAndOnlyTheForegroundAsksForAnAppOpenAd) {
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    BuildReal();
    am->ShowDebug = true;
    admobSdk->SetAppState(admob::AppState::Background);
    // Two frames, as many as the foreground case below needs to reach the dispatcher, so the
    // missing call is not just a late one.
    world.Frames(2);
    EXPECT_TRUE(Logged("App State is Background"));
    EXPECT_FALSE(calls.Has("Big ShowAd"));
    admobSdk->SetAppState(admob::AppState::Foreground);
    world.Frames(1);
    EXPECT_TRUE(Logged("App State is Foreground"));
    EXPECT_FALSE(calls.Has("Big HideInhouseAd")) << "the dispatcher is asked a frame later";
    world.Frames(1);
    EXPECT_TRUE(calls.Has("Big HideInhouseAd"));
    EXPECT_TRUE(calls.Has("Big ShowAd")) << "no app-open ad loaded yet: the in-house Big";
}

// --- banners ---------------------------------------------------------------------------------

struct SizeCase {
    const char* name;
    int w, h;
    float dpi;
    Adds::BannerType kind;
    // Each size is width, height and the adaptive flag. The rectangle depends on the device class
    // alone, while the banner depends on the class and the kind.
    admob::AdSize banner, rectangle;
};
// A smart banner takes the screen's width in pixels and sets the adaptive flag; only its height
// follows the class. So 2048 by 90 is expected on the tablet, and 600 by 50 on the phone, whose 2
// by 1 inch screen is far below the size limit.
const SizeCase kSizes[] = {
    {"tablet_top_banner", 2048, 1536, 256.0f, Adds::BannerType::TopBanner, {468, 90, false}, {360, 300, false}},
    {"phone_top_banner", 2400, 1080, 381.0f, Adds::BannerType::TopBanner, {320, 50, false}, {300, 250, false}},
    {"tablet_smart_banner", 2048, 1536, 256.0f, Adds::BannerType::SmartBanner, {2048, 90, true}, {360, 300, false}},
    {"phone_smart_banner", 600, 300, 300.0f, Adds::BannerType::SmartBanner, {600, 50, true}, {300, 250, false}},
};

// Networks is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BannerSizes : public Networks, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BannerSizes, FollowTheDeviceClassAndTheBannerKind) {
    const SizeCase& c = GetParam();
    // The screen is set before anything is built, so no manager can see the default device.
    SetScreen(c.w, c.h, c.dpi);
    BuildReal(Adds::Memory::None, c.kind);
    am->RequestBanner();
    ASSERT_TRUE(am->bannerView);
    EXPECT_EQ(am->bannerView->size, c.banner);
    EXPECT_EQ(am->bannerView->position, admob::AdPosition::Top);
    EXPECT_EQ(am->bannerView->unitId, "banner");
    am->RequestNativeBanner();
    ASSERT_TRUE(am->NativebannerView);
    EXPECT_EQ(am->NativebannerView->size, c.rectangle);
    EXPECT_EQ(am->NativebannerView->position, admob::AdPosition::Bottom);
    EXPECT_EQ(am->NativebannerView->unitId, "native");
}

INSTANTIATE_TEST_SUITE_P(Devices, BannerSizes, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.name); });

TEST_F(Networks, ABannerThatLoadsTakesTheInHouseOnesDownAndOneThatFailsPutsOneUpATenthOfASecondLater) {
    BuildReal(Adds::Memory::None, Adds::BannerType::TopBanner);
    am->ShowDebug = true;
    am->RequestBanner();
    calls.Clear();
    Answer(AdFormat::Banner, true);
    EXPECT_TRUE(Logged("Banner ad loaded."));
    // Both in-house banners are told to hide, whichever was up, because a loaded network banner
    // takes their place.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"TopBanner HideInhouseAd", "SmartBanner HideInhouseAd"}));
    EXPECT_TRUE(am->BannerShowing);

    am->RequestBanner();
    // Holds a share of the view, so the test can still check that it was destroyed after the
    // manager has dropped its own pointer.
    auto view = am->bannerView;
    calls.Clear();
    Answer(AdFormat::Banner, false, "No fill");
    EXPECT_TRUE(Logged("Banner ad failed to load with error: No fill"));
    EXPECT_FALSE(am->BannerShowing);
    // 0.05 seconds is short of the tenth of a second, and the further 0.1 goes past it. In
    // between, no banner counts as showing; the flag comes back on with the in-house one.
    world.Seconds(0.05);
    EXPECT_TRUE(calls.list.empty());
    world.Seconds(0.1);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"TopBanner ShowAd"}));
    EXPECT_TRUE(am->BannerShowing);
    EXPECT_FALSE(am->bannerView);
    EXPECT_TRUE(std::static_pointer_cast<admob::ScriptedBannerView>(view)->destroyed);
}

TEST_F(Networks, TheAdaptiveBannerFallsBackToTheInHouseSmartBannerWhenNoBannerKindIsSet) {
    BuildReal(Adds::Memory::None, Adds::BannerType::None);
    am->RequestAdaptiveBanner();
    ASSERT_TRUE(am->AdaptivebannerView);
    EXPECT_TRUE(am->AdaptivebannerView->size.adaptive);
    calls.Clear();
    Answer(AdFormat::Banner, false);
    world.Seconds(0.15);
    // With the kind set to None this path still puts up an in-house banner, unlike the second
    // network's ShowBanner, which then puts up nothing.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"SmartBanner ShowAd"}));
    EXPECT_TRUE(am->BannerShowing);
    // The flag was on for the in-house substitute, so hiding has to clear it even with no network
    // view left.
    am->HideBanner();
    EXPECT_FALSE(am->AdaptivebannerView);
    EXPECT_FALSE(am->BannerShowing);
}

TEST_F(Networks, AMediumRectangleThatFailsIsReplacedByTheInHouseNative) {
    BuildReal();
    am->ShowDebug = true;
    am->RequestNativeBanner();
    calls.Clear();
    Answer(AdFormat::Banner, true);
    EXPECT_TRUE(Logged("Native Banner ad loaded."));
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Native HideInhouseAd"}));
    am->RequestNativeBanner();
    calls.Clear();
    Answer(AdFormat::Banner, false, "Bad request");
    EXPECT_TRUE(Logged("Native Banner ad failed to load with error: Bad request"));
    world.Seconds(0.15);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Native ShowAd"}));
    // Unlike BannerShowing, which stays on for an in-house banner, this status is off while the
    // in-house Native stands in.
    EXPECT_FALSE(am->NativeStatus());
}

TEST_F(Networks, AReplacedBannersLateEventIsIgnored) {
    BuildReal();
    am->RequestBanner();
    // A raw pointer, good only until the next request, which may free the view; it is not used
    // after that.
    admob::ScriptedBannerView* old = std::static_pointer_cast<admob::ScriptedBannerView>(am->bannerView).get();
    // Its failure is on its way when the banner is asked for again.
    old->OnBannerAdLoadFailed(admob::AdError{"No fill"});
    am->RequestBanner();
    calls.Clear();
    // Longer than the tenth of a second before a substitute goes up, so a late failure that was
    // acted on would be seen here.
    world.Seconds(0.2);
    EXPECT_FALSE(calls.Has("TopBanner ShowAd"));
    EXPECT_TRUE(am->bannerView);
}

// --- events from the SDK's thread ------------------------------------------------------------

TEST_F(Networks, EventsFromTheSdksThreadWaitForTheNextFrameAndKeepTheirOrder) {
    BuildReal();
    am->ShowDebug = true;
    // Joining first means the SDK thread is finished before the check, so there is no race: only
    // the missing frame keeps the ad from the manager.
    std::thread([&] { admobSdk->Complete(AdFormat::Interstitial, true); }).join();
    EXPECT_FALSE(am->interstitial) << "nothing reaches the game off the main thread";
    world.Frames(1);
    ASSERT_TRUE(am->isInterstitialLoaded());
    auto ad = admobSdk->ads.back();
    std::thread([&] {
        ad->OnAdFullScreenContentOpened();
        ad->OnAdImpressionRecorded();
        ad->OnAdFullScreenContentClosed();
    }).join();
    // The opening event has been raised but not handled, so the permission is untouched.
    EXPECT_TRUE(am->CanShowAppOpen);
    world.Frames(1);
    std::vector<std::string> lines;
    // Keeps the lines that begin with "Interstitial ad"; rfind with position 0 is a prefix test.
    // The second interstitial load is left unanswered so that it adds no line of its own.
    for (const LogLine& l : Debug::History())
        if (l.text.rfind("Interstitial ad", 0) == 0) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Interstitial ad loaded.", "Interstitial ad opening.",
                                               "Interstitial ad recorded an impression.", "Interstitial ad closed."}));
    EXPECT_TRUE(am->LoadingTask) << "the close started the reload";
}

TEST_F(Networks, AnEventForADestroyedManagerIsDropped) {
    BuildReal();
    // Copies the callback while the load is still listed, to play an SDK that answers after the
    // manager has gone.
    admob::LoadCallback pendingDone = admobSdk->Pending().front().done;
    Destroy(am);
    world.Frames(1);
    pendingDone(nullptr, admob::AdError{"late"});
    world.Frames(1);  // reaches nothing, and does not crash
    EXPECT_FALSE(AdmobAdsManager::Instance);
}

// --- the second network ----------------------------------------------------------------------

TEST_F(Networks, TheSecondNetworkStartsThreeRealSecondsInAndLoadsOnceItsSdkIsUp) {
    AddIds::ApplovinSdkKey = std::string(86, 'k');
    BuildReal();
    mm->ShowDebug = true;
    Time::timeScale = 0.0f;  // real seconds
    // 2.9 and then 0.2 more seconds bracket the three-second delay; with the time scale at 0, only
    // a wait in real time can end.
    world.Seconds(2.9);
    EXPECT_EQ(maxSdk->initializeCalls, 0);
    world.Seconds(0.2);
    EXPECT_EQ(maxSdk->initializeCalls, 1);
    EXPECT_TRUE(maxSdk->KeyIsSet());
    EXPECT_TRUE(Logged("Initializing"));
    // Initializing alone must request nothing; the loads wait for the SDK's own report that it is
    // up.
    EXPECT_TRUE(maxSdk->Units().empty());
    maxSdk->FireSdkInitialized();
    world.Frames(1);
    EXPECT_EQ(maxSdk->UnitState("max inter").loads, 1);
    EXPECT_EQ(maxSdk->UnitState("max rewarded").loads, 1);
}

TEST_F(Networks, TheSecondNetworksHandlersLogShowForbidAppOpenAndReloadOnHide) {
    BuildReal();
    mm->ShowDebug = false;  // these lines are written anyway
    world.Seconds(3.1);
    maxSdk->FireSdkInitialized();
    world.Frames(1);
    maxSdk->Complete(max::Format::Interstitial, true);
    maxSdk->Complete(max::Format::Rewarded, false, "No fill");
    world.Frames(1);
    EXPECT_TRUE(Logged("Loaded Inter"));
    EXPECT_TRUE(Logged("[ErrorInfo code: 204, message: No fill]"));
    EXPECT_TRUE(mm->isInterstitialLoaded());
    EXPECT_FALSE(mm->isRewardedLoaded());

    mm->ShowInterstitial();
    EXPECT_EQ(maxSdk->Shown(), (std::vector<std::string>{"max inter"}));
    calls.Clear();
    maxSdk->FireDisplayed("max inter");
    world.Frames(1);
    EXPECT_FALSE(am->CanShowAppOpen);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Big HideInhouseAd"}));

    // Hidden while paused: the reload waits for play to go on, app-open ads stay forbidden.
    Time::timeScale = 0.0f;
    maxSdk->FireHidden("max inter");
    world.Frames(1);
    EXPECT_TRUE(mm->LoadingTask);
    // The first network's reload runs in real seconds even while paused; this one counts game
    // seconds, so five paused seconds bring it no nearer.
    world.Seconds(5.0);
    EXPECT_FALSE(am->CanShowAppOpen);
    Time::timeScale = 1.0f;
    world.Seconds(1.1);
    EXPECT_TRUE(am->CanShowAppOpen);
    // One load when the SDK came up and one from the reload. The rewarded count is also 2 although
    // its first load failed, so a failure by itself starts no retry.
    EXPECT_EQ(maxSdk->UnitState("max inter").loads, 2);
    EXPECT_EQ(maxSdk->UnitState("max rewarded").loads, 2);
}

TEST_F(Networks, TheSecondNetworksReloadSkipsTheFirstNetworkInRussia) {
    BuildReal();
    // Removes the loads from the start, and the drain at the end of each pass removes its own, so
    // each count belongs to a single reload.
    DrainPending();
    for (int russia : {1, 0}) {
        Prefs::SetInt("IsRussia", russia);
        mm->LoadAds();
        world.Seconds(1.1);
        EXPECT_EQ(admobSdk->PendingCount(AdFormat::Interstitial), russia ? 0u : 2u) << "IsRussia " << russia;
        DrainPending();
    }
}

TEST_F(Networks, TheSecondNetworksBannerAndMediumRectangleHaveInHouseSubstitutes) {
    for (Adds::BannerType kind : {Adds::BannerType::None, Adds::BannerType::TopBanner}) {
        BuildReal(Adds::Memory::None, kind);
        mm->bannerAdUnitId = "max banner";
        mm->ShowBanner();
        EXPECT_EQ(maxSdk->positions["max banner"], max::AdViewPosition::TopCenter);
        calls.Clear();
        maxSdk->Complete(max::Format::Banner, false);
        world.Seconds(0.15);
        EXPECT_EQ(calls.list, kind == Adds::BannerType::None ? std::vector<std::string>{}
                                                             : std::vector<std::string>{"TopBanner ShowAd"});
        // The old managers must be gone before the next BuildReal, or two sets would exist side by
        // side; the frame lets the destruction take effect.
        Destroy(root);
        world.Frames(1);
    }
    BuildReal();
    mm->mrecAdUnitId = "max mrec";
    mm->ShowDebug = true;
    mm->ShowNativeBanner();
    EXPECT_TRUE(mm->NativeStatus());
    EXPECT_EQ(maxSdk->positions["max mrec"], max::AdViewPosition::BottomCenter);
    calls.Clear();
    maxSdk->Complete(max::Format::MRec, true);
    world.Frames(1);
    EXPECT_TRUE(Logged("Loaded MREC"));
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Native HideInhouseAd"}));
    maxSdk->Complete(max::Format::MRec, false);  // none waits any more
    mm->ShowNativeBanner();
    calls.Clear();
    maxSdk->Complete(max::Format::MRec, false);
    world.Seconds(0.15);
    EXPECT_FALSE(mm->NativeStatus());
    EXPECT_EQ(calls.list, (std::vector<std::string>{"Native ShowAd"}));
    mm->OpenDebugger();
    EXPECT_EQ(maxSdk->debuggerShown, 1);
}

TEST_F(Networks, TheSdkKeyNeverReachesTheLog) {
    // 4 + 80 + 2 = 86 characters, as long as the key in the start test, but with mixed characters
    // so a chance match in the log is out of the question.
    const std::string key = "Zq3_" + std::string(80, 'x') + "-9";
    AddIds::ApplovinSdkKey = key;
    BuildReal();
    am->ShowDebug = mm->ShowDebug = true;
    world.Seconds(3.1);
    maxSdk->FireSdkInitialized();
    world.Frames(1);
    // From here the test walks the paths that write log lines: a failed load with its message, a
    // fill, a show, a failed show, and the reload that the 1.5 seconds leave room for.
    maxSdk->Complete(max::Format::Interstitial, false, "Invalid SDK key");
    maxSdk->Complete(max::Format::Rewarded, true);
    world.Frames(1);
    mm->ShowRewardedAd();
    maxSdk->FireDisplayFailed("max rewarded", "Expired");
    world.Seconds(1.5);
    // Both conditions must hold first: with no key set or an empty history, the loop would pass
    // without checking anything.
    ASSERT_TRUE(maxSdk->KeyIsSet());
    ASSERT_FALSE(Debug::History().empty());
    for (const LogLine& l : Debug::History()) EXPECT_EQ(l.text.find(key), std::string::npos) << l.text;
}

// --- the dispatcher over the real managers ---------------------------------------------------

TEST_F(Networks, TheDispatcherShowsWhatTheNetworksLoaded) {
    Prefs::SetInt("Show_Ads", 1);
    BuildReal();
    world.Seconds(3.1);
    maxSdk->FireSdkInitialized();
    world.Frames(1);
    maxSdk->Complete(max::Format::Rewarded, true);
    Answer(AdFormat::Interstitial, true);
    calling->ShowAds();  // Max first, but its interstitial is not loaded
    EXPECT_EQ(admobSdk->ads.back()->shows, 1);
    // Checked before the rewarded show, because Shown keeps adding to the same list.
    EXPECT_TRUE(maxSdk->Shown().empty());
    calling->ShowRewardedAds();
    EXPECT_EQ(maxSdk->Shown(), (std::vector<std::string>{"max rewarded"}));
}

TEST_F(Networks, ScriptsReachTheManagersUnderTheirNames) {
    BuildReal();
    Answer(AdFormat::Interstitial, true);
    Json result;
    std::string why;
    // Scripts find operations and fields by these strings, so renaming one breaks them without a
    // compile error; this test is what catches it.
    ASSERT_TRUE(CallOp(am, "isInterstitialLoaded", Json(), result, why)) << why;
    EXPECT_EQ(result, Json(true));
    ASSERT_TRUE(CallOp(am, "LoadAppOpenAd", Json(), result, why)) << why;
    EXPECT_EQ(admobSdk->PendingCount(AdFormat::AppOpen), 1u);
    // The call goes to the second network's manager but changes the permission on the first one,
    // which is where the app-open rule is kept.
    ASSERT_TRUE(CallOp(mm, "AppOpenState", Json(false), result, why)) << why;
    EXPECT_FALSE(am->CanShowAppOpen);
    const ComponentType* st = TypeRegistry::Get().Find("AdmobAdsManager");
    ASSERT_TRUE(st);
    const TypeSchema* s = &st->schema;
    // IsAppOpenAdAvailable is called as a function in C++ but must be found here as a field, so
    // scripts read it like a value.
    for (const char* f : {"interstitial", "secondinterstitial", "appOpenExpireTime", "APPOPEN_TIMEOUT", "LoadingTask",
                          "IsAppOpenAdAvailable", "NativebannerView"})
        EXPECT_TRUE(s->FindField(f)) << f;
    const ComponentType* mt = TypeRegistry::Get().Find("AppLovinAdsManager");
    ASSERT_TRUE(mt);
    const TypeSchema* m = &mt->schema;
    for (const char* f : {"bannerAdUnitId", "mrecAdUnitId", "NativeState"}) EXPECT_TRUE(m->FindField(f)) << f;
    for (const char* op : {"ShowBanner", "OpenDebugger", "ShowInHouseNative", "GetIds"}) EXPECT_TRUE(m->FindOp(op)) << op;
}

}  // namespace
}  // namespace zk::adstest
