/*
 * Fills the ad unit ids from the build's ZK_AD_ settings, once when the program's static data is
 * set up and again on each call of ResetToBuild. The other settings get their starting values in
 * the class, and the reset writes those again too. The values are shared by the whole program, so
 * a reset takes effect for the next reader at once.
 */
#include "ads/add_ids.h"

#include "ads/build_settings.h"

namespace zk {

std::string AddIds::AdmobAOId = ZK_AD_AdmobAOId;
std::string AddIds::AdmobAOIdStatic = ZK_AD_AdmobAOIdStatic;
std::string AddIds::AdmobBannerId = ZK_AD_AdmobBannerId;
std::string AddIds::AdmobInterstitialId = ZK_AD_AdmobInterstitialId;
std::string AddIds::AdmobInterstitialIdStatic = ZK_AD_AdmobInterstitialIdStatic;
std::string AddIds::AdmobNativeBannerId = ZK_AD_AdmobNativeBannerId;
std::string AddIds::AdmobRVInt = ZK_AD_AdmobRVInt;
std::string AddIds::AdmobRVId = ZK_AD_AdmobRVId;
std::string AddIds::AdmobAppId = ZK_AD_AdmobAppId;
std::string AddIds::AppLovinInterstitialId = ZK_AD_AppLovinInterstitialId;
std::string AddIds::AppLovinRVId = ZK_AD_AppLovinRVId;
std::string AddIds::ApplovinSdkKey = ZK_AD_ApplovinSdkKey;

void AddIds::ResetToBuild() {
    // This and the app values below repeat the initialisers in the class. Change both places
    // together, or a reset would leave other values than a fresh start does.
    PrefKey = "Max";
    AdmobAOId = ZK_AD_AdmobAOId;
    AdmobAOIdStatic = ZK_AD_AdmobAOIdStatic;
    AdmobBannerId = ZK_AD_AdmobBannerId;
    AdmobInterstitialId = ZK_AD_AdmobInterstitialId;
    AdmobInterstitialIdStatic = ZK_AD_AdmobInterstitialIdStatic;
    AdmobNativeBannerId = ZK_AD_AdmobNativeBannerId;
    AdmobRVInt = ZK_AD_AdmobRVInt;
    AdmobRVId = ZK_AD_AdmobRVId;
    AdmobAppId = ZK_AD_AdmobAppId;
    AppLovinInterstitialId = ZK_AD_AppLovinInterstitialId;
    AppLovinRVId = ZK_AD_AppLovinRVId;
    ApplovinSdkKey = ZK_AD_ApplovinSdkKey;
    AppName = "Zelkora";
    Package = "com.vorlin.Zelkora";
    Version = "2.7";
    Bundle = 21;
    JsonLink.clear();
    AdsMissCount = 1;
}

}  // namespace zk
