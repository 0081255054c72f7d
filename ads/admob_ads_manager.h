// AdmobAdsManager: the first ad network as the dispatcher reaches it: slot readiness, showing
// a slot, reloading, the banners and the medium rectangle with their in-house substitutes, and
// the app-open ad. The network's SDK is not part of the build yet, so no slot ever loads; what
// needs no SDK (the in-house substitutes, the banner flags, the time scale on reload) is done.
// The operations are virtual so that tests can put a recording manager in its place.
#pragma once
#include "engine/core/component.h"
#include "engine/core/instance.h"

namespace zk {

template <class T> class Schema;

class AdmobAdsManager : public Component {
public:
    static inline InstanceSlot<AdmobAdsManager> Instance;

    // Enables this network's log lines.
    bool ShowDebug = false;
    // Whether ShowAppOpenAd may show anything; the chains turn it off while an ad is shown.
    bool CanShowAppOpen = true;
    // A network banner or its in-house substitute is meant to be on screen.
    bool BannerShowing = false;
    // A rewarded ad, or a rewarded interstitial, is loaded and not yet opened.
    bool RewardedAdLoaded = false;
    bool RewardedInterstitialAdLoaded = false;

    // The two interstitial slots: each exists and can be shown.
    virtual bool isInterstitialLoaded();
    virtual bool isSecondInterstitialLoaded();
    virtual void ShowInterstitial();
    virtual void ShowSecondInterstitial();
    virtual void ShowRewardedAd();
    virtual void ShowRewardedInterstitial();
    // Restarts the reload of every slot; the game runs again (time scale 1) meanwhile.
    virtual void LoadAds();
    // A new fixed banner in place of the banners.
    virtual void RequestBanner();
    // Removes both banners and the in-house top and smart banners.
    virtual void HideBanner();
    // A new medium rectangle in place of the old one.
    virtual void RequestNativeBanner();
    // Whether a medium-rectangle view exists; and removing it.
    virtual bool NativeStatus();
    virtual void HideNativeBanner();
    // Timed tasks: the in-house top or smart banner, or the in-house medium rectangle, after
    // 0.1 s of real time.
    virtual Task ShowInHouseBanner();
    virtual Task ShowNativeInhouse();
    // The app-open ad when one is available, else the in-house Big (when no medium rectangle
    // is up) and a new load.
    virtual void ShowAppOpenAd();

    void Awake() override { Instance.Register(this); }
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<AdmobAdsManager>& s);
};

}  // namespace zk
