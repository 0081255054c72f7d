/*
 * Decides for each ad request whether it is used and which loaded ad answers it. A request passes
 * the stored counters where they apply, then Route picks a chain by region, memory and preference,
 * and RunChain shows the first ready slot or hands over to FallThrough, which reloads and shows
 * the in-house ad. The counters live in the preferences and are shared with the launch task of
 * Adds. Start has to run before the first request, since it fetches the managers through which
 * slots are reached.
 */
#include "ads/adds_calling.h"

#include <string>

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/ads_platform.h"
#include "ads/ih_ads_manager.h"
#include "ads/native_ads_manager.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {
// 0 selects by memory and preference, 1 selects the second network and in-house banners. With any
// other value Route, ShowBanner, ShowNativeAd and ShowAppOpenAd show nothing.
int Region() { return Prefs::GetInt(StoredKey::IsRussia); }
}  // namespace

void AddsCalling::Describe(Schema<AddsCalling>& s) {
    s.Field("_AdmobAdsManager", &AddsCalling::_AdmobAdsManager)
        .Field("_AppLovinAdsManager", &AddsCalling::_AppLovinAdsManager)
        .Op("ShowAds", &AddsCalling::ShowAds)
        .Op("ShowRewardedAds", &AddsCalling::ShowRewardedAds)
        .Op("ShowInAppsAdds", &AddsCalling::ShowInAppsAdds)
        .Op("ShowBanner", &AddsCalling::ShowBanner)
        .Op("ShowNativeAd", &AddsCalling::ShowNativeAd)
        .Op("ShowAppOpenAd", &AddsCalling::ShowAppOpenAd)
        .Op("ShowRating", &AddsCalling::ShowRating)
        .Op("MoreGames", &AddsCalling::MoreGames)
        .Op("RateAtAppstore", &AddsCalling::RateAtAppstore)
        .Op("RateHere", &AddsCalling::RateHere)
        .Op("CanShowAd", ArgKind::None, [](AddsCalling& a, const Json&) { return Json(a.CanShowAd()); })
        .Op("InhouseDisabled", ArgKind::None, [](AddsCalling& a, const Json&) { return Json(a.InhouseDisabled()); })
        .Op("SetTime", &AddsCalling::SetTime)
        .Op("AppLovinAdmobAds", &AddsCalling::AppLovinAdmobAds)
        .Op("AdmobAppLovinAds", &AddsCalling::AdmobAppLovinAds)
        .Op("AdmobAds", &AddsCalling::AdmobAds)
        .Op("AppLovinAds", &AddsCalling::AppLovinAds)
        .Op("AppLovinAdmobRewardedAds", &AddsCalling::AppLovinAdmobRewardedAds)
        .Op("AdmobAppLovinRewardedAds", &AddsCalling::AdmobAppLovinRewardedAds)
        .Op("AppLovinRewardedAds", &AddsCalling::AppLovinRewardedAds)
        .Op("AdmobRewardedAds", &AddsCalling::AdmobRewardedAds);
}

// Takes the managers registered at this moment. One that registers later is not picked up, and its
// slots then read as not ready.
void AddsCalling::Start() {
    _AdmobAdsManager = Ref<AdmobAdsManager>(AdmobAdsManager::Instance.get());
    _AppLovinAdsManager = Ref<AppLovinAdsManager>(AppLovinAdsManager::Instance.get());
}

// --- requests --------------------------------------------------------------------------------

void AddsCalling::ShowAds() {
    // A stored 0 means no opportunity has come yet. With AdsMissCount at 1 the miss rule is marked
    // as served in the same step, so the test below lets this very call through.
    if (Prefs::GetInt(StoredKey::ShowAds) == 0) {
        Prefs::SetInt(StoredKey::ShowAds, 1);
        if (AddIds::AdsMissCount == 1) Prefs::SetInt(StoredKey::MissSecondAd, 1);
    }
    // With AdsMissCount at 0 on a new installation, the first call sets ShowAds to 1, finds
    // MissSecondAd at 0, sets it and returns; the second call finds 1 and goes on to the routing.
    if (AddIds::AdsMissCount == 0 && Prefs::GetInt(StoredKey::MissSecondAd) == 0) {
        // The first opportunity after installation passes without an ad.
        Prefs::SetInt(StoredKey::MissSecondAd, 1);
        return;
    }
    Adds* adds = Adds::Instance;
    // Without an Adds instance the full rate applies.
    const bool half = adds && adds->Ads == Adds::AdsPercentage::P50;
    // At half rate the calls alternate: LessAds 0 routes and stores 1, the next call finds 1,
    // stores 0 and returns, and the third routes again.
    if (half && Prefs::GetInt(StoredKey::LessAds) == 1) {
        Prefs::SetInt(StoredKey::LessAds, 0);
        return;
    }
    Route(false);
    // The next opportunity is skipped whether or not this one found an ad.
    if (half) Prefs::SetInt(StoredKey::LessAds, 1);
}

void AddsCalling::ShowInAppsAdds() {
    AllowAppOpen(false);
    Route(false);
}

void AddsCalling::ShowRewardedAds() {
    AllowAppOpen(false);
    Route(true);
}

void AddsCalling::Route(bool rewarded) {
    const int region = Region();
    // Region 1 is tested before anything else, so neither the memory nor the preference counts
    // there and no Adds instance is needed.
    if (region == 1) {
        if (rewarded)
            AppLovinRewardedAds();
        else
            AppLovinAds();
        return;
    }
    if (region != 0) return;
    Adds* adds = Adds::Instance;
    if (!adds) return;
    if (!adds->HaveMemory()) {
        // A low-memory device never runs the second network, for rewarded requests too.
        AdmobAds();
    } else if (adds->PrefKey == Adds::AdPrefKey::Max) {
        if (rewarded)
            AppLovinAdmobRewardedAds();
        else
            AppLovinAdmobAds();
    } else if (adds->PrefKey == Adds::AdPrefKey::Admob) {
        if (rewarded)
            AdmobAppLovinRewardedAds();
        else
            AdmobAppLovinAds();
    }
}

// --- the chains ------------------------------------------------------------------------------

using S = AddsCalling::Slot;

// All interstitials come before the rewarded formats, so a rewarded ad stands in only when no
// interstitial of either network is ready.
void AddsCalling::AppLovinAdmobAds() {
    RunChain({S::AppLovinInterstitial, S::AdmobInterstitial, S::AdmobSecondInterstitial, S::AdmobRewardedInterstitial,
              S::AdmobRewarded, S::AppLovinRewarded},
             true, true);
}
// The Admob slots are all tried before the second network, so here a ready Admob rewarded ad wins
// over an AppLovin interstitial.
void AddsCalling::AdmobAppLovinAds() {
    RunChain({S::AdmobInterstitial, S::AdmobSecondInterstitial, S::AdmobRewardedInterstitial, S::AdmobRewarded,
              S::AppLovinInterstitial, S::AppLovinRewarded},
             true, true);
}
// The last flag is false because Route uses this chain on low-memory devices, where a reload must
// not bring in the second network.
void AddsCalling::AdmobAds() {
    RunChain({S::AdmobInterstitial, S::AdmobSecondInterstitial, S::AdmobRewardedInterstitial, S::AdmobRewarded}, true,
             false);
}
// Names no Admob slot, so a fall-through does not reload Admob either.
void AddsCalling::AppLovinAds() { RunChain({S::AppLovinInterstitial, S::AppLovinRewarded}, false, true); }
// Rewarded formats lead, with the AppLovin interstitial as the last resort. The Admob
// interstitials appear in none of the rewarded chains.
void AddsCalling::AppLovinAdmobRewardedAds() {
    RunChain({S::AppLovinRewarded, S::AdmobRewardedInterstitial, S::AdmobRewarded, S::AppLovinInterstitial}, true,
             true);
}
void AddsCalling::AdmobAppLovinRewardedAds() {
    RunChain({S::AdmobRewardedInterstitial, S::AdmobRewarded, S::AppLovinRewarded, S::AppLovinInterstitial}, true,
             true);
}
void AddsCalling::AppLovinRewardedAds() { RunChain({S::AppLovinRewarded, S::AppLovinInterstitial}, false, true); }
void AddsCalling::AdmobRewardedAds() { RunChain({S::AdmobRewardedInterstitial, S::AdmobRewarded}, true, false); }

// The order of the list is the priority, and at most one slot is shown per call. The two flags
// count only when nothing was ready: they name the networks to reload. For example, AppLovinAds
// with only a rewarded ad loaded passes over the interstitial and shows the rewarded one without
// reloading.
void AddsCalling::RunChain(std::initializer_list<Slot> slots, bool reloadAdmob, bool reloadAppLovin) {
    // Off until the network reloads after the ad: coming back from it shows no app-open ad.
    AllowAppOpen(false);
    for (Slot slot : slots) {
        if (Ready(slot)) {
            Show(slot);
            return;
        }
    }
    FallThrough(reloadAdmob, reloadAppLovin);
}

// Changes nothing, so it can be asked for slot after slot. A missing manager makes its slots not
// ready. The two rewarded Admob formats are judged by flags the manager keeps from its ad events,
// the others by asking the manager.
bool AddsCalling::Ready(Slot slot) {
    AdmobAdsManager* admob = _AdmobAdsManager.get();
    AppLovinAdsManager* max = _AppLovinAdsManager.get();
    switch (slot) {
        case Slot::AppLovinInterstitial: return max && max->isInterstitialLoaded();
        case Slot::AdmobInterstitial: return admob && admob->isInterstitialLoaded();
        case Slot::AdmobSecondInterstitial: return admob && admob->isSecondInterstitialLoaded();
        case Slot::AdmobRewardedInterstitial: return admob && admob->RewardedInterstitialAdLoaded;
        case Slot::AdmobRewarded: return admob && admob->RewardedAdLoaded;
        case Slot::AppLovinRewarded: return max && max->isRewardedLoaded();
    }
    return false;
}

// Only a slot found ready is shown, so its manager is there.
void AddsCalling::Show(Slot slot) {
    // Ready and Show run in the same call with no wait between them, so the manager found there is
    // still present. A call to Show without that test would need its own null checks.
    AdmobAdsManager* admob = _AdmobAdsManager.get();
    AppLovinAdsManager* max = _AppLovinAdsManager.get();
    switch (slot) {
        case Slot::AppLovinInterstitial: max->ShowInterstitial(); return;
        case Slot::AdmobInterstitial: admob->ShowInterstitial(); return;
        case Slot::AdmobSecondInterstitial: admob->ShowSecondInterstitial(); return;
        case Slot::AdmobRewardedInterstitial: admob->ShowRewardedInterstitial(); return;
        case Slot::AdmobRewarded: admob->ShowRewardedAd(); return;
        case Slot::AppLovinRewarded: max->ShowRewardedAd(); return;
    }
}

// Ends a chain that found nothing. The Admob reload starts its work after a wait, so it serves
// later requests and not this one; the in-house ad answers this one.
void AddsCalling::FallThrough(bool reloadAdmob, bool reloadAppLovin) {
    AdmobAdsManager* admob = _AdmobAdsManager.get();
    if (reloadAdmob && admob) admob->LoadAds();
    if (reloadAppLovin)
        if (AppLovinAdsManager* max = _AppLovinAdsManager.get()) max->LoadAds();
    if (IH_AdsManager* ih = IH_AdsManager::Instance)
        if (CrossPromoController* inHouse = ih->InHouseAd.get()) inHouse->ShowAd();
    if (admob && admob->NativeStatus()) admob->HideNativeBanner();
    // HideBanner clears the in-house banners along with the Admob ones.
    if (admob) admob->HideBanner();
    // No network ad was shown, so the ban set at the start of the chain is lifted at once and not
    // after an ad.
    AllowAppOpen(true);
}

// Reaches the AppLovin manager alone. Admob's app-open ads follow CanShowAppOpen in
// AdmobAdsManager.
void AddsCalling::AllowAppOpen(bool status) {
    if (AppLovinAdsManager* max = _AppLovinAdsManager.get()) max->AppOpenState(status);
}

// --- banners, app-open, rating ---------------------------------------------------------------

void AddsCalling::ShowBanner() {
    // Without the banner-hiding screens' manager nobody can say a banner is allowed.
    NativeAdsManager* native = NativeAdsManager::Instance;
    if (!native || !native->CanShowBanner) return;
    Adds* adds = Adds::Instance;
    if (!adds || adds->Banner == Adds::BannerType::None) return;
    AdmobAdsManager* admob = _AdmobAdsManager.get();
    if (!admob) return;
    const int region = Region();
    // Region 1 goes straight to the in-house banner without asking Admob. The task is started on
    // the Admob manager because it changes that manager's view and flag.
    if (region == 0)
        admob->RequestBanner();
    else if (region == 1)
        admob->StartCoroutine(admob->ShowInHouseBanner());
}

// Unlike ShowBanner, this asks neither CanShowBanner nor the banner type.
void AddsCalling::ShowNativeAd() {
    AdmobAdsManager* admob = _AdmobAdsManager.get();
    if (!admob) return;
    const int region = Region();
    if (region == 0)
        admob->RequestNativeBanner();
    else if (region == 1)
        admob->StartCoroutine(admob->ShowNativeInhouse());
}

void AddsCalling::ShowAppOpenAd() {
    // Both counters must be exactly 1. On a new installation the first ShowAds call brings them
    // there, whether AdsMissCount is 0 or 1.
    if (Prefs::GetInt(StoredKey::ShowAds) != 1 || Prefs::GetInt(StoredKey::MissSecondAd) != 1) return;
    IH_AdsManager* ih = IH_AdsManager::Instance;
    CrossPromoController* big = ih ? ih->Big.get() : nullptr;
    const int region = Region();
    if (region == 0) {
        // Hidden before the Admob manager is asked, which may show it again itself when it has no
        // app-open ad available.
        if (big) big->HideInhouseAd();
        SetTime();
        if (AdmobAdsManager* admob = _AdmobAdsManager.get()) admob->ShowAppOpenAd();
    } else if (region == 1) {
        if (big) big->ShowAd();
    }
}

void AddsCalling::SetTime() { StartCoroutine(SetTimeTask()); }

namespace {
// The menu panel shown last that is still shown (the pause or end panel of a frozen game).
MenuPanel* LastShownPanel() {
    // Searches from the end, where the latest panel stands, and passes over empty or inactive
    // entries. The result is null when there is no UI system or no panel is active.
    auto* ui = World::Current().FindSystem<UiSystem>();
    if (!ui) return nullptr;
    const auto& shown = ui->navigation().shownPanels();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (*it && (*it)->isActiveAndEnabled()) return it->get();
    return nullptr;
}
}  // namespace

// Example: a game paused at 0 runs at 1 for half a second and returns to 0 if its pause panel is
// still up. At a scale of 1 or more nothing is raised and nothing is restored.
Task AddsCalling::SetTimeTask() {
    const float remembered = Time::timeScale;
    const bool raised = remembered < 1.0f;
    if (raised) Time::timeScale = 1.0f;
    const Ref<MenuPanel> pausedBy(LastShownPanel());
    // Remembered apart from the reference, because an empty reference after the wait could mean
    // that there was no panel or that the panel has gone, and only the second cancels the restore.
    const bool hadPanel = static_cast<bool>(pausedBy);
    // Counted in real time, so the wait keeps its length even if the scale is set to 0 meanwhile.
    co_await WaitForSecondsRealtime(0.5f);
    // A scale other than 1 was set by someone else during the wait, so it is kept.
    if (!raised || Time::timeScale != 1.0f) co_return;
    // The panel that froze the game closed meanwhile (its resume set the same 1): play goes on.
    if (hadPanel && !(pausedBy && pausedBy->isActiveAndEnabled())) co_return;
    Time::timeScale = remembered;
}

namespace {
// The page id comes from the platform's application identifier, not from AddIds::Package.
std::string StorePage() {
    const AdsPlatform& p = AdsPlatform::Of();
    return p.storeAddress + "/store/apps/details?id=" + p.applicationIdentifier;
}
}  // namespace

void AddsCalling::ShowRating() {
    SetTime();
    AdsPlatform::Of().OpenURL(StorePage());
}

// Opens the same page as ShowRating but leaves the time scale alone.
void AddsCalling::MoreGames() { AdsPlatform::Of().OpenURL(StorePage()); }

// Tells whether an opportunity has been recorded, by ShowAds or by the launch task, not whether an
// ad is loaded.
bool AddsCalling::CanShowAd() const { return Prefs::GetInt(StoredKey::ShowAds) != 0; }

// A missing Adds instance counts as in-house ads being allowed.
bool AddsCalling::InhouseDisabled() const {
    Adds* adds = Adds::Instance;
    return adds && adds->DisableInhouse == Adds::InhouseStatus::Yes;
}

}  // namespace zk
