// The ad layer's component types, under the names scene files and scripts use; each one's
// fields and operations are described beside the class.
#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads.h"
#include "ads/ads_provider.h"
#include "ads/ads_test_panel.h"
#include "ads/applovin_ads_manager.h"
#include "ads/ih_ads_manager.h"
#include "ads/native_ads_manager.h"
#include "engine/scene/describe.h"

namespace zk {

// Gives the registry one entry per class, tying the C++ type to a string key spelled the same. The
// key is plain text, so renaming a class leaves it as it was, while changing the key cuts off data
// that still uses the old spelling. In builds with the ad layer RegisterAllTypes calls this, and
// main does so before the scene files are registered, so the names are known by the time a scene
// loads.
void RegisterAdsTypes(TypeRegistry& r) {
    r.Register<AddIds>("AddIds");
    r.Register<Adds>("Adds");
    r.Register<AddsCalling>("AddsCalling");
    r.Register<AdmobAdsManager>("AdmobAdsManager");
    r.Register<DeviceTypeChecker>("DeviceTypeChecker");
    r.Register<AppLovinAdsManager>("AppLovinAdsManager");
    r.Register<IH_AdsManager>("IH_AdsManager");
    r.Register<CrossPromoController>("CrossPromoController");
    r.Register<AdsProvider>("AdsProvider");
    r.Register<NativeAdsManager>("NativeAdsManager");
    r.Register<NativeAdsController>("NativeAdsController");
    r.Register<HideBanner>("HideBanner");
    r.Register<TimelineAdsController>("TimelineAdsController");
    r.Register<AdmobNativeAds>("AdmobNativeAds");
    r.Register<PauseOnShow>("PauseOnShow");
    r.Register<LevelsAdsHandler>("LevelsAdsHandler");
    r.Register<AdsManager>("AdsManager");
    r.Register<AdsTestPanel>("AdsTestPanel");
    r.Register<AdsTestMenuItem>("AdsTestMenuItem");
    r.Register<AdsTestPanelKey>("AdsTestPanelKey");
}

}  // namespace zk
