/*
 * Turns presses on a test screen into changes of shared ad settings. Between them the toggles
 * write unit ids in AddIds, the banner kind in Adds and flags on other objects; they load no ads
 * themselves, so a new id counts from the next time something reads it. The app-open switch and
 * the banner kind are kept in Prefs and applied again when the panel starts, while the other
 * switches live in the component's bool fields. A separate key component turns the panel's object
 * on and off where the platform allows it.
 */
#include "ads/ads_test_panel.h"

#include <string>

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads_platform.h"
#include "ads/ih_ads_manager.h"
#include "engine/core/gameobject.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "keys/stored_keys.h"

namespace zk {

// The strings are the registered names and stand apart from the C++ identifiers, so renaming a
// member in the class leaves its registered name as it was.
void AdsTestPanel::Describe(Schema<AdsTestPanel>& s) {
    using P = AdsTestPanel;
    s.Field("NativeAdsController", &P::NativeAdsController)
        .Field("NativeAdsControllerState", &P::NativeAdsControllerState)
        .Field("AdmobLoggerState", &P::AdmobLoggerState)
        .Field("BannerState", &P::BannerState)
        .Field("InterstitialState", &P::InterstitialState)
        .Field("RewardedState", &P::RewardedState)
        .Field("RewardedInterstitialState", &P::RewardedInterstitialState)
        .Field("NativeState", &P::NativeState)
        .Field("AdmobNativeState", &P::AdmobNativeState)
        .Field("AppOpenButton", &P::AppOpenButton)
        .Field("BannerButton", &P::BannerButton)
        .Field("InterstitialButton", &P::InterstitialButton)
        .Field("RewardedButton", &P::RewardedButton)
        .Field("RewardedInterstitialButton", &P::RewardedInterstitialButton)
        .Field("NativeButton", &P::NativeButton)
        .Field("AdmobNativeButton", &P::AdmobNativeButton)
        .Field("ShowTopBanner", &P::ShowTopBanner)
        .Field("ShowSmartBanner", &P::ShowSmartBanner)
        .Field("DisableBanner", &P::DisableBanner)
        .Op("ToggleAppOpenID", &P::ToggleAppOpenID)
        .Op("ToggleBannerID", &P::ToggleBannerID)
        .Op("ToggleInterstitialID", &P::ToggleInterstitialID)
        .Op("ToggleRewardedID", &P::ToggleRewardedID)
        .Op("ToggleRewardedInterID", &P::ToggleRewardedInterID)
        .Op("ToggleNativeBannerID", &P::ToggleNativeBannerID)
        .Op("ToggleAdmobNativeID", &P::ToggleAdmobNativeID)
        .Op("ToggleBanner", &P::ToggleBanner)
        .Op("ToggleNativeAdsController", &P::ToggleNativeAdsController)
        .Op("ToggleAdmobLogger", &P::ToggleAdmobLogger)
        .Op("ShowInhouse", &P::ShowInhouse)
        .Op("RateUs", &P::RateUs)
        .Op("CheckAOstatus", &P::CheckAOstatus)
        .Op("CheckBannerStatus", &P::CheckBannerStatus);
}

void AdsTestPanel::Colour(Button* button, bool on) {
    // An unset button, or one whose object has no Image, is skipped, so the toggles still do their
    // work on a panel with some buttons missing.
    if (!button) return;
    if (Image* image = button->GetComponent<Image>())
        image->color = on ? Color{0.0f, 1.0f, 0.0f, 1.0f} : Color{1.0f, 0.0f, 0.0f, 1.0f};
}

void AdsTestPanel::Start() {
    CheckAOstatus();
    CheckBannerStatus();
}

void AdsTestPanel::CheckAOstatus() {
    // The stored value is a switch-off flag: 1 gives a red button and an empty id, 0 a green
    // button and the test unit.
    if (Prefs::GetInt(StoredKey::ToggleAO) == 1) {
        Colour(AppOpenButton.get(), false);
        AddIds::AdmobAOId = "";
    } else {
        Colour(AppOpenButton.get(), true);
        AddIds::AdmobAOId = kTestAppOpen;
    }
}

void AdsTestPanel::CheckBannerStatus() {
    const int32_t kind = Prefs::GetInt(StoredKey::Banner);
    // Guards the array index below: a stored 3 or -1 leaves Adds and the colours as they are.
    if (kind < 0 || kind > 2) return;
    static constexpr Adds::BannerType kKinds[] = {Adds::BannerType::None, Adds::BannerType::TopBanner,
                                                  Adds::BannerType::SmartBanner};
    if (Adds* adds = Adds::Instance) adds->Banner = kKinds[kind];
    // One of the three is green at a time: a stored 2 selects SmartBanner and turns the other two
    // red.
    Colour(DisableBanner.get(), kind == 0);
    Colour(ShowTopBanner.get(), kind == 1);
    Colour(ShowSmartBanner.get(), kind == 2);
}

void AdsTestPanel::ToggleBanner(int32_t i) {
    // Stored first, because CheckBannerStatus takes the kind from Prefs and not from an argument.
    Prefs::SetInt(StoredKey::Banner, i);
    CheckBannerStatus();
}

void AdsTestPanel::ToggleAppOpenID() {
    if (Prefs::GetInt(StoredKey::ToggleAO) != 0) {
        Prefs::SetInt(StoredKey::ToggleAO, 0);
        Colour(AppOpenButton.get(), true);
    } else {
        Prefs::SetInt(StoredKey::ToggleAO, 1);
        Colour(AppOpenButton.get(), false);
    }
}

namespace {
// The id is a reference to the AddIds string itself, so the change is shared at once. With
// BannerState false, the first press gives true, green and kTestBanner in AdmobBannerId; the
// second gives false, red and an empty string.
void Flip(bool& state, Button* button, std::string& id, const char* testUnit) {
    state = !state;
    AdsTestPanel::Colour(button, state);
    // The earlier id is not kept: a downloaded one is overwritten by the first press, and
    // switching off empties the string and does not bring it back.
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
    // The object follows the panel's flag, not its own active state, and the flag flips even when
    // no object is set.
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

void AdsTestMenuItem::Describe(Schema<AdsTestMenuItem>&) {}

void AdsTestPanelKey::Describe(Schema<AdsTestPanelKey>& s) {
    s.Field("Panel", &AdsTestPanelKey::Panel)
        .Field("Key", &AdsTestPanelKey::Key)
        .Field("NeedControl", &AdsTestPanelKey::NeedControl)
        .Field("NeedShift", &AdsTestPanelKey::NeedShift);
}

void AdsTestPanelKey::Update() {
    // The key must go down in this frame while the modifiers need only be held, so keeping the
    // combination pressed toggles once.
    if (!Panel || !Input::GetKeyDown(Key)) return;
    // A developer's tool: a player's run never opens it (nor applies its stored switches).
    if (!AdsPlatform::Of().testPanel) return;
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // A modifier that is not needed is not looked at: with NeedShift false, Ctrl+A works with or
    // without Shift; with both needed, Ctrl+A alone stops here.
    if ((NeedControl && !control) || (NeedShift && !shift)) return;
    Panel->SetActive(!Panel->activeSelf());
}

}  // namespace zk
