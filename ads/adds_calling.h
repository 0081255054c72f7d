// AddsCalling: the one door through which the game asks for ads. Per request it decides
// whether the opportunity is used (stored counters, the percentage rule), which network is
// asked first (the stored region, the device's memory, the network preference), walks a fixed
// order of ad slots across both networks, and when nothing is ready reloads them and shows the
// in-house interstitial. It never talks to an ad network itself: every slot is reached through
// AdmobAdsManager or AppLovinAdsManager. A manager or holder that is absent is skipped.
#pragma once
#include <initializer_list>

#include "ads/admob_ads_manager.h"
#include "ads/applovin_ads_manager.h"
#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

namespace zk {

template <class T> class Schema;

class AddsCalling : public Component {
public:
    static inline InstanceSlot<AddsCalling> Instance;

    // Taken from the managers' instances when the scene starts.
    Ref<AdmobAdsManager> _AdmobAdsManager;
    Ref<AppLovinAdsManager> _AppLovinAdsManager;

    // One interstitial opportunity: the miss rule, the percentage rule, then the routing.
    void ShowAds();
    // One rewarded request; nothing of the outcome reaches the caller.
    void ShowRewardedAds();
    // Routed like ShowAds, without the counters.
    void ShowInAppsAdds();
    void ShowBanner();
    void ShowNativeAd();
    // Only once an interstitial opportunity has come and the miss rule is served.
    void ShowAppOpenAd();
    // The store page of the app, with the time-scale task first.
    void ShowRating();
    void MoreGames();
    void RateAtAppstore() {}
    void RateHere() {}
    bool CanShowAd() const;
    bool InhouseDisabled() const;
    // Lets a frozen game run for 0.5 real seconds, then puts its time scale back: only when the
    // scale is still the 1 set here and the menu panel shown when it began (the pause or end
    // panel) is still shown; a resume or a new pause meanwhile stands. A game running at 1 or
    // more is left as it is.
    void SetTime();

    // The eight chains: each forbids app-open ads, shows the first ready slot in its order,
    // or falls through.
    void AppLovinAdmobAds();
    void AdmobAppLovinAds();
    void AdmobAds();
    void AppLovinAds();
    void AppLovinAdmobRewardedAds();
    void AdmobAppLovinRewardedAds();
    void AppLovinRewardedAds();
    void AdmobRewardedAds();

    void Awake() override { Instance.Register(this); }
    void Start() override;
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<AddsCalling>& s);

    enum class Slot {
        AppLovinInterstitial,
        AdmobInterstitial,
        AdmobSecondInterstitial,
        AdmobRewardedInterstitial,
        AdmobRewarded,
        AppLovinRewarded,
    };

private:
    void Route(bool rewarded);
    void RunChain(std::initializer_list<Slot> slots, bool reloadAdmob, bool reloadAppLovin);
    bool Ready(Slot slot);
    void Show(Slot slot);
    void FallThrough(bool reloadAdmob, bool reloadAppLovin);
    void AllowAppOpen(bool status);
    Task SetTimeTask();
};

}  // namespace zk
