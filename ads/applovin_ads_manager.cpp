#include "ads/applovin_ads_manager.h"

#include "ads/admob_ads_manager.h"

namespace zk {

// Without the network's SDK nothing is loaded, so nothing is ready and there is nothing to reload.
bool AppLovinAdsManager::isInterstitialLoaded() { return false; }
bool AppLovinAdsManager::isRewardedLoaded() { return false; }
void AppLovinAdsManager::ShowInterstitial() {}
void AppLovinAdsManager::ShowRewardedAd() {}
void AppLovinAdsManager::LoadAds() {}

void AppLovinAdsManager::AppOpenState(bool status) {
    if (AdmobAdsManager* admob = AdmobAdsManager::Instance) admob->CanShowAppOpen = status;
}

}  // namespace zk
