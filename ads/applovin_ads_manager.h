// AppLovinAdsManager: the second ad network through its SDK. It initialises the network 3 real
// seconds after the scene starts (never on a low-memory device), keeps an interstitial and a
// rewarded ad loaded, shows them for the dispatcher, reloads after an ad is hidden or fails to
// display, offers a top banner and a medium rectangle with in-house substitutes, and owns the
// switch that allows or forbids the first network's app-open ad. Every SDK event reaches it on
// the main thread, through the main-thread queue.
// The dispatcher's operations are virtual so that tests can put a recording manager in its place.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/instance.h"

namespace zk {

template <class T> class Schema;

class AppLovinAdsManager : public Component {
public:
    static inline InstanceSlot<AppLovinAdsManager> Instance;

    // Writes the lines that go through Logger.
    bool ShowDebug = false;
    // The running reload task (0: none).
    TaskId LoadingTask = 0;
    std::string bannerAdUnitId;
    std::string mrecAdUnitId;
    // From showing the medium rectangle until it is hidden or fails to load.
    bool NativeState = false;

    // The SDK's readiness of each unit; the shows and loads act only on a device with memory.
    virtual bool isInterstitialLoaded();
    virtual bool isRewardedLoaded();
    virtual void ShowInterstitial();
    virtual void ShowRewardedAd();
    void LoadInterstitial();
    void LoadRewardedAd();
    // Restarts the reload task.
    virtual void LoadAds();
    // Allows or forbids the first network's app-open ad (AdmobAdsManager::CanShowAppOpen);
    // nothing when there is no first-network manager.
    virtual void AppOpenState(bool status);
    void ShowBanner();
    void HideBanner();
    void ShowNativeBanner();
    void HideNativeBanner();
    bool NativeStatus() const { return NativeState; }
    // Timed tasks: the in-house substitutes after 0.1 s of real time.
    Task ShowInHouseBanner();
    Task ShowInHouseNative();
    void OpenDebugger();
    void Logger(std::string str) const;
    // A garbage collector's pass in the phone version; C++ frees as it goes, so nothing here.
    void ClearMemory() {}
    void GetIds() {}

    void Awake() override { Instance.Register(this); }
    void Start() override;
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<AppLovinAdsManager>& s);

private:
    Task InitialisationTask();
    void InterstitialSetUp();
    void RewardedSetUp();
    Task ReloadTask();
    bool HaveMemory() const;
};

}  // namespace zk
