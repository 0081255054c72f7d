#include "ads/admob_ads_manager.h"

#include "ads/adds.h"
#include "ads/ih_ads_manager.h"
#include "engine/core/time.h"

namespace zk {

namespace {
// The in-house placement held under `which`; nullptr when there is no holder or no placement.
CrossPromoController* InHouse(Ref<CrossPromoController> IH_AdsManager::*which) {
    IH_AdsManager* ih = IH_AdsManager::Instance;
    return ih ? (ih->*which).get() : nullptr;
}
}  // namespace

// Without the network's SDK nothing is ever loaded: no slot is ready and a show finds nothing.
bool AdmobAdsManager::isInterstitialLoaded() { return false; }
bool AdmobAdsManager::isSecondInterstitialLoaded() { return false; }
void AdmobAdsManager::ShowInterstitial() {}
void AdmobAdsManager::ShowSecondInterstitial() {}
void AdmobAdsManager::ShowRewardedAd() {}
void AdmobAdsManager::ShowRewardedInterstitial() {}
void AdmobAdsManager::RequestBanner() {}
void AdmobAdsManager::RequestNativeBanner() {}
bool AdmobAdsManager::NativeStatus() { return false; }
void AdmobAdsManager::HideNativeBanner() {}

// A full-screen ad shown from a frozen panel lets the game run again behind it.
void AdmobAdsManager::LoadAds() { Time::timeScale = 1.0f; }

void AdmobAdsManager::HideBanner() {
    BannerShowing = false;
    if (CrossPromoController* p = InHouse(&IH_AdsManager::TopBanner)) p->HideInhouseAd();
    if (CrossPromoController* p = InHouse(&IH_AdsManager::SmartBanner)) p->HideInhouseAd();
}

Task AdmobAdsManager::ShowInHouseBanner() {
    co_await WaitForSecondsRealtime(0.1f);
    Adds* adds = Adds::Instance;
    if (adds && adds->Banner == Adds::BannerType::TopBanner) {
        if (CrossPromoController* p = InHouse(&IH_AdsManager::TopBanner)) p->ShowAd();
    } else if (adds && adds->Banner == Adds::BannerType::SmartBanner) {
        if (CrossPromoController* p = InHouse(&IH_AdsManager::SmartBanner)) p->ShowAd();
    }
    BannerShowing = true;
}

Task AdmobAdsManager::ShowNativeInhouse() {
    co_await WaitForSecondsRealtime(0.1f);
    if (NativeStatus()) HideNativeBanner();
    if (CrossPromoController* p = InHouse(&IH_AdsManager::Native)) p->ShowAd();
}

// No app-open ad is ever available without the SDK, so the in-house Big stands in.
void AdmobAdsManager::ShowAppOpenAd() {
    if (!CanShowAppOpen) return;
    if (!NativeStatus())
        if (CrossPromoController* p = InHouse(&IH_AdsManager::Big)) p->ShowAd();
}

}  // namespace zk
