// AppLovinAdsManager: the second ad network as the dispatcher reaches it: interstitial and
// rewarded readiness, showing them, reloading, and the switch that allows or forbids the first
// network's app-open ad. The network's SDK is not part of the build yet, so nothing loads.
// The operations are virtual so that tests can put a recording manager in its place.
#pragma once
#include "engine/core/component.h"
#include "engine/core/instance.h"

namespace zk {

template <class T> class Schema;

class AppLovinAdsManager : public Component {
public:
    static inline InstanceSlot<AppLovinAdsManager> Instance;

    bool ShowDebug = false;

    virtual bool isInterstitialLoaded();
    virtual bool isRewardedLoaded();
    virtual void ShowInterstitial();
    virtual void ShowRewardedAd();
    // Restarts the reload of both units.
    virtual void LoadAds();
    // Allows or forbids the first network's app-open ad (AdmobAdsManager::CanShowAppOpen);
    // nothing when there is no first-network manager.
    virtual void AppOpenState(bool status);

    void Awake() override { Instance.Register(this); }
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<AppLovinAdsManager>& s);
};

}  // namespace zk
