/*
 * Runs the second network's full-screen, banner and medium-rectangle ads as a chain of SDK events.
 * Start leads to a delayed initialisation, whose completion event installs the interstitial and
 * rewarded handlers and makes the first loads. When such an ad closes or fails to display, its
 * handler restarts one reload task, which refills both networks and then allows app-open ads
 * again. Banner and medium-rectangle handlers are installed at each show and swap in-house ads in
 * on failure and out on success. The unit ids in AddIds, the running task's id and the app-open
 * flag on the first network's manager are the state these steps share.
 */
#include "ads/applovin_ads_manager.h"

#include "ads/ads_platform.h"

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads_events.h"
#include "ads/ih_ads_manager.h"
#include "ads/task_op.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/sdk/ad_networks.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {
max::MaxSdk& Sdk() { return AdNetworks::Of().Max(); }

// The pointer to member picks the placement, so one helper serves them all: &IH_AdsManager::Native
// reads ih->Native. A missing manager or an unset placement does nothing.
void ShowInHouse(Ref<CrossPromoController> IH_AdsManager::*which) {
    if (IH_AdsManager* ih = IH_AdsManager::Instance)
        if (CrossPromoController* p = (ih->*which).get()) p->ShowAd();
}
// Picks the placement as ShowInHouse does and is just as quiet when it is missing, so event
// handlers can call it without checks.
void HideInHouse(Ref<CrossPromoController> IH_AdsManager::*which) {
    if (IH_AdsManager* ih = IH_AdsManager::Instance)
        if (CrossPromoController* p = (ih->*which).get()) p->HideInhouseAd();
}

// The SDK's error information, as its own text form gives it. It never holds the SDK key.
std::string ErrorText(const max::ErrorInfo& e) {
    // Code 204 with message "No fill" gives "[ErrorInfo code: 204, message: No fill]".
    return "[ErrorInfo code: " + std::to_string(e.code) + ", message: " + e.message + "]";
}

using Info = max::AdInfo;
using Error = max::ErrorInfo;
using M = AppLovinAdsManager;
}  // namespace

void AppLovinAdsManager::Describe(Schema<AppLovinAdsManager>& s) {
    using A = AppLovinAdsManager;
    s.Field("ShowDebug", &A::ShowDebug);
    // The task id is shown as a bool: true while a reload is running, false at 0.
    s.Property<bool>("LoadingTask", [](const A& m) { return m.LoadingTask != 0; }, nullptr);
    s.Field("bannerAdUnitId", &A::bannerAdUnitId)
        .Field("mrecAdUnitId", &A::mrecAdUnitId)
        .Field("NativeState", &A::NativeState)
        .Op("isInterstitialLoaded", &A::isInterstitialLoaded)
        .Op("ShowInterstitial", &A::ShowInterstitial)
        .Op("LoadInterstitial", &A::LoadInterstitial)
        .Op("isRewardedLoaded", &A::isRewardedLoaded)
        .Op("ShowRewardedAd", &A::ShowRewardedAd)
        .Op("LoadRewardedAd", &A::LoadRewardedAd)
        .Op("LoadAds", &A::LoadAds)
        .Op("AppOpenState", &A::AppOpenState)
        .Op("ShowBanner", &A::ShowBanner)
        .Op("HideBanner", &A::HideBanner)
        .Op("ShowNativeBanner", &A::ShowNativeBanner)
        .Op("HideNativeBanner", &A::HideNativeBanner)
        .Op("NativeStatus", &A::NativeStatus)
        .Op("ShowInHouseBanner", ArgKind::None, [](A& m, const Json&) { return StartedTask(m, m.ShowInHouseBanner()); })
        .Op("ShowInHouseNative", ArgKind::None, [](A& m, const Json&) { return StartedTask(m, m.ShowInHouseNative()); })
        .Op("OpenDebugger", &A::OpenDebugger)
        .Op("Logger", &A::Logger)
        .Op("ClearMemory", &A::ClearMemory)
        .Op("GetIds", &A::GetIds);
}

void AppLovinAdsManager::Logger(std::string str) const {
    if (ShowDebug) Debug::Log(str);
}

bool AppLovinAdsManager::HaveMemory() const {
    Adds* adds = Adds::Instance;
    // Without an Adds object there is nothing to ask, so the device counts as having memory and
    // ads go on working.
    return !adds || adds->HaveMemory();
}

void AppLovinAdsManager::Start() {
    // The units this manager uses are set up with the scene, not in the frame of their first load.
    for (const std::string* unit : {&AddIds::AppLovinInterstitialId, &AddIds::AppLovinRVId, &bannerAdUnitId, &mrecAdUnitId})
        Sdk().PrepareUnit(*unit);
    StartCoroutine(InitialisationTask());
}

Task AppLovinAdsManager::InitialisationTask() {
    // Real time, so a paused game does not hold the initialisation back. Memory is judged after
    // the wait; if it is short, the SDK is not initialised here, and the set-ups that depend on
    // its event do not run.
    co_await WaitForSecondsRealtime(3.0f);
    if (!HaveMemory()) co_return;
    // Set before InitializeSdk so that the completion event finds its handler. The set-ups wait
    // for that event because each ends with a load, which needs an initialised SDK.
    Sdk().OnSdkInitializedEvent = OnMain<>(this, [](M& m) {
        m.InterstitialSetUp();
        m.RewardedSetUp();
    });
    Sdk().SetSdkKey(AddIds::ApplovinSdkKey);
    Sdk().InitializeSdk();
    Logger("Initializing");
}

void AppLovinAdsManager::InterstitialSetUp() {
    max::AdEvents& e = Sdk().Interstitial;
    // These lines are written whatever ShowDebug says.
    e.OnAdLoadedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) { Debug::Log("Loaded Inter"); });
    // OnMain hands the event's arguments to the handler, which needs the error here;
    // OnMainDropping is for handlers that take only the manager.
    e.OnAdLoadFailedEvent = OnMain<const std::string&, const Error&>(
        this, [](M&, const std::string&, const Error& er) { Debug::Log(ErrorText(er)); });
    // App-open ads are forbidden from this point until ReloadTask ends: the hidden event calls
    // LoadAds, and the task allows them again after its wait and its load requests.
    e.OnAdDisplayedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M& m) {
        m.AppOpenState(false);
        HideInHouse(&IH_AdsManager::Big);
    });
    e.OnAdClickedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdHiddenEvent = OnMainDropping<const std::string&, const Info&>(this, [](M& m) { m.LoadAds(); });
    // An ad that fails to display takes the same way out as a closed one, so the reload still
    // happens and app-open ads are allowed again.
    e.OnAdDisplayFailedEvent =
        OnMainDropping<const std::string&, const Error&, const Info&>(this, [](M& m) { m.LoadAds(); });
    // Comes last so that the handlers above are in place when the result of this first load
    // arrives.
    LoadInterstitial();
}

void AppLovinAdsManager::RewardedSetUp() {
    max::AdEvents& e = Sdk().Rewarded;
    e.OnAdLoadedEvent =
        OnMainDropping<const std::string&, const Info&>(this, [](M&) { Debug::Log("Loaded Rewarded"); });
    e.OnAdLoadFailedEvent = OnMain<const std::string&, const Error&>(
        this, [](M&, const std::string&, const Error& er) { Debug::Log(ErrorText(er)); });
    // Same course as for the interstitial: both kinds share the app-open flag, the Big in-house ad
    // and the single reload task.
    e.OnAdDisplayedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M& m) {
        m.AppOpenState(false);
        HideInHouse(&IH_AdsManager::Big);
    });
    e.OnAdClickedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdRevenuePaidEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdHiddenEvent = OnMainDropping<const std::string&, const Info&>(this, [](M& m) { m.LoadAds(); });
    e.OnAdDisplayFailedEvent =
        OnMainDropping<const std::string&, const Error&, const Info&>(this, [](M& m) { m.LoadAds(); });
    // The reward is not passed on.
    e.OnAdReceivedRewardEvent =
        OnMainDropping<const std::string&, const max::Reward&, const Info&>(this, [](M&) {});
    LoadRewardedAd();
}

// --- interstitial and rewarded ---------------------------------------------------------------

bool AppLovinAdsManager::isInterstitialLoaded() { return Sdk().IsInterstitialReady(AddIds::AppLovinInterstitialId); }
bool AppLovinAdsManager::isRewardedLoaded() { return Sdk().IsRewardedAdReady(AddIds::AppLovinRVId); }

void AppLovinAdsManager::ShowInterstitial() {
    // With no ad ready this does nothing and starts no load, so a caller that wants another ad
    // instead must ask isInterstitialLoaded first.
    if (HaveMemory() && isInterstitialLoaded()) {
        AdTakesTheScreen();
        Sdk().ShowInterstitial(AddIds::AppLovinInterstitialId);
    }
}
void AppLovinAdsManager::LoadInterstitial() {
    // A ready ad is kept, so calling this repeatedly does not request a replacement for it.
    if (HaveMemory() && !isInterstitialLoaded()) Sdk().LoadInterstitial(AddIds::AppLovinInterstitialId);
}
void AppLovinAdsManager::ShowRewardedAd() {
    if (HaveMemory() && isRewardedLoaded()) {
        AdTakesTheScreen();
        Sdk().ShowRewardedAd(AddIds::AppLovinRVId);
    }
}
void AppLovinAdsManager::LoadRewardedAd() {
    if (HaveMemory() && !isRewardedLoaded()) Sdk().LoadRewardedAd(AddIds::AppLovinRVId);
}

void AppLovinAdsManager::AppOpenState(bool status) {
    // A plain flag, not a count: the last call wins, however many calls forbade the ad before it.
    if (AdmobAdsManager* admob = AdmobAdsManager::Instance) admob->CanShowAppOpen = status;
}

// --- reloading -------------------------------------------------------------------------------

void AppLovinAdsManager::LoadAds() {
    // At most one reload runs. If a second call comes 0.4 s after the first, the first task is
    // dropped during its wait, and the loads happen once, 1 s after the second call.
    if (LoadingTask) StopCoroutine(LoadingTask);
    LoadingTask = StartCoroutine(ReloadTask());
}

// Its wait counts game time: started while the game is paused, it ends only once play runs
// again, and app-open ads stay forbidden until then.
Task AppLovinAdsManager::ReloadTask() {
    ClearMemory();
    co_await WaitForSeconds(1.0f);
    // This check covers the second network's loads only; the first network's requests below are
    // made whatever it says.
    if (HaveMemory()) {
        if (!isInterstitialLoaded()) LoadInterstitial();
        if (!isRewardedLoaded()) LoadRewardedAd();
    }
    // A non-zero stored value leaves the first network out of the reload; the second network's
    // part above does not depend on it.
    if (Prefs::GetInt(StoredKey::IsRussia) == 0)
        if (AdmobAdsManager* admob = AdmobAdsManager::Instance) {
            // Each of the four ads is checked by itself, so only the missing ones are requested.
            if (!admob->isInterstitialLoaded()) admob->LoadInterstitial();
            if (!admob->isSecondInterstitialLoaded()) admob->LoadSecondInterstitial();
            if (!admob->RewardedAdLoaded) admob->LoadRewardedAd();
            if (!admob->RewardedInterstitialAdLoaded) admob->LoadRewardedInterstitial();
        }
    // Outside all the conditions above, so a reload that requested nothing still lifts the ban set
    // when the ad was displayed.
    AppOpenState(true);
    // Cleared as the last step, so a LoadAds call during the wait still finds the task to stop.
    // The wait also gives LoadAds time to store the id before it is cleared here.
    LoadingTask = 0;
}

// --- banner and medium rectangle -------------------------------------------------------------

void AppLovinAdsManager::ShowBanner() {
    // Starts from a clean place: the earlier banner and both in-house substitutes are hidden
    // before a new request is made.
    HideBanner();
    Sdk().CreateBanner(bannerAdUnitId, max::AdViewPosition::TopCenter);
    max::AdEvents& e = Sdk().Banner;
    // The handlers are assigned, not added, so showing the banner again does not make them run
    // twice. A successful load removes any substitute that an earlier failure put up.
    e.OnAdLoadedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {
        Debug::Log("Loaded Banner");
        HideInHouse(&IH_AdsManager::TopBanner);
        HideInHouse(&IH_AdsManager::SmartBanner);
    });
    // The substitute is a timed task, so it is started as a coroutine on the manager; which banner
    // it shows is settled there, not here.
    e.OnAdLoadFailedEvent = OnMain<const std::string&, const Error&>(this, [](M& m, const std::string&,
                                                                               const Error& er) {
        Debug::Log(ErrorText(er));
        m.StartCoroutine(m.ShowInHouseBanner());
    });
    e.OnAdClickedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdRevenuePaidEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdExpandedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdCollapsedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    Sdk().ShowBanner(bannerAdUnitId);
}

void AppLovinAdsManager::HideBanner() {
    Sdk().HideBanner(bannerAdUnitId);
    // Both kinds are hidden whatever Adds::Banner says now, since the choice may have changed
    // after the substitute appeared.
    HideInHouse(&IH_AdsManager::TopBanner);
    HideInHouse(&IH_AdsManager::SmartBanner);
}

void AppLovinAdsManager::ShowNativeBanner() {
    HideNativeBanner();
    // Where the first network's medium rectangle and the in-house one sit (AdmobAdsManager).
    Sdk().CreateMRec(mrecAdUnitId, max::AdViewPosition::BottomCenter);
    max::AdEvents& e = Sdk().MRec;
    e.OnAdLoadedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M& m) {
        m.Logger("Loaded MREC");
        HideInHouse(&IH_AdsManager::Native);
    });
    // NativeState goes back to false because the network has nothing to show; the in-house ad that
    // follows does not count as the network's rectangle.
    e.OnAdLoadFailedEvent = OnMain<const std::string&, const Error&>(this, [](M& m, const std::string&,
                                                                               const Error& er) {
        Debug::Log(ErrorText(er));
        m.NativeState = false;
        m.StartCoroutine(m.ShowInHouseNative());
    });
    e.OnAdClickedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdRevenuePaidEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdExpandedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    e.OnAdCollapsedEvent = OnMainDropping<const std::string&, const Info&>(this, [](M&) {});
    Sdk().ShowMRec(mrecAdUnitId);
    // Set after HideNativeBanner has cleared it, and at the request, not at the load: NativeStatus
    // is already true while the ad is still loading.
    NativeState = true;
}

void AppLovinAdsManager::HideNativeBanner() {
    Sdk().HideMRec(mrecAdUnitId);
    NativeState = false;
}

Task AppLovinAdsManager::ShowInHouseBanner() {
    // The banner kind is read after this wait, so a change made within the 0.1 s counts. With no
    // Adds object the kind is None, and no substitute appears.
    co_await WaitForSecondsRealtime(0.1f);
    Adds* adds = Adds::Instance;
    const Adds::BannerType kind = adds ? adds->Banner : Adds::BannerType::None;
    if (kind == Adds::BannerType::TopBanner)
        ShowInHouse(&IH_AdsManager::TopBanner);
    else if (kind == Adds::BannerType::SmartBanner)
        ShowInHouse(&IH_AdsManager::SmartBanner);
}

Task AppLovinAdsManager::ShowInHouseNative() {
    // Unlike the banner, the medium rectangle has a single in-house placement, so no setting is
    // consulted after the wait.
    co_await WaitForSecondsRealtime(0.1f);
    ShowInHouse(&IH_AdsManager::Native);
}

void AppLovinAdsManager::OpenDebugger() { Sdk().ShowMediationDebugger(); }

}  // namespace zk
