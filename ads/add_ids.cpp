/*
 * Fills the class-level ad ids from the build settings, offers them to scenes and scripts, and
 * puts them back on request. The values belong to the class and not to a component, so a write
 * through one instance is what the next reader of the class member gets. The defaults stand twice,
 * once in an initialiser and once in ResetToBuild, and a changed default has to be entered in both
 * places.
 */
#include "ads/add_ids.h"

#include "ads/build_settings.h"
#include "engine/scene/describe.h"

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

namespace {
// A class-level value of AddIds, read and written through any AddIds component.
template <class V>
void Static(Schema<AddIds>& s, const char* name, V* value) {
    // Both lambdas ignore the component they are handed and work on the captured address. Describe
    // passes addresses of static members, which live until the program ends, so the pointer cannot
    // outlast its target.
    s.Property<V>(name, [value](const AddIds&) { return *value; }, [value](AddIds&, V v) { *value = std::move(v); });
}
}  // namespace

// Every value but the second network's SDK key, which is never shown.
void AddIds::Describe(Schema<AddIds>& s) {
    Static(s, "PrefKey", &AddIds::PrefKey);
    Static(s, "AdmobAOId", &AddIds::AdmobAOId);
    Static(s, "AdmobAOIdStatic", &AddIds::AdmobAOIdStatic);
    Static(s, "AdmobBannerId", &AddIds::AdmobBannerId);
    Static(s, "AdmobInterstitialId", &AddIds::AdmobInterstitialId);
    Static(s, "AdmobInterstitialIdStatic", &AddIds::AdmobInterstitialIdStatic);
    Static(s, "AdmobNativeBannerId", &AddIds::AdmobNativeBannerId);
    Static(s, "AdmobRVInt", &AddIds::AdmobRVInt);
    Static(s, "AdmobRVId", &AddIds::AdmobRVId);
    Static(s, "AdmobAppId", &AddIds::AdmobAppId);
    Static(s, "AppLovinInterstitialId", &AddIds::AppLovinInterstitialId);
    Static(s, "AppLovinRVId", &AddIds::AppLovinRVId);
    Static(s, "AppName", &AddIds::AppName);
    Static(s, "Package", &AddIds::Package);
    Static(s, "Version", &AddIds::Version);
    Static(s, "Bundle", &AddIds::Bundle);
    Static(s, "JsonLink", &AddIds::JsonLink);
    Static(s, "AdsMissCount", &AddIds::AdsMissCount);
}

// Assigns to the existing strings, so the addresses captured by Describe stay valid. The literals
// here have to agree with the in-class initialisers of the header.
void AddIds::ResetToBuild() {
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
    // With 1, AddsCalling::ShowAds marks the miss rule as served on its first call, so no
    // opportunity is lost to it.
    AdsMissCount = 1;
}

}  // namespace zk
