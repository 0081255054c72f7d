// AdmobAdsManager: the first ad network through its SDK. It initialises the network, keeps a
// fixed or adaptive banner, a medium rectangle, two interstitial slots, a rewarded ad, a
// rewarded interstitial and an app-open ad loaded, shows them when the dispatcher asks,
// reloads after every closed or failed ad, puts the in-house substitutes up when a banner or
// the medium rectangle cannot load, and shows an app-open ad when the app comes back.
// Every SDK event reaches it on the main thread, through the main-thread queue.
// The dispatcher's operations are virtual so that tests can put a recording manager in its place.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/sdk/admob_sdk.h"

namespace zk {

template <class T> class Schema;

// Phone or tablet, from the screen's diagonal and its whole-number aspect ratio.
class DeviceTypeChecker : public Component {
public:
    enum class ENUM_Device_Type : int32_t { Tablet = 0, Phone = 1, other = 2 };
    // The diagonal in inches of a screen of `width` by `height` pixels at `dpi`; 0 when the
    // density is unknown (not positive).
    static float DeviceDiagonalSizeInInches(int width, int height, float dpi);
    static float DeviceDiagonalSizeInInches();
    // Phone up to 6.5 inches or when the longer side is at least twice the shorter (in whole
    // numbers); Tablet otherwise. A screen that reports no density or a side of 0 is a Phone.
    static ENUM_Device_Type GetDeviceType(int width, int height, float dpi);
    static ENUM_Device_Type GetDeviceType();

    static void Describe(Schema<DeviceTypeChecker>& s);
};

class AdmobAdsManager : public Component {
public:
    static inline InstanceSlot<AdmobAdsManager> Instance;

    // Writes this network's log lines (AdmobLog); the ads test panel toggles it.
    bool ShowDebug = false;
    // Whether ShowAppOpenAd may show anything; off while a full-screen ad is up.
    bool CanShowAppOpen = true;
    // The running reload task (0: none).
    TaskId LoadingTask = 0;
    // A network banner or its in-house substitute is meant to be on screen.
    bool BannerShowing = false;
    std::shared_ptr<admob::BannerView> bannerView;          // TopBanner and SmartBanner kinds
    std::shared_ptr<admob::BannerView> AdaptivebannerView;  // asked for when Banner is None
    std::shared_ptr<admob::BannerView> NativebannerView;    // the medium rectangle
    std::shared_ptr<admob::FullScreenAd> interstitial;
    std::shared_ptr<admob::FullScreenAd> secondinterstitial;  // same unit id as the first
    bool RewardedAdLoaded = false;
    std::shared_ptr<admob::FullScreenAd> rewardedAd;
    std::shared_ptr<admob::FullScreenAd> rewardedInterstitialAd;
    bool RewardedInterstitialAdLoaded = false;
    // Local time, in seconds of the ad platform's clock, after which the app-open ad is not used.
    double appOpenExpireTime = 0.0;
    // Lifetime of a loaded app-open ad: 4 hours.
    double APPOPEN_TIMEOUT = 4.0 * 3600.0;
    std::shared_ptr<admob::FullScreenAd> appOpenAd;

    virtual void RequestBanner();
    void RequestAdaptiveBanner();
    // Removes both banners and the in-house top and smart banners.
    virtual void HideBanner();
    virtual void RequestNativeBanner();
    virtual void HideNativeBanner();
    // Whether a medium-rectangle view exists.
    virtual bool NativeStatus();
    // Timed tasks: the in-house substitutes after 0.1 s of real time.
    virtual Task ShowInHouseBanner();
    Task ShowInHouseAdaptiveBanner();
    virtual Task ShowNativeInhouse();

    void LoadInterstitial();
    void LoadSecondInterstitial();
    void LoadRewardedAd();
    void LoadRewardedInterstitial();
    virtual void ShowInterstitial();
    virtual void ShowSecondInterstitial();
    virtual void ShowRewardedAd();
    virtual void ShowRewardedInterstitial();
    // The slot exists and the SDK says it can be shown; the rewarded flags.
    virtual bool isInterstitialLoaded();
    virtual bool isSecondInterstitialLoaded();
    bool isRewardedLoaded() const { return RewardedAdLoaded; }
    bool isRewardedInterstitialLoaded() const { return RewardedInterstitialAdLoaded; }

    // An app-open ad is held, can be shown, and has not expired.
    bool IsAppOpenAdAvailable() const;
    void LoadAppOpenAd();
    virtual void ShowAppOpenAd();
    void DestroyAppOpenAd();

    // Restarts the reload task and lets the game run (time scale 1).
    virtual void LoadAds();
    // Builds no text of its own: a line given as a literal costs nothing while the log is off.
    void AdmobLog(std::string_view str) const;
    // A garbage collector's pass in the phone version; C++ frees as it goes, so nothing here.
    void ClearMemory() {}
    admob::AdRequest CreateRequest() const { return {}; }

    void Awake() override { Instance.Register(this); }
    void Start() override;
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<AdmobAdsManager>& s);

    // The log texts of one full-screen format.
    struct Texts;

private:
    void Initialisation();
    void OnAppStateChanged(admob::AppState state);
    Task ReloadTask();
    Task DelayedAppOpenLoad();
    bool HaveMemory() const;
    // Registers this manager's handlers on a loaded full-screen ad, with its format's texts.
    void Register(const std::shared_ptr<admob::FullScreenAd>& ad, const Texts& t);
    void RegisterBanner(const std::shared_ptr<admob::BannerView>& view, bool adaptive);
    void RegisterNative(const std::shared_ptr<admob::BannerView>& view);
    void LoadSlot(std::shared_ptr<admob::FullScreenAd> AdmobAdsManager::*slot);
    void StoreLoaded(std::shared_ptr<admob::FullScreenAd> AdmobAdsManager::*slot, std::shared_ptr<admob::FullScreenAd> ad,
                     std::optional<admob::AdError> error, const Texts& t);
    admob::AdSize AdaptiveSize() const;
};

}  // namespace zk
