// The ad-visibility components screens carry: the medium-rectangle screen, the banner-hiding
// screens, the cut-scene banner, the late native screen, the pause on in-house ad screens, the
// in-house tile of a scroll list and the dispatcher's static facade.
#include "ads/native_ads_manager.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ads_platform.h"
#include "engine/audio/audio.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "engine/input/input.h"
#include "tests/ads/ads_test_util.h"

namespace zk::adstest {
namespace {

using BT = Adds::BannerType;

// The components under test do their work when their object is shown or hidden. A test therefore
// builds the ad objects, makes a hidden screen, and drives it with SetActive, then reads the call
// log and the managers' flags. Tests that loop over cases destroy the objects and clear the log at
// the end of each pass, so no pass sees the calls of the one before.
class Visibility : public AdsTest {
protected:
    // The time scale and the audio pause are global, so a test that ends while frozen or paused,
    // even through a failed ASSERT, would carry over into the next one without this.
    ~Visibility() override {
        Time::timeScale = 1.0f;
        AudioListener::SetPause(false);
    }
    // A screen object, hidden, carrying component C.
    template <class C>
    C* Screen(const char* name) {
        // The order matters: the object is hidden before the component goes on, so the component's
        // showing logic first runs when the test calls SetActive(true).
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        return o->AddComponent<C>();
    }
    // Gives an in-house placement a window, hidden.
    GameObject* WindowOf(CrossPromoController* placement, const char* name) {
        GameObject* w = GameObject::Create(name);
        // Under the ad root, so that hiding the root takes the window off the screen while its own
        // active flag stays set.
        w->transform()->SetParent(root->transform());
        w->SetActive(false);
        placement->PromoWindow = Ref<GameObject>(w);
        return w;
    }
};

// What a medium-rectangle screen asks for as it opens and closes, with and without a banner kind.
TEST_F(Visibility, TheMediumRectangleScreenSwapsTheBannersForTheNativeAd) {
    struct Case {
        BT banner;
        std::vector<std::string> shown, hidden;
    };
    // The lists are compared whole, so order counts as well as content. Without a banner kind the
    // in-house smart banner is shown along with the native request and hidden again on closing.
    // With TopBanner there is no such substitute, and closing asks the network for the banner
    // again.
    const Case cases[] = {
        {BT::None,
         {"admob HideBanner", "TopBanner HideInhouseAd", "SmartBanner HideInhouseAd", "admob RequestNativeBanner",
          "SmartBanner ShowAd"},
         {"Native HideInhouseAd", "admob HideNativeBanner", "SmartBanner HideInhouseAd"}},
        {BT::TopBanner,
         {"admob HideBanner", "TopBanner HideInhouseAd", "SmartBanner HideInhouseAd", "admob RequestNativeBanner"},
         {"admob RequestBanner", "Native HideInhouseAd", "admob HideNativeBanner"}},
    };
    for (const Case& c : cases) {
        Build();
        adds->Banner = c.banner;
        // Both start as true, so finding them false after the screen opens proves that opening
        // cleared them.
        native->CheckBanner = native->CheckNative = true;
        auto* screen = Screen<NativeAdsController>("NativeScreen");
        screen->gameObject()->SetActive(true);
        EXPECT_FALSE(native->CheckBanner);
        EXPECT_FALSE(native->CheckNative);
        EXPECT_EQ(calls.list, c.shown);
        calls.Clear();
        admob->nativeShown = true;  // the network's medium rectangle came up
        screen->gameObject()->SetActive(false);
        EXPECT_EQ(calls.list, c.hidden);
        EXPECT_TRUE(native->CheckBanner);
        EXPECT_TRUE(native->CheckNative);
        EXPECT_NE(native->co, 0u) << "the 5 s reset runs";
        Destroy(root);
        // The screen goes together with the ad root, since the next pass builds new managers and
        // makes its own screen.
        Destroy(screen->gameObject());
        world.Frames(1);
        // Also drops whatever the teardown itself may have logged, which would otherwise stand at
        // the front of the next exact list.
        calls.Clear();
    }
}

TEST_F(Visibility, ForFiveRealSecondsAfterTheNativeScreenLateInHouseAdsAreHiddenAgain) {
    Build();
    adds->Banner = BT::None;
    GameObject* smart = WindowOf(ih->SmartBanner.get(), "SmartWindow");
    GameObject* nat = WindowOf(ih->Native.get(), "NativeWindow");
    auto* screen = Screen<NativeAdsController>("NativeScreen");
    screen->gameObject()->SetActive(true);
    // Opening and closing at once is enough to set both check flags and start the five seconds;
    // the windows that come up below fall inside that time.
    screen->gameObject()->SetActive(false);
    calls.Clear();
    // A substitute comes up late (the managers' 0.1 s tasks).
    world.Seconds(0.2);
    smart->SetActive(true);
    world.Frames(1);
    EXPECT_TRUE(calls.Has("SmartBanner HideInhouseAd"));
    // Each flag works once. Hiding the late smart banner uses up its own flag and leaves the
    // native one armed for the window that follows.
    EXPECT_FALSE(native->CheckBanner);
    EXPECT_TRUE(native->CheckNative) << "only what came up is hidden";
    nat->SetActive(true);
    world.Frames(1);
    EXPECT_TRUE(calls.Has("Native HideInhouseAd"));
    EXPECT_FALSE(native->CheckNative);

    // A window whose parent is hidden is not on screen.
    native->CheckNative = true;
    calls.Clear();
    root->SetActive(false);
    // The window's own flag is on while its root is off, so a test of activeSelf alone would
    // wrongly report it as visible.
    nat->SetActive(true);
    EXPECT_FALSE(NativeAdsManager::OnScreen(ih->Native.get()));
    root->SetActive(true);
}

TEST_F(Visibility, TheResetEndsTheChecksAfterFiveRealSecondsAndASecondResetRestartsTheWait) {
    Build();
    native->CheckBanner = native->CheckNative = true;
    native->Reset();
    // The times add up as follows: the second reset comes at 3 s, the first check at 6 s and the
    // last at 8.5 s. A first timer left running would have cleared the flags at 5 s; the restarted
    // one does so at 8 s.
    world.Seconds(3.0);
    native->Reset();  // restarts the 5 s
    world.Seconds(3.0);
    EXPECT_TRUE(native->CheckBanner) << "6 s after the first reset, 3 after the second";
    EXPECT_TRUE(native->CheckNative);
    world.Seconds(2.5);
    EXPECT_FALSE(native->CheckBanner);
    EXPECT_FALSE(native->CheckNative);
    EXPECT_EQ(native->co, 0u);

    // Real seconds: a frozen game does not hold the reset back.
    native->CheckBanner = true;
    // On game time this wait would never end, as a scale of 0 adds nothing to the clock however
    // many frames run.
    Time::timeScale = 0.0f;
    native->Reset();
    world.Seconds(5.5);
    EXPECT_FALSE(native->CheckBanner);
    // After the window the same late substitute stays up.
    adds->Banner = BT::None;
    GameObject* smart = WindowOf(ih->SmartBanner.get(), "SmartWindow");
    smart->SetActive(true);
    calls.Clear();
    // Both checks are off by now, so these frames leave the late window alone, unlike the same
    // window in the test before.
    world.Frames(2);
    EXPECT_FALSE(calls.Has("SmartBanner HideInhouseAd"));
}

TEST_F(Visibility, TheFirstBannerHidingScreenToCloseLetsTheBannerBack) {
    Build();
    adds->Banner = BT::TopBanner;
    auto* pause = Screen<HideBanner>("PausePanel");
    auto* end = Screen<HideBanner>("EndPanel");
    pause->gameObject()->SetActive(true);
    EXPECT_FALSE(native->CanShowBanner);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"admob HideBanner", "TopBanner HideInhouseAd",
                                                     "SmartBanner HideInhouseAd"}));
    // The second screen opens while the first is still up, so from here two screens want the
    // banner hidden.
    end->gameObject()->SetActive(true);
    calls.Clear();
    calling->ShowBanner();
    EXPECT_TRUE(calls.list.empty()) << "no banner while a screen hides it";
    // EndPanel is still showing here. Closing PausePanel alone sets the flag again and also asks
    // for the banner, which is where the single request in the log comes from.
    pause->gameObject()->SetActive(false);
    EXPECT_TRUE(native->CanShowBanner) << "one flag, not a count";
    EXPECT_EQ(calls.list, std::vector<std::string>{"admob RequestBanner"});
}

TEST_F(Visibility, TheCutSceneBannerIsTheAdaptiveOneOnlyWithoutABannerKind) {
    for (BT kind : {BT::None, BT::TopBanner, BT::SmartBanner}) {
        Build();
        adds->Banner = kind;
        auto* cut = Screen<TimelineAdsController>("Timeline");
        cut->gameObject()->SetActive(true);
        // Only with no banner kind does the cut scene make an adaptive view of its own. With the
        // other kinds it makes none, and closing it must not hide the banner either, as the next
        // check shows.
        EXPECT_EQ(static_cast<bool>(admob->AdaptivebannerView), kind == BT::None);
        calls.Clear();
        cut->gameObject()->SetActive(false);
        EXPECT_EQ(calls.Has("admob HideBanner"), kind == BT::None);
        Destroy(root);
        Destroy(cut->gameObject());
        world.Frames(1);
        calls.Clear();
    }
}

TEST_F(Visibility, TheNativeObjectComesUpAfterATenthOfAGameSecond) {
    GameObject* nativeAds = GameObject::Create("NativeAds");
    nativeAds->SetActive(false);
    GameObject* holder = GameObject::Create("Holder");
    // The component that waits sits on an active object of its own and switches on the other one,
    // which stays hidden until then.
    holder->AddComponent<AdmobNativeAds>()->NativeAds = Ref<GameObject>(nativeAds);
    // Frozen before the first frame, so none of the tenth of a second can pass before the check.
    Time::timeScale = 0.0f;
    world.Seconds(1.0);
    EXPECT_FALSE(nativeAds->activeSelf()) << "game seconds: nothing moves while frozen";
    Time::timeScale = 1.0f;
    // After the frozen second, which counts for nothing, 0.05 s is still short of the 0.1 s wait;
    // the next 0.1 s brings the total to 0.15 s and past it.
    world.Seconds(0.05);
    EXPECT_FALSE(nativeAds->activeSelf());
    world.Seconds(0.1);
    EXPECT_TRUE(nativeAds->activeSelf());
}

TEST_F(Visibility, AnInHouseAdScreenPausesAndGivesBackTheTimeScaleItFound) {
    // Zero is among the values because a game that was already frozen must still be frozen after
    // the ad, not set running at 1.
    for (float before : {0.0f, 0.5f, 1.0f}) {
        Time::timeScale = before;
        auto* screen = Screen<PauseOnShow>("InhouseScreen");
        screen->gameObject()->SetActive(true);
        // The pause is a tiny scale and not 0, which lets the screen tell its own pause from a
        // freeze set by something else.
        EXPECT_FLOAT_EQ(Time::timeScale, 0.0001f);
        EXPECT_TRUE(AudioListener::pause());
        EXPECT_FLOAT_EQ(screen->currentTimeScale, before);
        screen->gameObject()->SetActive(false);
        EXPECT_FLOAT_EQ(Time::timeScale, before);
        EXPECT_FALSE(AudioListener::pause());
        // PauseApp(false) while shown does the same.
        screen->gameObject()->SetActive(true);
        // Resumed by a direct call with the screen still up, so giving back the scale does not
        // depend on the object being hidden.
        screen->PauseApp(false);
        EXPECT_FLOAT_EQ(Time::timeScale, before);
        EXPECT_FALSE(AudioListener::pause());
        Destroy(screen->gameObject());
        world.Frames(1);
    }
}

// What the in-house screen gives back when it goes, by what set the scale while it was up: it
// puts back the scale it found only over its own 0.0001, and remembers only at the first pause.
TEST_F(Visibility, AnInHouseAdScreenGivesBackOnlyOverItsOwnPause) {
    // The action runs between showing and hiding, and the last field is the scale expected once
    // the screen has gone.
    struct Case {
        const char* name;
        float before;
        std::function<void(PauseOnShow*)> whileShown;
        float after;
    };
    // In the first row the scale goes from 1 to 0.0001 and then to 0 by the panel; on hiding, 0 is
    // not the screen's own value, so it stays. In the second row a repeated pause must not
    // remember 0.0001, or hiding would give that back in place of 1.
    const std::vector<Case> cases = {
        {"the pause panel freezes play behind the ad", 1.0f, [](PauseOnShow*) { Time::timeScale = 0.0f; }, 0.0f},
        {"paused twice over", 1.0f, [](PauseOnShow* s) { s->PauseApp(true); }, 1.0f},
        {"paused twice over a frozen game", 0.0f, [](PauseOnShow* s) { s->PauseApp(true); }, 0.0f},
        {"a resume while it is up", 0.0f, [](PauseOnShow*) { Time::timeScale = 1.0f; }, 1.0f},
        {"nothing else", 0.5f, [](PauseOnShow*) {}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::timeScale = c.before;
        auto* screen = Screen<PauseOnShow>("InhouseScreen");
        screen->gameObject()->SetActive(true);
        c.whileShown(screen);
        EXPECT_FLOAT_EQ(screen->currentTimeScale, c.before) << "remembered at the first pause";
        screen->gameObject()->SetActive(false);
        EXPECT_FLOAT_EQ(Time::timeScale, c.after);
        // Sound comes back in every case, even where the time scale is left as something else set
        // it.
        EXPECT_FALSE(AudioListener::pause());
        // Shown and hidden again: it remembers afresh.
        Time::timeScale = 0.75f;
        // No case starts from 0.75, so a value left over from the first showing would be noticed
        // here.
        screen->gameObject()->SetActive(true);
        screen->gameObject()->SetActive(false);
        EXPECT_FLOAT_EQ(Time::timeScale, 0.75f);
        Destroy(screen->gameObject());
        world.Frames(1);
    }
}

TEST_F(Visibility, AnInHouseAdScreenLetsGoOfWhatWasHeld) {
    auto* screen = Screen<PauseOnShow>("InhouseScreen");
    Input::SetKeyState(KeyCode::UpArrow, true);
    world.Frames(1);
    // Makes sure the key really counted as held before the ad; otherwise the check below would
    // pass without showing anything.
    ASSERT_TRUE(Input::GetKey(KeyCode::UpArrow));
    screen->gameObject()->SetActive(true);
    world.Frames(1);
    // The test has not released the key itself, so the change can only come from showing the
    // screen.
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow)) << "the gas held before the ad is let go";
    screen->gameObject()->SetActive(false);
    Time::timeScale = 1.0f;
}

// A placement that only shows its window, as the real one does once it has an app.
class WindowPlacement final : public CrossPromoController {
public:
    // Replaces the real placement's start with nothing, so the window is not touched by the logic
    // that picks an app.
    void Start() override {}
    void ShowAd() override {
        if (PromoWindow) PromoWindow->SetActive(true);
    }
    void HideInhouseAd() override {
        if (PromoWindow) PromoWindow->SetActive(false);
    }
};

// BuildList makes the list and adds the handler last, since the handler looks for what is already
// around its tile. The tile then leaves the list and waits until its placement's window is up.
// Each test calls BuildList itself and then runs frames.
class ScrollTile : public Visibility {
protected:
    // A scroll list whose content holds three level tiles with the in-house tile second.
    void BuildList() {
        GameObject* list = GameObject::Create("Levels");
        scroll = list->AddComponent<ScrollRect>();
        content = GameObject::Create("Content");
        content->transform()->SetParent(list->transform());
        scroll->content = Ref<RectTransform>(content->AddComponent<RectTransform>());
        for (const char* n : {"Level1", "Ad", "Level2"}) {
            GameObject* t = GameObject::Create(n);
            t->transform()->SetParent(content->transform());
            // The tile is the second of three children, so its index is 1, with a level tile on
            // each side to show whether it returns to the right place.
            if (std::string(n) == "Ad") tile = t;
        }
        GameObject* window = GameObject::Create("Window");
        window->transform()->SetParent(tile->transform());
        placement = tile->AddComponent<WindowPlacement>();
        placement->PromoWindow = Ref<GameObject>(window);
        // Half size on purpose: the tile must be back at full scale after it rejoins the list,
        // which a scale of 1 from the start would not show.
        tile->transform()->SetLocalScale(Vector3(0.5f));
        // Added after the tile has its parent and its placement, because the handler picks up both
        // as soon as it is added.
        handler = tile->AddComponent<LevelsAdsHandler>();
    }
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    GameObject* tile = nullptr;
    WindowPlacement* placement = nullptr;
    LevelsAdsHandler* handler = nullptr;
};

TEST_F(ScrollTile, TheTileJoinsTheListAtItsPlaceOnceItsWindowIsUp) {
    BuildList();
    // No frame has run yet, so everything checked from here to the first Frames call was done
    // while the handler was being added.
    EXPECT_EQ(handler->m_ScrollRect.get(), scroll);
    EXPECT_EQ(handler->m_ScrollViewAdd.get(), placement);
    EXPECT_EQ(handler->c, 1);
    EXPECT_EQ(tile->transform()->parent(), nullptr);
    EXPECT_FALSE(placement->PromoWindow->activeSelf());
    // Taken out altogether and not just hidden, the tile leaves the two level tiles as the only
    // children, so the list has no place kept for it.
    EXPECT_EQ(content->transform()->childCount(), 2);
    world.Frames(3);
    EXPECT_TRUE(handler->waiting());
    // Showing the window is the only signal given; the handler notices it on the next frame and
    // puts the tile back.
    placement->ShowAd();
    world.Frames(1);
    EXPECT_FALSE(handler->waiting());
    EXPECT_EQ(tile->transform()->parent(), content->transform());
    EXPECT_EQ(tile->transform()->GetSiblingIndex(), 1);
    // The tile went in between the two levels and not at the end, so Level2 has moved from index 1
    // back to 2.
    EXPECT_EQ(content->transform()->GetChild(2)->gameObject()->name, "Level2");
    const Vector3 s = tile->transform()->localScale();
    EXPECT_EQ(s.x, 1.0f);
    EXPECT_EQ(s.y, 1.0f);
    EXPECT_EQ(s.z, 1.0f);
}

TEST_F(ScrollTile, ATileWhoseWindowNeverComesUpStaysOutOfTheList) {
    BuildList();
    // There is no time limit that puts an empty tile back into the list: after ten seconds the
    // handler is still waiting.
    world.Seconds(10.0);
    EXPECT_TRUE(handler->waiting());
    EXPECT_EQ(tile->transform()->parent(), nullptr);
    EXPECT_EQ(content->transform()->childCount(), 2);
}

TEST_F(Visibility, TheStaticFacadeForwardsAndSwallowsAMissingDispatcher) {
    // Without any ad object every call is a no-op.
    AdsManager::Interstitial_Ad();
    AdsManager::Rewarded_Ad();
    AdsManager::Analytics("MainMenu");
    AdsManager::Rate_Us();
    AdsManager::MoreGames();
    AdsManager::Unload_Resources();
    EXPECT_EQ(Prefs::GetInt("Show_Ads"), 0);
    Build();
    // Set to 0 again after Build(), so the 1 found below can only come from the interstitial call.
    Prefs::SetInt("Show_Ads", 0);
    AdsManager::Interstitial_Ad();
    EXPECT_EQ(Prefs::GetInt("Show_Ads"), 1) << "the opportunity reached the dispatcher";
    // A rewarded ad has to be ready first, or the call would reach the dispatcher with nothing to
    // show and no show entry would appear in the log.
    Ready({kAdmobRewarded});
    AdsManager::Rewarded_Ad();
    EXPECT_TRUE(calls.Has("AppOpenState(false)"));
    EXPECT_FALSE(calls.Starting("show ").empty());
    AdsManager::MoreGames();
    EXPECT_EQ(opened.size(), 1u) << "the developer page";

    // A screen name goes to the screen-name log the program wires in; one that throws is
    // swallowed like a missing dispatcher.
    std::vector<std::string> screens;
    // The lambda keeps a reference to the local list, and the throwing one set further down takes
    // its place before the test ends.
    World::Current().GetSystem<AdsPlatform>().logScreen = [&](const std::string& s) { screens.push_back(s); };
    AdsManager::Analytics("Level Selection");
    EXPECT_EQ(screens, std::vector<std::string>{"Level Selection"});
    World::Current().GetSystem<AdsPlatform>().logScreen = [](const std::string&) { throw std::runtime_error("gone"); };
    // Nothing is checked after this call, because an exception that got out of it would itself
    // fail the test.
    AdsManager::Analytics("MainMenu");
}

}  // namespace
}  // namespace zk::adstest
