// The advertising room (zk_ads): ad configuration and policy (AddIds, Adds), the dispatcher
// (AddsCalling) and what it reaches: the two network managers, the in-house placements and the
// banner switch of the banner-hiding screens. Over the engine alone; level play reaches it only
// through AddsCalling, wired in by the program.
#pragma once

namespace zk {
class TypeRegistry;

// AddIds, Adds, AddsCalling, AdmobAdsManager, AppLovinAdsManager, IH_AdsManager, AdsProvider,
// CrossPromoController, the ad-visibility components (NativeAdsManager and the screens' ones),
// AdsManager, AdsTestPanel, AdsTestMenuItem and AdsTestPanelKey.
void RegisterAdsTypes(TypeRegistry& r);
}  // namespace zk
