/*
 * Loads, shows and reloads the Admob ads and puts in-house ads in their place when one is missing.
 * Start prepares the units and requests the full-screen formats; results pass through StoreLoaded,
 * which fills the slot and attaches the events through Register. Closing an ad, or failing to show
 * it, leads to LoadAds, whose delayed task refills the empty slots and allows app-open ads again.
 * Banner views take another path: their handlers first check that the view is still the current
 * one, and a failed load starts an in-house task. SDK callbacks are wrapped by Main, so the
 * members are changed from the main thread.
 */
#include "ads/admob_ads_manager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/ads_events.h"
#include "ads/ads_platform.h"
#include "ads/applovin_ads_manager.h"
#include "ads/ih_ads_manager.h"
#include "ads/task_op.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/sdk/ad_networks.h"

namespace zk {

using admob::AdFormat;

// --- device class ----------------------------------------------------------------------------

namespace {
const char* DeviceTypeName(DeviceTypeChecker::ENUM_Device_Type t) {
    switch (t) {
        case DeviceTypeChecker::ENUM_Device_Type::Tablet: return "Tablet";
        case DeviceTypeChecker::ENUM_Device_Type::Phone: return "Phone";
        case DeviceTypeChecker::ENUM_Device_Type::other: return "other";
    }
    return "other";
}
}  // namespace

void DeviceTypeChecker::Describe(Schema<DeviceTypeChecker>& s) {
    s.Op("DeviceDiagonalSizeInInches", ArgKind::None,
         [](DeviceTypeChecker&, const Json&) { return Json(DeviceTypeChecker::DeviceDiagonalSizeInInches()); })
        .Op("GetDeviceType", ArgKind::None,
            [](DeviceTypeChecker&, const Json&) { return Json(DeviceTypeName(DeviceTypeChecker::GetDeviceType())); });
}

// Pythagoras on the sides in inches: 1920 by 1080 at 480 dpi is 4.0 by 2.25, a diagonal of about
// 4.59.
float DeviceTypeChecker::DeviceDiagonalSizeInInches(int width, int height, float dpi) {
    // The negated comparison catches NaN as well as 0 and negative densities.
    if (!(dpi > 0.0f)) return 0.0f;
    const float w = static_cast<float>(width) / dpi, h = static_cast<float>(height) / dpi;
    return std::sqrt(w * w + h * h);
}

float DeviceTypeChecker::DeviceDiagonalSizeInInches() {
    const DeviceInfo& d = Device::Info();
    return DeviceDiagonalSizeInInches(d.ScreenWidth(), d.ScreenHeight(), d.Dpi());
}

// A headless run or a device that reports no density would otherwise read as a screen of
// endless size (a tablet), and a side of 0 would divide by zero: such a screen is a phone.
DeviceTypeChecker::ENUM_Device_Type DeviceTypeChecker::GetDeviceType(int width, int height, float dpi) {
    if (!(dpi > 0.0f) || width <= 0 || height <= 0) return ENUM_Device_Type::Phone;
    // Up to and including 6.5 inches a screen is a phone whatever its shape; the ratio below
    // decides for larger ones.
    if (DeviceDiagonalSizeInInches(width, height, dpi) <= 6.5f) return ENUM_Device_Type::Phone;
    // Integer division drops the fraction: 2560 by 1600 gives 1, a tablet, while 2400 by 1080
    // gives 2, a phone. A large screen therefore counts as a tablet when its long side is less
    // than twice the short one.
    const int ratio = std::max(width, height) / std::min(width, height);
    return ratio > 1 ? ENUM_Device_Type::Phone : ENUM_Device_Type::Tablet;
}

DeviceTypeChecker::ENUM_Device_Type DeviceTypeChecker::GetDeviceType() {
    const DeviceInfo& d = Device::Info();
    return GetDeviceType(d.ScreenWidth(), d.ScreenHeight(), d.Dpi());
}

// --- helpers ---------------------------------------------------------------------------------

namespace {
// The pointer to member chooses one holder of IH_AdsManager. The result is null when the manager
// is absent or that holder is empty, which turns ShowInHouse and HideInHouse into calls without
// effect.
CrossPromoController* InHouse(Ref<CrossPromoController> IH_AdsManager::*which) {
    IH_AdsManager* ih = IH_AdsManager::Instance;
    return ih ? (ih->*which).get() : nullptr;
}
void ShowInHouse(Ref<CrossPromoController> IH_AdsManager::*which) {
    if (CrossPromoController* p = InHouse(which)) p->ShowAd();
}
void HideInHouse(Ref<CrossPromoController> IH_AdsManager::*which) {
    if (CrossPromoController* p = InHouse(which)) p->HideInhouseAd();
}

admob::AdmobSdk& Sdk() { return AdNetworks::Of().Admob(); }

bool Tablet() { return DeviceTypeChecker::GetDeviceType() == DeviceTypeChecker::ENUM_Device_Type::Tablet; }

// Without an Adds instance the kind is None, so RequestBanner clears the old banner and creates no
// new one.
Adds::BannerType BannerKind() {
    Adds* adds = Adds::Instance;
    return adds ? adds->Banner : Adds::BannerType::None;
}

// The argument types of the event are given explicitly, because they cannot be deduced from a
// lambda. The handler receives the manager as a reference, so it has no need to capture it.
template <class... A, class F>
auto Main(AdmobAdsManager* self, F f) {
    return OnMain<A...>(self, std::move(f));
}

// Uses the default stream format: integers are written in full, floating-point values with up to
// six significant digits.
template <class N>
std::string Number(N v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Destroy is called before the handle is dropped, because another shared owner could keep the
// object alive and releasing this handle alone would not end it. The parameter is a reference so
// that the member itself becomes empty; an empty handle is accepted.
void Destroy(std::shared_ptr<admob::BannerView>& v) {
    if (v) v->Destroy();
    v.reset();
}
void Destroy(std::shared_ptr<admob::FullScreenAd>& a) {
    if (a) a->Destroy();
    a.reset();
}
}  // namespace

// Log texts of one format together with the format, by which StoreLoaded and Register choose the
// flag to change. The pointers refer to string literals, so copies kept in event handlers stay
// valid for the whole run.
struct AdmobAdsManager::Texts {
    AdFormat format;
    const char *loadError, *noAd, *loaded, *opened, *closed, *impression, *click, *failedToShow, *paid;
};

namespace {
using T = const char*;
// Has the same fields in the same order as Texts. A field added or moved in one has to follow in
// the other, in Of and in the tables below.
struct FormatTexts {
    AdFormat format;
    T loadError, noAd, loaded, opened, closed, impression, click, failedToShow, paid;
};
constexpr FormatTexts kInterstitialTexts{AdFormat::Interstitial,
                                         "Interstitial ad failed to load with error: ",
                                         "Interstitial ad failed to load.",
                                         "Interstitial ad loaded.",
                                         "Interstitial ad opening.",
                                         "Interstitial ad closed.",
                                         "Interstitial ad recorded an impression.",
                                         "Interstitial ad recorded a click.",
                                         "Interstitial ad failed to show with error: ",
                                         "Interstitial ad received a paid event."};
constexpr FormatTexts kRewardedTexts{AdFormat::Rewarded,
                                     "Rewarded ad failed to load with error: ",
                                     "Rewarded ad failed to load.",
                                     "Rewarded ad loaded.",
                                     "Rewarded ad opening.",
                                     "Rewarded ad closed.",
                                     "Rewarded ad recorded an impression.",
                                     "Rewarded ad recorded a click.",
                                     "Rewarded ad failed to show with error: ",
                                     "Rewarded ad received a paid event."};
constexpr FormatTexts kRewardedInterstitialTexts{AdFormat::RewardedInterstitial,
                                                 "Rewarded intersitial ad failed to load with error: ",
                                                 "Rewarded intersitial ad failed to load.",
                                                 "Rewarded interstitial ad loaded.",
                                                 "Rewarded intersitial ad opening.",
                                                 "Rewarded intersitial ad closed.",
                                                 "Rewarded intersitial ad recorded an impression.",
                                                 "Rewarded intersitial ad recorded a click.",
                                                 "Rewarded intersitial ad failed to show with error: ",
                                                 "Rewarded intersitial ad received a paid event."};
constexpr FormatTexts kAppOpenTexts{AdFormat::AppOpen,
                                    "App open ad failed to load with error: ",
                                    "App open ad failed to load.",
                                    "App Open ad loaded. Please background the app and return.",
                                    "App open ad opened.",
                                    "App open ad closed.",
                                    "App open ad recorded an impression.",
                                    "App open ad recorded a click.",
                                    "App open ad failed to show with error: ",
                                    "App open ad received a paid event."};

// Copies by position. The texts all have the same type, so two swapped entries would still compile
// and would log the wrong message.
AdmobAdsManager::Texts Of(const FormatTexts& f) {
    return {f.format, f.loadError, f.noAd, f.loaded, f.opened, f.closed, f.impression, f.click, f.failedToShow, f.paid};
}

// A handle the manager holds, read as whether it holds one.
template <class C, class H>
void Held(Schema<C>& s, const char* name, H C::*member) {
    // The setter is null, because a handle cannot be made from a boolean.
    s.template Property<bool>(name, [member](const C& c) { return static_cast<bool>(c.*member); }, nullptr);
}
}  // namespace

void AdmobAdsManager::Describe(Schema<AdmobAdsManager>& s) {
    using A = AdmobAdsManager;
    s.Field("ShowDebug", &A::ShowDebug).Field("CanShowAppOpen", &A::CanShowAppOpen);
    // Shown as a yes or no: 0 stands for no reload under way.
    s.Property<bool>("LoadingTask", [](const A& m) { return m.LoadingTask != 0; }, nullptr);
    s.Field("BannerShowing", &A::BannerShowing);
    Held(s, "bannerView", &A::bannerView);
    Held(s, "AdaptivebannerView", &A::AdaptivebannerView);
    Held(s, "NativebannerView", &A::NativebannerView);
    Held(s, "interstitial", &A::interstitial);
    Held(s, "secondinterstitial", &A::secondinterstitial);
    s.Field("RewardedAdLoaded", &A::RewardedAdLoaded);
    Held(s, "rewardedAd", &A::rewardedAd);
    Held(s, "rewardedInterstitialAd", &A::rewardedInterstitialAd);
    s.Field("RewardedInterstitialAdLoaded", &A::RewardedInterstitialAdLoaded)
        .Field("appOpenExpireTime", &A::appOpenExpireTime)
        .Field("APPOPEN_TIMEOUT", &A::APPOPEN_TIMEOUT);
    Held(s, "appOpenAd", &A::appOpenAd);
    s.Op("RequestBanner", &A::RequestBanner)
        .Op("RequestAdaptiveBanner", &A::RequestAdaptiveBanner)
        .Op("HideBanner", &A::HideBanner)
        .Op("RequestNativeBanner", &A::RequestNativeBanner)
        .Op("HideNativeBanner", &A::HideNativeBanner)
        .Op("NativeStatus", &A::NativeStatus)
        .Op("ShowInHouseBanner", ArgKind::None, [](A& m, const Json&) { return StartedTask(m, m.ShowInHouseBanner()); })
        .Op("ShowInHouseAdaptiveBanner", ArgKind::None,
            [](A& m, const Json&) { return StartedTask(m, m.ShowInHouseAdaptiveBanner()); })
        .Op("ShowNativeInhouse", ArgKind::None, [](A& m, const Json&) { return StartedTask(m, m.ShowNativeInhouse()); })
        .Op("LoadInterstitial", &A::LoadInterstitial)
        .Op("LoadSecondInterstitial", &A::LoadSecondInterstitial)
        .Op("LoadRewardedAd", &A::LoadRewardedAd)
        .Op("LoadRewardedInterstitial", &A::LoadRewardedInterstitial)
        .Op("ShowInterstitial", &A::ShowInterstitial)
        .Op("ShowSecondInterstitial", &A::ShowSecondInterstitial)
        .Op("ShowRewardedAd", &A::ShowRewardedAd)
        .Op("ShowRewardedInterstitial", &A::ShowRewardedInterstitial)
        .Op("isInterstitialLoaded", &A::isInterstitialLoaded)
        .Op("isSecondInterstitialLoaded", &A::isSecondInterstitialLoaded)
        .Op("isRewardedLoaded", &A::isRewardedLoaded)
        .Op("isRewardedInterstitialLoaded", &A::isRewardedInterstitialLoaded);
    s.Property<bool>("IsAppOpenAdAvailable", [](const A& m) { return m.IsAppOpenAdAvailable(); }, nullptr);
    s.Op("LoadAppOpenAd", &A::LoadAppOpenAd)
        .Op("ShowAppOpenAd", &A::ShowAppOpenAd)
        .Op("DestroyAppOpenAd", &A::DestroyAppOpenAd)
        .Op("LoadAds", &A::LoadAds)
        .Op("AdmobLog", &A::AdmobLog)
        .Op("ClearMemory", &A::ClearMemory)
        .Op("CreateRequest", ArgKind::None, [](A&, const Json&) { return Json(); });
}

void AdmobAdsManager::AdmobLog(std::string_view str) const {
    if (ShowDebug) Debug::Log(str);
}

// A missing Adds instance counts as enough memory, so the manager then uses the regular ids and
// formats. AddsCalling::Route, by contrast, stops without one in region 0.
bool AdmobAdsManager::HaveMemory() const {
    Adds* adds = Adds::Instance;
    return !adds || adds->HaveMemory();
}

// --- start -----------------------------------------------------------------------------------

void AdmobAdsManager::Start() {
    // The units this manager uses are set up with the scene, not in the frame of their first view
    // or load.
    for (const std::string* id : {&AddIds::AdmobAOId, &AddIds::AdmobAOIdStatic, &AddIds::AdmobBannerId,
                                  &AddIds::AdmobInterstitialId, &AddIds::AdmobInterstitialIdStatic,
                                  &AddIds::AdmobNativeBannerId, &AddIds::AdmobRVId, &AddIds::AdmobRVInt})
        Sdk().PrepareUnit(*id);
    Sdk().SetiOSAppPauseOnBackground(true);
    Initialisation();
    Sdk().SubscribeAppStateChanged(Main<admob::AppState>(this, [](AdmobAdsManager& m, admob::AppState s) {
        m.OnAppStateChanged(s);
    }));
}

void AdmobAdsManager::Initialisation() {
    admob::RequestConfiguration c;
    c.testDeviceIds = {"SIMULATOR"};
    c.tagForChildDirectedTreatment = admob::TagForChildDirectedTreatment::Unspecified;
    // Set before the initialisation and the first loads, so that those requests already follow it.
    Sdk().SetRequestConfiguration(c);
    // Nothing waits for the initialisation: its completion only hands an empty action to the
    // next frame.
    admob::AdmobSdk* sdk = &Sdk();
    sdk->Initialize([sdk] { sdk->ExecuteInUpdate([] {}); });
    // These loads do not wait for one another. The two rewarded ones return at once on a device
    // without enough memory.
    LoadInterstitial();
    LoadSecondInterstitial();
    LoadRewardedAd();
    LoadRewardedInterstitial();
    // The app-open ad is requested 2 seconds after the others. Adds::LaunchTask first asks for one
    // 9 seconds into its own run.
    Invoke([this] { LoadAppOpenAd(); }, 2.0f);
}

// Already on the main thread (the subscription goes through the queue): the app-open request
// is handed to the next frame, as the SDK's executor does.
void AdmobAdsManager::OnAppStateChanged(admob::AppState state) {
    AdmobLog(std::string("App State is ") + admob::AppStateName(state));
    // Other states are logged and go no further.
    if (state != admob::AppState::Foreground) return;
    // Goes through AddsCalling and not straight to ShowAppOpenAd of this class, so the stored
    // counters and the region apply here too. The action captures nothing and looks the instance
    // up when it runs, so an AddsCalling that has gone by the next frame is skipped.
    Sdk().ExecuteInUpdate([] {
        if (AddsCalling* calling = AddsCalling::Instance) calling->ShowAppOpenAd();
    });
}

// --- banners ---------------------------------------------------------------------------------

admob::AdSize AdmobAdsManager::AdaptiveSize() const {
    return Sdk().CurrentOrientationAnchoredAdaptiveBannerAdSize(Device::Info().ScreenWidth());
}

void AdmobAdsManager::RequestBanner() {
    const std::string& id = AddIds::AdmobBannerId;
    ClearMemory();
    // Comes before the type is looked at, so None leaves no banner at all, and a repeated request
    // cannot leave an earlier view beneath the new one.
    HideBanner();
    admob::AdSize size;
    switch (BannerKind()) {
        // A tablet gets 468 by 90, any other device the SDK's standard banner size.
        case Adds::BannerType::TopBanner: size = Tablet() ? admob::AdSize{468, 90, false} : admob::AdSize::Banner(); break;
        case Adds::BannerType::SmartBanner: size = AdaptiveSize(); break;
        case Adds::BannerType::None: return;
    }
    bannerView = Sdk().CreateBannerView(id, size, admob::AdPosition::Top);
    // The handlers are attached before LoadAd, so that even an immediate result finds them.
    RegisterBanner(bannerView, false);
    bannerView->LoadAd(CreateRequest());
}

// Takes the adaptive size without asking the banner type. The view has a member of its own, by
// which the handlers tell it from the plain banner and choose the in-house task after a failure.
void AdmobAdsManager::RequestAdaptiveBanner() {
    const std::string& id = AddIds::AdmobBannerId;
    ClearMemory();
    HideBanner();
    AdaptivebannerView = Sdk().CreateBannerView(id, AdaptiveSize(), admob::AdPosition::Top);
    RegisterBanner(AdaptivebannerView, true);
    AdaptivebannerView->LoadAd(CreateRequest());
}

// Events of a view that has since been replaced or destroyed are ignored: they were on their
// way to the main thread when it went.
void AdmobAdsManager::RegisterBanner(const std::shared_ptr<admob::BannerView>& view, bool adaptive) {
    // The view and which of the two it is, kept once: the failure handler reads `adaptive`
    // from here, so that with the queue's channel and the manager's handle it still fits in
    // the event's own storage (a banner is asked for again every refresh, in play).
    struct Held {
        // Weak because the handlers are stored in the view itself: a shared pointer here would
        // make the view own itself, and it would never be freed.
        std::weak_ptr<admob::BannerView> weak;
        bool adaptive;
        bool operator()(AdmobAdsManager& m) const {
            // Both tests are needed. The lock fails for a view already freed, and the comparison
            // catches one that is still alive elsewhere but no longer held by the manager.
            std::shared_ptr<admob::BannerView> v = weak.lock();
            return v && v == (adaptive ? m.AdaptivebannerView : m.bannerView);
        }
    };
    const Held held{view, adaptive};
    view->OnBannerAdLoaded = Main<>(this, [held](AdmobAdsManager& m) {
        if (!held(m)) return;
        m.AdmobLog("Banner ad loaded.");
        // An in-house banner shown in the meantime would share the screen with the loaded one, so
        // both kinds are hidden.
        HideInHouse(&IH_AdsManager::TopBanner);
        HideInHouse(&IH_AdsManager::SmartBanner);
        m.BannerShowing = true;
    });
    auto failed = Main<admob::AdError>(this, [held](AdmobAdsManager& m, admob::AdError e) {
        if (!held(m)) return;
        m.AdmobLog("Banner ad failed to load with error: " + e.message);
        // Stays false until the task started on the next line sets it again, about 0.1 seconds
        // later.
        m.BannerShowing = false;
        m.StartCoroutine(held.adaptive ? m.ShowInHouseAdaptiveBanner() : m.ShowInHouseBanner());
    });
    // Compilation stops here when a further capture makes the handler too large for the event's
    // own storage.
    static_assert(decltype(view->OnBannerAdLoadFailed)::kStoredInline<decltype(failed)>,
                  "a banner's failure handler is kept without a heap allocation");
    view->OnBannerAdLoadFailed = std::move(failed);
    // These two handlers write to the log and change no state, so they do not check whether the
    // view is still current.
    view->OnAdFullScreenContentOpened = Main<>(this, [](AdmobAdsManager& m) { m.AdmobLog("Banner ad opening."); });
    view->OnAdFullScreenContentClosed = Main<>(this, [](AdmobAdsManager& m) { m.AdmobLog("Banner ad closed."); });
}

// Clears the banner place whatever stood there, network view or in-house panel. With nothing shown
// it does no more than set the flag to false. The native view is separate and stays.
void AdmobAdsManager::HideBanner() {
    Destroy(bannerView);
    Destroy(AdaptivebannerView);
    BannerShowing = false;
    HideInHouse(&IH_AdsManager::TopBanner);
    HideInHouse(&IH_AdsManager::SmartBanner);
}

void AdmobAdsManager::RequestNativeBanner() {
    const std::string& id = AddIds::AdmobNativeBannerId;
    ClearMemory();
    // Only the network view is replaced here. An in-house native ad stays up until the loaded
    // event below hides it, so the place does not stand empty during the request.
    Destroy(NativebannerView);
    // A tablet gets 360 by 300, any other device the SDK's medium rectangle.
    const admob::AdSize size = Tablet() ? admob::AdSize{360, 300, false} : admob::AdSize::MediumRectangle();
    // At the bottom in the middle, where the end panels keep it a place: the bottom corners hold
    // the level's thumb controls until a moment before.
    NativebannerView = Sdk().CreateBannerView(id, size, admob::AdPosition::Bottom);
    RegisterNative(NativebannerView);
    NativebannerView->LoadAd(CreateRequest());
}

void AdmobAdsManager::RegisterNative(const std::shared_ptr<admob::BannerView>& view) {
    std::weak_ptr<admob::BannerView> weak = view;
    // The same test as in RegisterBanner, with a single member to compare. The weak pointer again
    // keeps the view from owning itself through its handlers.
    auto held = [weak](AdmobAdsManager& m) {
        std::shared_ptr<admob::BannerView> v = weak.lock();
        return v && v == m.NativebannerView;
    };
    view->OnBannerAdLoaded = Main<>(this, [held](AdmobAdsManager& m) {
        if (!held(m)) return;
        m.AdmobLog("Native Banner ad loaded.");
        HideInHouse(&IH_AdsManager::Native);
    });
    view->OnBannerAdLoadFailed = Main<admob::AdError>(this, [held](AdmobAdsManager& m, admob::AdError e) {
        if (!held(m)) return;
        m.AdmobLog("Native Banner ad failed to load with error: " + e.message);
        // The task waits, removes the failed view and shows the in-house native ad in its place.
        m.StartCoroutine(m.ShowNativeInhouse());
    });
    view->OnAdFullScreenContentOpened = Main<>(this, [](AdmobAdsManager& m) { m.AdmobLog("Native Banner ad opening."); });
    view->OnAdFullScreenContentClosed = Main<>(this, [](AdmobAdsManager& m) { m.AdmobLog("Native Banner ad closed."); });
}

// Removes the network view alone; an in-house native ad is left as it is.
void AdmobAdsManager::HideNativeBanner() { Destroy(NativebannerView); }

// True from the request on, because the view exists before its ad has arrived. It says that a
// native banner is held, not that one is visible.
bool AdmobAdsManager::NativeStatus() { return static_cast<bool>(NativebannerView); }

Task AdmobAdsManager::ShowInHouseBanner() {
    // Real time, so the in-house banner also comes up while the game is frozen at a time scale of
    // 0.
    co_await WaitForSecondsRealtime(0.1f);
    // Removed before the in-house banner appears, so that the two do not share the top of the
    // screen. In region 1 AddsCalling starts this task without a request, and then there may be no
    // view to remove.
    Destroy(bannerView);
    // Read after the wait, so a banner type changed in the meantime is respected.
    const Adds::BannerType kind = BannerKind();
    if (kind == Adds::BannerType::TopBanner)
        ShowInHouse(&IH_AdsManager::TopBanner);
    else if (kind == Adds::BannerType::SmartBanner)
        ShowInHouse(&IH_AdsManager::SmartBanner);
    BannerShowing = true;
}

Task AdmobAdsManager::ShowInHouseAdaptiveBanner() {
    co_await WaitForSecondsRealtime(0.1f);
    Destroy(bannerView);
    if (BannerKind() == Adds::BannerType::None) ShowInHouse(&IH_AdsManager::SmartBanner);
    BannerShowing = true;
}

Task AdmobAdsManager::ShowNativeInhouse() {
    co_await WaitForSecondsRealtime(0.1f);
    // Once the view is gone NativeStatus is false, which lets ShowAppOpenAd put up the big
    // in-house ad again.
    Destroy(NativebannerView);
    ShowInHouse(&IH_AdsManager::Native);
}

// --- full-screen ads -------------------------------------------------------------------------

void AdmobAdsManager::LoadSlot(std::shared_ptr<admob::FullScreenAd> AdmobAdsManager::*slot) {
    // Both interstitial slots ask for the same unit and differ only in the member they fill. The
    // id is copied before the request and depends on the memory at this moment, so a change of
    // policy takes effect with the next load.
    const std::string id = HaveMemory() ? AddIds::AdmobInterstitialId : AddIds::AdmobInterstitialIdStatic;
    // Empties the slot before the request, so it reads as not loaded until the answer arrives. A
    // caller that wants to keep a ready ad has to test for it first, as ReloadTask does.
    Destroy(this->*slot);
    Sdk().LoadInterstitial(id, CreateRequest(),
                           Main<std::shared_ptr<admob::FullScreenAd>, std::optional<admob::AdError>>(
                               this, [slot](AdmobAdsManager& m, std::shared_ptr<admob::FullScreenAd> ad,
                                            std::optional<admob::AdError> e) {
                                   // The pointer to member is captured by value and applied to the
                                   // manager the callback receives, so one handler serves both
                                   // slots.
                                   m.StoreLoaded(slot, std::move(ad), std::move(e), Of(kInterstitialTexts));
                               }));
}

void AdmobAdsManager::LoadInterstitial() { LoadSlot(&AdmobAdsManager::interstitial); }
void AdmobAdsManager::LoadSecondInterstitial() { LoadSlot(&AdmobAdsManager::secondinterstitial); }

void AdmobAdsManager::LoadRewardedAd() {
    // Tested before the handle is touched, so on a low-memory device the call changes nothing.
    if (!HaveMemory()) return;
    rewardedAd.reset();
    Sdk().LoadRewarded(AddIds::AdmobRVId, CreateRequest(),
                       Main<std::shared_ptr<admob::FullScreenAd>, std::optional<admob::AdError>>(
                           this, [](AdmobAdsManager& m, std::shared_ptr<admob::FullScreenAd> ad,
                                    std::optional<admob::AdError> e) {
                               m.StoreLoaded(&AdmobAdsManager::rewardedAd, std::move(ad), std::move(e), Of(kRewardedTexts));
                           }));
}

void AdmobAdsManager::LoadRewardedInterstitial() {
    if (!HaveMemory()) return;
    Sdk().LoadRewardedInterstitial(
        AddIds::AdmobRVInt, CreateRequest(),
        Main<std::shared_ptr<admob::FullScreenAd>, std::optional<admob::AdError>>(
            this, [](AdmobAdsManager& m, std::shared_ptr<admob::FullScreenAd> ad, std::optional<admob::AdError> e) {
                m.StoreLoaded(&AdmobAdsManager::rewardedInterstitialAd, std::move(ad), std::move(e),
                              Of(kRewardedInterstitialTexts));
            }));
}

// The common end of the full-screen loads. An answer is a failure if it carries an error or if it
// carries no ad. The two rewarded formats keep their state in a flag; interstitials and the
// app-open ad are judged by their handle and CanShowAd, so no flag is set for them.
void AdmobAdsManager::StoreLoaded(std::shared_ptr<admob::FullScreenAd> AdmobAdsManager::*slot,
                                  std::shared_ptr<admob::FullScreenAd> ad, std::optional<admob::AdError> error,
                                  const Texts& t) {
    if (error || !ad) {
        // With an error its message is appended to the prefix; without one the fixed text for a
        // missing ad is logged.
        AdmobLog(error ? t.loadError + error->message : std::string(t.noAd));
        if (t.format == AdFormat::Rewarded) RewardedAdLoaded = false;
        if (t.format == AdFormat::RewardedInterstitial) RewardedInterstitialAdLoaded = false;
        return;
    }
    AdmobLog(t.loaded);
    this->*slot = ad;
    // Attached in the same call that fills the slot, so the ad cannot be shown from there before
    // its handlers are in place.
    Register(ad, t);
    if (t.format == AdFormat::Rewarded) RewardedAdLoaded = true;
    if (t.format == AdFormat::RewardedInterstitial) RewardedInterstitialAdLoaded = true;
    // The lifetime counts from the arrival of the ad, not from its request. IsAppOpenAdAvailable
    // compares with the same local clock.
    if (t.format == AdFormat::AppOpen) appOpenExpireTime = AdsPlatform::Of().LocalNow() + APPOPEN_TIMEOUT;
}

// The handlers copy the texts: the reference passed in belongs to a temporary of the load
// callback, which is gone long before the ad is opened or closed.
void AdmobAdsManager::Register(const std::shared_ptr<admob::FullScreenAd>& ad, const Texts& t) {
    // Has no effect for interstitials and app-open ads, which have no flag.
    auto flagOff = [f = t.format](AdmobAdsManager& m) {
        if (f == AdFormat::Rewarded) m.RewardedAdLoaded = false;
        if (f == AdFormat::RewardedInterstitial) m.RewardedInterstitialAdLoaded = false;
    };
    ad->OnAdFullScreenContentOpened = Main<>(this, [t, flagOff](AdmobAdsManager& m) {
        m.AdmobLog(t.opened);
        // Cleared as soon as the ad opens, because the handle stays filled: without this, the slot
        // would still read as ready for another request.
        flagOff(m);
        // Leaving an ad can bring the app back to the foreground, which asks for an app-open ad.
        // This keeps one from following at once; ReloadTask lifts the ban.
        m.CanShowAppOpen = false;
    });
    ad->OnAdFullScreenContentClosed = Main<>(this, [t, flagOff](AdmobAdsManager& m) {
        m.AdmobLog(t.closed);
        flagOff(m);
        // Starts the delayed refill, and with it the return of CanShowAppOpen.
        m.LoadAds();
    });
    // Treated like a closed ad: the flag goes off and a reload starts, so a failed display does
    // not block the slot.
    ad->OnAdFullScreenContentFailed = Main<admob::AdError>(this, [t, flagOff](AdmobAdsManager& m, admob::AdError e) {
        m.AdmobLog(t.failedToShow + e.message);
        flagOff(m);
        m.LoadAds();
    });
    ad->OnAdImpressionRecorded = Main<>(this, [t](AdmobAdsManager& m) { m.AdmobLog(t.impression); });
    ad->OnAdClicked = Main<>(this, [t](AdmobAdsManager& m) { m.AdmobLog(t.click); });
    ad->OnAdPaid = Main<admob::AdValue>(this, [t](AdmobAdsManager& m, admob::AdValue v) {
        // The format has no closing parenthesis.
        m.AdmobLog(std::string(t.paid) + " (currency: " + v.currencyCode + ", value: " + Number(v.value));
    });
}

// The handle is tested first, since the slot is empty during a load. A held ad may still report
// that it cannot be shown.
bool AdmobAdsManager::isInterstitialLoaded() { return interstitial && interstitial->CanShowAd(); }
bool AdmobAdsManager::isSecondInterstitialLoaded() { return secondinterstitial && secondinterstitial->CanShowAd(); }

void AdmobAdsManager::ShowInterstitial() {
    // AddsCalling has already asked this, but the method is also described as an operation of its
    // own and can be called without that test.
    if (!isInterstitialLoaded()) return;
    // Comes after the test, so a refused request does not trigger it, and before Show, as in the
    // other show methods.
    AdTakesTheScreen();
    interstitial->Show();
}

void AdmobAdsManager::ShowSecondInterstitial() {
    if (!isSecondInterstitialLoaded()) return;
    AdTakesTheScreen();
    secondinterstitial->Show();
}

void AdmobAdsManager::ShowRewardedAd() {
    if (!HaveMemory()) return;
    // Both tests are needed: the handle remains after the ad has been opened, and the flag,
    // cleared by the opening, is what stops a second display.
    if (!rewardedAd || !RewardedAdLoaded) return;
    AdTakesTheScreen();
    // The reward callback writes the amount to the log and passes nothing on to the game.
    rewardedAd->Show(Main<admob::Reward>(this, [](AdmobAdsManager& m, admob::Reward r) {
        m.AdmobLog("Rewarded ad granted a reward: " + Number(r.amount));
    }));
}

void AdmobAdsManager::ShowRewardedInterstitial() {
    if (!HaveMemory()) return;
    if (!rewardedInterstitialAd) {
        AdmobLog("Rewarded Interstitial ad is not ready yet.");
        return;
    }
    AdTakesTheScreen();
    rewardedInterstitialAd->Show(Main<admob::Reward>(this, [](AdmobAdsManager& m, admob::Reward r) {
        m.AdmobLog("Rewarded Interstitial ad Rewarded : " + Number(r.amount));
    }));
}

// --- app open --------------------------------------------------------------------------------

bool AdmobAdsManager::IsAppOpenAdAvailable() const {
    // The handle is tested before it is used. The limit is exclusive: at the expiry time itself
    // the ad is no longer available. An expired ad stays in the slot until LoadAppOpenAd replaces
    // it.
    return appOpenAd && appOpenAd->CanShowAd() && AdsPlatform::Of().LocalNow() < appOpenExpireTime;
}

void AdmobAdsManager::LoadAppOpenAd() {
    ClearMemory();
    // An ad that can still be shown is kept, so repeated calls, from each reload for instance, do
    // not spend a request on it.
    if (IsAppOpenAdAvailable()) return;
    // What remains here is missing, expired or not showable. It goes before the request, so
    // nothing is available until the new ad has arrived.
    Destroy(appOpenAd);
    const std::string id = HaveMemory() ? AddIds::AdmobAOId : AddIds::AdmobAOIdStatic;
    Sdk().LoadAppOpen(id, admob::ScreenOrientation::Landscape, CreateRequest(),
                      Main<std::shared_ptr<admob::FullScreenAd>, std::optional<admob::AdError>>(
                          this, [](AdmobAdsManager& m, std::shared_ptr<admob::FullScreenAd> ad,
                                   std::optional<admob::AdError> e) {
                              m.StoreLoaded(&AdmobAdsManager::appOpenAd, std::move(ad), std::move(e), Of(kAppOpenTexts));
                          }));
}

void AdmobAdsManager::ShowAppOpenAd() {
    // Off from the opening of a full-screen ad until the reload has run. A request in that time
    // has no effect, not even an in-house ad.
    if (!CanShowAppOpen) return;
    if (IsAppOpenAdAvailable()) {
        // An earlier call without an available ad may have left the big in-house ad up, so it goes
        // before the network ad opens.
        HideInHouse(&IH_AdsManager::Big);
        AdTakesTheScreen();
        appOpenAd->Show();
        return;
    }
    // A native banner view already held keeps the big in-house ad away. The load below happens in
    // either case, so a later request can find an ad.
    if (!NativeStatus()) ShowInHouse(&IH_AdsManager::Big);
    LoadAppOpenAd();
}

void AdmobAdsManager::DestroyAppOpenAd() { Destroy(appOpenAd); }

// --- reloading -------------------------------------------------------------------------------

void AdmobAdsManager::LoadAds() {
    // Keeps a single reload alive and restarts its wait. Two calls 0.4 seconds apart give one
    // reload, about 1.4 seconds after the first.
    if (LoadingTask) StopCoroutine(LoadingTask);
    LoadingTask = StartCoroutine(ReloadTask());
    // Applied at once and not after the wait: whatever scale was set before, 0 included, the game
    // runs at 1 from here on.
    Time::timeScale = 1.0f;
}

Task AdmobAdsManager::ReloadTask() {
    ClearMemory();
    // Counted in real time, so a later change of the time scale does not stretch the delay.
    co_await WaitForSecondsRealtime(1.0f);
    // Only empty slots are requested. LoadSlot destroys what its slot holds, so an unconditional
    // call would throw away an ad that is ready.
    if (!isInterstitialLoaded()) LoadInterstitial();
    if (!isSecondInterstitialLoaded()) LoadSecondInterstitial();
    // The flags decide here, not the handles, because a handle stays filled after its ad has been
    // shown.
    if (!RewardedAdLoaded) LoadRewardedAd();
    if (!RewardedInterstitialAdLoaded) LoadRewardedInterstitial();
    // Without enough memory the second network is not loaded, in line with the chain
    // AddsCalling::Route picks for such devices.
    if (HaveMemory())
        if (AppLovinAdsManager* max = AppLovinAdsManager::Instance) {
            if (!max->isInterstitialLoaded()) max->LoadInterstitial();
            if (!max->isRewardedLoaded()) max->LoadRewardedAd();
        }
    // Lifts the ban set when an ad opened. As this comes after the wait, app-open ads stay off for
    // at least a second after an ad closes.
    CanShowAppOpen = true;
    LoadAppOpenAd();
    // Marks the task as finished, so the next LoadAds does not try to stop a coroutine that has
    // already ended.
    LoadingTask = 0;
}

}  // namespace zk
