#include "ads/ads_test_panel.h"

#include <string>

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/admob_ads_manager.h"
#include "ads/ih_ads_manager.h"
#include "engine/core/gameobject.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"

namespace zk {

void AdsTestPanel::Colour(Button* button, bool on) {
    if (!button) return;
    if (Image* image = button->GetComponent<Image>())
        image->color = on ? Color{0.0f, 1.0f, 0.0f, 1.0f} : Color{1.0f, 0.0f, 0.0f, 1.0f};
}

void AdsTestPanel::Start() {
    CheckAOstatus();
    CheckBannerStatus();
}

void AdsTestPanel::CheckAOstatus() {
    if (Prefs::GetInt("ToggleAO") == 1) {
        Colour(AppOpenButton.get(), false);
        AddIds::AdmobAOId = "";
    } else {
        Colour(AppOpenButton.get(), true);
        AddIds::AdmobAOId = kTestAppOpen;
    }
}

void AdsTestPanel::CheckBannerStatus() {
    const int32_t kind = Prefs::GetInt("Banner");
    if (kind < 0 || kind > 2) return;
    static constexpr Adds::BannerType kKinds[] = {Adds::BannerType::None, Adds::BannerType::TopBanner,
                                                  Adds::BannerType::SmartBanner};
    if (Adds* adds = Adds::Instance) adds->Banner = kKinds[kind];
    Colour(DisableBanner.get(), kind == 0);
    Colour(ShowTopBanner.get(), kind == 1);
    Colour(ShowSmartBanner.get(), kind == 2);
}

void AdsTestPanel::ToggleBanner(int32_t i) {
    Prefs::SetInt("Banner", i);
    CheckBannerStatus();
}

void AdsTestPanel::ToggleAppOpenID() {
    if (Prefs::GetInt("ToggleAO") != 0) {
        Prefs::SetInt("ToggleAO", 0);
        Colour(AppOpenButton.get(), true);
    } else {
        Prefs::SetInt("ToggleAO", 1);
        Colour(AppOpenButton.get(), false);
    }
}

namespace {
void Flip(bool& state, Button* button, std::string& id, const char* testUnit) {
    state = !state;
    AdsTestPanel::Colour(button, state);
    id = state ? testUnit : "";
}
}  // namespace

void AdsTestPanel::ToggleBannerID() { Flip(BannerState, BannerButton.get(), AddIds::AdmobBannerId, kTestBanner); }
void AdsTestPanel::ToggleInterstitialID() {
    Flip(InterstitialState, InterstitialButton.get(), AddIds::AdmobInterstitialId, kTestInterstitial);
}
void AdsTestPanel::ToggleRewardedID() { Flip(RewardedState, RewardedButton.get(), AddIds::AdmobRVId, kTestRewarded); }
void AdsTestPanel::ToggleRewardedInterID() {
    Flip(RewardedInterstitialState, RewardedInterstitialButton.get(), AddIds::AdmobRVInt, kTestRewardedInterstitial);
}
// The medium rectangle's test unit is the banner's.
void AdsTestPanel::ToggleNativeBannerID() {
    Flip(NativeState, NativeButton.get(), AddIds::AdmobNativeBannerId, kTestBanner);
}

void AdsTestPanel::ToggleAdmobNativeID() {
    AdmobNativeState = !AdmobNativeState;
    Colour(AdmobNativeButton.get(), AdmobNativeState);
}

void AdsTestPanel::ToggleNativeAdsController() {
    NativeAdsControllerState = !NativeAdsControllerState;
    if (NativeAdsController) NativeAdsController->SetActive(NativeAdsControllerState);
}

void AdsTestPanel::ToggleAdmobLogger() {
    AdmobLoggerState = !AdmobLoggerState;
    if (AdmobAdsManager* admob = AdmobAdsManager::Instance) admob->ShowDebug = AdmobLoggerState;
}

void AdsTestPanel::ShowInhouse() {
    if (IH_AdsManager* ih = IH_AdsManager::Instance)
        if (CrossPromoController* smart = ih->SmartBanner.get()) smart->ShowAd();
}

void AdsTestPanelKey::Update() {
    if (!Panel || !Input::GetKeyDown(Key)) return;
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if ((NeedControl && !control) || (NeedShift && !shift)) return;
    Panel->SetActive(!Panel->activeSelf());
}

}  // namespace zk
