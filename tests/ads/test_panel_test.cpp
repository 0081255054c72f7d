// The ads test panel: the unit-id toggles, the banner kind, the app-open switch that holds
// until the panel's next start, the log and medium-rectangle switches, and the key that opens it.
#include "ads/ads_test_panel.h"

#include "ads/ads_platform.h"
#include "ads/native_ads_manager.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "tests/ads/ads_test_util.h"

namespace zk::adstest {
namespace {

using BT = Adds::BannerType;
// Green stands for a switch that is on and red for one that is off. The tests compare all four
// channels exactly, so these values must match what the panel paints, alpha included.
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Most tests here call Build() for the ad objects and then Open() for the panel, since the panel
// changes ids, the banner policy and the managers those objects hold. The stored preferences
// outlive a panel, so a second Open() within a test acts as the next start of the game. The two
// key tests need neither and make a bare object instead.
class Panel : public AdsTest {
protected:
    // The Image has to sit on the same object as the Button, because ColourOf looks it up from the
    // button with GetComponent.
    Button* NewButton(const char* name) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    // The panel, created now and started with the next frame.
    void Open() {
        // A second call does not remove the first panel. It makes another one beside it, and the
        // member then points to the newer.
        GameObject* o = GameObject::Create("AdsTestPanel");
        panel = o->AddComponent<AdsTestPanel>();
        // The references are filled in after the component is added but before the frame below, so
        // they are in place when the panel's start paints the buttons.
        Ref<Button>* buttons[] = {&panel->AppOpenButton, &panel->BannerButton, &panel->InterstitialButton,
                                  &panel->RewardedButton, &panel->RewardedInterstitialButton, &panel->NativeButton,
                                  &panel->AdmobNativeButton, &panel->ShowTopBanner, &panel->ShowSmartBanner,
                                  &panel->DisableBanner};
        for (Ref<Button>* b : buttons) *b = Ref<Button>(NewButton("Button"));
        world.Frames(1);
    }
    static Color ColourOf(const Ref<Button>& b) { return b->GetComponent<Image>()->color; }
    static bool Is(const Ref<Button>& b, const Color& c) {
        const Color x = ColourOf(b);
        return x.r == c.r && x.g == c.g && x.b == c.b && x.a == c.a;
    }
    // Points to the panel of the latest Open(); tests that open twice check the second one through
    // it.
    AdsTestPanel* panel = nullptr;
};

// The banner kind and the app-open id are given other values before the panel opens, so the checks
// can pass only if the start itself overwrote both: TopBanner becomes None and the id becomes the
// test unit.
TEST_F(Panel, OnAFreshInstallTheAppOpenTestUnitIsOnAndThereIsNoBanner) {
    Build();
    adds->Banner = BT::TopBanner;
    AddIds::AdmobAOId = "ca-app-pub-1111111111111111/1111111111";
    Open();
    EXPECT_TRUE(Is(panel->AppOpenButton, kGreen));
    EXPECT_EQ(AddIds::AdmobAOId, "ca-app-pub-3940256099942544/3419835294");
    EXPECT_EQ(adds->Banner, BT::None);
    EXPECT_TRUE(Is(panel->DisableBanner, kGreen));
    EXPECT_TRUE(Is(panel->ShowTopBanner, kRed));
    EXPECT_TRUE(Is(panel->ShowSmartBanner, kRed));
}

// The stored flag is inverted: 0 means the test unit is on, 1 means it is off. Toggling writes 1
// and turns the button red at once, while the id keeps its value until a second Open() empties it.
TEST_F(Panel, TheAppOpenSwitchIsStoredAndTheUnitFollowsAtTheNextStart) {
    Build();
    Open();
    panel->ToggleAppOpenID();
    EXPECT_EQ(Prefs::GetInt("ToggleAO"), 1);
    EXPECT_TRUE(Is(panel->AppOpenButton, kRed));
    EXPECT_EQ(AddIds::AdmobAOId, "ca-app-pub-3940256099942544/3419835294") << "not before the next start";
    Open();
    EXPECT_TRUE(Is(panel->AppOpenButton, kRed));
    EXPECT_EQ(AddIds::AdmobAOId, "");
    panel->ToggleAppOpenID();
    EXPECT_EQ(Prefs::GetInt("ToggleAO"), 0);
    EXPECT_TRUE(Is(panel->AppOpenButton, kGreen));
    // Any stored value but 0 counts as off for the switch, only 1 for the unit.
    Prefs::SetInt("ToggleAO", 5);
    // The two readers of the value differ. With 5 stored the check paints green because 5 is not
    // 1, while the toggle that follows writes 0, not 1, because 5 is not 0.
    panel->CheckAOstatus();
    EXPECT_TRUE(Is(panel->AppOpenButton, kGreen));
    panel->ToggleAppOpenID();
    EXPECT_EQ(Prefs::GetInt("ToggleAO"), 0);
}

TEST_F(Panel, TheStoredBannerKindSetsThePolicyAndTheButtons) {
    struct Case {
        int32_t stored;
        BT banner;
        bool none, top, smart;
    };
    // Each row names the one button that must be green for its stored value; the other two must
    // turn red. The last row leaves SmartBanner in force, and the checks of odd values further
    // down start from that.
    const Case cases[] = {{0, BT::None, true, false, false},
                          {1, BT::TopBanner, false, true, false},
                          {2, BT::SmartBanner, false, false, true}};
    Build();
    Open();
    for (const Case& c : cases) {
        panel->ToggleBanner(c.stored);
        EXPECT_EQ(Prefs::GetInt("Banner"), c.stored);
        EXPECT_EQ(adds->Banner, c.banner) << c.stored;
        EXPECT_TRUE(Is(panel->DisableBanner, c.none ? kGreen : kRed)) << c.stored;
        EXPECT_TRUE(Is(panel->ShowTopBanner, c.top ? kGreen : kRed)) << c.stored;
        EXPECT_TRUE(Is(panel->ShowSmartBanner, c.smart ? kGreen : kRed)) << c.stored;
    }
    // Any other stored value changes nothing.
    for (int32_t odd : {3, -1}) {
        // The policy and the green button stay as the last row of the table left them, so an
        // unknown number neither falls back to None nor clears the buttons.
        panel->ToggleBanner(odd);
        EXPECT_EQ(adds->Banner, BT::SmartBanner);
        EXPECT_TRUE(Is(panel->ShowSmartBanner, kGreen));
    }
    // Written straight to the preferences, past ToggleBanner, so the policy is still SmartBanner
    // here and only the start of the second panel can turn it into TopBanner.
    Prefs::SetInt("Banner", 1);
    Open();
    EXPECT_EQ(adds->Banner, BT::TopBanner) << "the start reads the stored kind";
}

// The call log shows only that a banner was requested, not its size or position. The second half
// therefore puts the real manager in place and looks at the banner that reached the network's SDK.
TEST_F(Panel, TheSmartBannerKindMakesTheNextBannerRequestAnAdaptiveTopOne) {
    Build();
    Open();
    panel->ToggleBanner(2);
    calling->ShowBanner();
    EXPECT_EQ(calls.list, std::vector<std::string>{"admob RequestBanner"});
    // The real manager asks its network for the adaptive size at the top.
    Destroy(root);
    world.Frames(1);
    root = GameObject::Create("Ads");
    // The fixture's pointers are moved to the new objects, because the old ones belonged to the
    // destroyed root. The new manager is kept in a local of its own type instead.
    adds = root->AddComponent<Adds>();
    calling = root->AddComponent<AddsCalling>();
    AdmobAdsManager* real = root->AddComponent<AdmobAdsManager>();
    root->AddComponent<NativeAdsManager>();
    world.Frames(1);
    // The kind is chosen again because the first choice was made on the Adds that has since been
    // destroyed. The panel itself is still the one opened before the swap.
    panel->ToggleBanner(2);
    calling->ShowBanner();
    // An ASSERT, so the test stops here if no view was made and does not go on to take back() of a
    // list that may be empty.
    ASSERT_TRUE(real->bannerView);
    EXPECT_EQ(admobSdk->banners.back()->position, admob::AdPosition::Top);
    EXPECT_TRUE(admobSdk->banners.back()->size.adaptive);
}

TEST_F(Panel, EachUnitToggleSwitchesItsIdBetweenTheTestUnitAndEmpty) {
    // Each toggle with its id, its state field and its button.
    struct Case {
        // Plain function pointers taking the panel, not pointers into it, because every pass of
        // the loop opens a new panel. Lambdas without captures convert to them.
        void (*toggle)(AdsTestPanel&);
        std::string* id;
        bool& (*state)(AdsTestPanel&);
        Ref<Button>& (*button)(AdsTestPanel&);
        const char* unit;
    };
    // The banner and native rows share one unit string but write to different ids, so each row
    // checks its own id as well as the string.
    const Case cases[] = {
        {[](AdsTestPanel& p) { p.ToggleBannerID(); }, &AddIds::AdmobBannerId,
         [](AdsTestPanel& p) -> bool& { return p.BannerState; }, [](AdsTestPanel& p) -> Ref<Button>& { return p.BannerButton; },
         "ca-app-pub-3940256099942544/6300978111"},
        {[](AdsTestPanel& p) { p.ToggleInterstitialID(); }, &AddIds::AdmobInterstitialId,
         [](AdsTestPanel& p) -> bool& { return p.InterstitialState; },
         [](AdsTestPanel& p) -> Ref<Button>& { return p.InterstitialButton; }, "ca-app-pub-3940256099942544/1033173712"},
        {[](AdsTestPanel& p) { p.ToggleRewardedID(); }, &AddIds::AdmobRVId,
         [](AdsTestPanel& p) -> bool& { return p.RewardedState; },
         [](AdsTestPanel& p) -> Ref<Button>& { return p.RewardedButton; }, "ca-app-pub-3940256099942544/5224354917"},
        {[](AdsTestPanel& p) { p.ToggleRewardedInterID(); }, &AddIds::AdmobRVInt,
         [](AdsTestPanel& p) -> bool& { return p.RewardedInterstitialState; },
         [](AdsTestPanel& p) -> Ref<Button>& { return p.RewardedInterstitialButton; },
         "ca-app-pub-3940256099942544/5354046379"},
        {[](AdsTestPanel& p) { p.ToggleNativeBannerID(); }, &AddIds::AdmobNativeBannerId,
         [](AdsTestPanel& p) -> bool& { return p.NativeState; },
         [](AdsTestPanel& p) -> Ref<Button>& { return p.NativeButton; }, "ca-app-pub-3940256099942544/6300978111"},
    };
    Build();
    for (const Case& c : cases) {
        *c.id = "ca-app-pub-2222222222222222/2222222222";
        Open();
        AdsTestPanel& p = *panel;
        // The id in use is not empty at this point, yet the toggle reads off: the state is the
        // panel's own and is not worked out from the id.
        EXPECT_FALSE(c.state(p)) << "toggles start off whatever id is in use";
        c.toggle(p);
        EXPECT_TRUE(c.state(p));
        EXPECT_EQ(*c.id, c.unit);
        EXPECT_TRUE(Is(c.button(p), kGreen));
        c.toggle(p);
        EXPECT_FALSE(c.state(p));
        // Switching off leaves the id empty. The 2222 id that was there before the first toggle
        // does not come back.
        EXPECT_EQ(*c.id, "");
        EXPECT_TRUE(Is(c.button(p), kRed));
    }
    Open();
    // Taken after Open(), so the comparison below covers only what the toggle does and not what
    // the panel's start may have done to the id.
    const std::string rect = AddIds::AdmobNativeBannerId;
    panel->ToggleAdmobNativeID();
    EXPECT_TRUE(panel->AdmobNativeState);
    EXPECT_TRUE(Is(panel->AdmobNativeButton, kGreen));
    EXPECT_EQ(AddIds::AdmobNativeBannerId, rect) << "no id of its own";
    panel->ToggleAdmobNativeID();
    EXPECT_TRUE(Is(panel->AdmobNativeButton, kRed));
}

TEST_F(Panel, TheLogAndMediumRectangleSwitchesAndTheInHouseBanner) {
    Build();
    Open();
    panel->ToggleAdmobLogger();
    EXPECT_TRUE(admob->ShowDebug);
    panel->ToggleAdmobLogger();
    EXPECT_FALSE(admob->ShowDebug);

    GameObject* screen = GameObject::Create("NativeScreen");
    // Hidden before the controller is added, so its opening logic waits for the panel's toggle and
    // the medium-rectangle request in the log comes from there.
    screen->SetActive(false);
    screen->AddComponent<NativeAdsController>();
    panel->NativeAdsController = Ref<GameObject>(screen);
    panel->ToggleNativeAdsController();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(calls.Has("admob RequestNativeBanner"));
    panel->ToggleNativeAdsController();
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_TRUE(native->CheckNative) << "closing ran the medium-rectangle logic";

    calls.Clear();
    // ShowInhouse and RateUs run back to back, and the exact list shows that only the first leads
    // to a recorded ad call.
    panel->ShowInhouse();
    panel->RateUs();
    EXPECT_EQ(calls.list, std::vector<std::string>{"SmartBanner ShowAd"});
}

TEST_F(Panel, CtrlShiftAOpensAndClosesThePanel) {
    AdsPlatform::Of().testPanel = true;  // the build or the command line asked for it
    GameObject* p = GameObject::Create("AdsTestPanel");
    p->SetActive(false);
    auto* key = GameObject::Create("MainMenu")->AddComponent<AdsTestPanelKey>();
    key->Panel = Ref<GameObject>(p);
    world.Frames(1);
    struct Case {
        std::vector<KeyCode> held;
        bool toggles;
    };
    const Case cases[] = {{{}, false},
                          {{KeyCode::LeftControl}, false},
                          {{KeyCode::LeftShift}, false},
                          {{KeyCode::LeftControl, KeyCode::LeftShift}, true},
                          {{KeyCode::RightControl, KeyCode::RightShift}, true}};
    for (const Case& c : cases) {
        // Read anew for each case, because a case that toggles leaves the panel in the other
        // state: the fourth opens it and the fifth closes it again.
        const bool before = p->activeSelf();
        for (KeyCode k : c.held) Input::SetKeyState(k, true);
        world.Frames(1);
        Input::SetKeyState(KeyCode::A, true);
        world.Frames(1);
        // If holding A counted as pressing it again, this frame would toggle the panel back and
        // the check at the end of the case would fail.
        world.Frames(1);  // held, not pressed again
        Input::SetKeyState(KeyCode::A, false);
        for (KeyCode k : c.held) Input::SetKeyState(k, false);
        // Lets the release register, so that the A of the next case counts as a new press.
        world.Frames(1);
        EXPECT_EQ(p->activeSelf(), c.toggles ? !before : before) << c.held.size();
    }
}

// A player's run: the keys open nothing unless the build was made with the panel or the game
// was started with --ads-test-panel.
TEST_F(Panel, UnaskedForTheKeysOpenNothing) {
    // Checked before the next line overrides the flag, since it is the default that has to match
    // the build.
    EXPECT_EQ(AdsPlatform::Of().testPanel, AdsPlatform::TestPanelBuilt());
    AdsPlatform::Of().testPanel = false;
    GameObject* p = GameObject::Create("AdsTestPanel");
    p->SetActive(false);
    auto* key = GameObject::Create("MainMenu")->AddComponent<AdsTestPanelKey>();
    key->Panel = Ref<GameObject>(p);
    world.Frames(1);
    for (KeyCode k : {KeyCode::LeftControl, KeyCode::LeftShift, KeyCode::A}) Input::SetKeyState(k, true);
    world.Frames(2);
    EXPECT_FALSE(p->activeSelf());
    for (KeyCode k : {KeyCode::LeftControl, KeyCode::LeftShift, KeyCode::A}) Input::SetKeyState(k, false);
    // A frame with the keys up makes the second attempt a fresh press, so the flag is the only
    // thing that differs between the two.
    world.Frames(1);
    // The key component has been running since before this change, so the flag has to be looked at
    // when the keys are pressed and not just once at the start.
    AdsPlatform::Of().testPanel = true;
    for (KeyCode k : {KeyCode::LeftControl, KeyCode::LeftShift, KeyCode::A}) Input::SetKeyState(k, true);
    world.Frames(2);
    EXPECT_TRUE(p->activeSelf()) << "asked for, the same keys open it";
}

}  // namespace
}  // namespace zk::adstest
