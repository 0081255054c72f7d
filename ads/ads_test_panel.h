// AdsTestPanel: an in-app screen for checking the ad set-up on a device. Its buttons switch the
// first network's unit ids between empty and the network's published test units, choose the
// banner kind, switch the first network's log lines and the medium-rectangle screen, and put up
// an in-house banner. Each button shows its state by the colour of its image: green on, red off.
// AdsTestMenuItem marks what goes with the panel. AdsTestPanelKey opens and closes the panel on
// a key combination (Ctrl+Shift+A by default), as the panel has no button of its own in a menu,
// only where the build (ZK_ADS_TEST_PANEL) or the command line (--ads-test-panel) asks for it.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace zk {

template <class T> class Schema;
class Button;

class AdsTestPanel : public Component {
public:
    // The first network's published test units.
    static constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/3419835294";
    static constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";

    Ref<GameObject> NativeAdsController;
    bool NativeAdsControllerState = false;
    bool AdmobLoggerState = false;
    bool BannerState = false;
    bool InterstitialState = false;
    bool RewardedState = false;
    bool RewardedInterstitialState = false;
    bool NativeState = false;
    bool AdmobNativeState = false;
    Ref<Button> AppOpenButton;
    Ref<Button> BannerButton;
    Ref<Button> InterstitialButton;
    Ref<Button> RewardedButton;
    Ref<Button> RewardedInterstitialButton;
    Ref<Button> NativeButton;
    Ref<Button> AdmobNativeButton;
    Ref<Button> ShowTopBanner;
    Ref<Button> ShowSmartBanner;
    Ref<Button> DisableBanner;

    void Start() override;

    void ToggleAppOpenID();
    void ToggleBannerID();
    void ToggleInterstitialID();
    void ToggleRewardedID();
    void ToggleRewardedInterID();
    void ToggleNativeBannerID();
    void ToggleAdmobNativeID();
    // 0 no banner, 1 the fixed top banner, 2 the smart banner.
    void ToggleBanner(int32_t i);
    void ToggleNativeAdsController();
    void ToggleAdmobLogger();
    void ShowInhouse();
    // The store's own rating flow has nothing to do on Android.
    void RateUs() {}
    void CheckAOstatus();
    void CheckBannerStatus();

    // Colours the image on the button's object: green for on, red for off.
    static void Colour(Button* button, bool on);

    static void Describe(Schema<AdsTestPanel>& s);
};

// A marker that goes with the panel: no fields, no behaviour.
class AdsTestMenuItem : public Component {
public:
    static void Describe(Schema<AdsTestMenuItem>& s);
};

// Shows the Panel object when the key goes down while both modifiers are held, hides it on the
// next press, in a run that allows the panel (AdsPlatform::testPanel). The modifiers count
// from either side of the keyboard.
class AdsTestPanelKey : public Component {
public:
    Ref<GameObject> Panel;
    KeyCode Key = KeyCode::A;
    bool NeedControl = true;
    bool NeedShift = true;

    void Update() override;
    static void Describe(Schema<AdsTestPanelKey>& s);
};

}  // namespace zk
