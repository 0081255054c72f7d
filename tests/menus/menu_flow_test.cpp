// The main menu, the start scene and level selection: panels, the store links, the loads and
// their 2 seconds of game time, the locks and the two ways a level is unlocked.
#include "engine/core/log.h"
#include "engine/platform/consent.h"
#include "engine/platform/device.h"
#include "menus/debug_components.h"
#include "menus/level_selection.h"
#include "menus/main_menu_controller.h"
#include "menus/setting_control.h"
#include "menus_test_util.h"

namespace zk::menustest {
namespace {

// Menu() finds the controller anew on each call, so a Load of the main menu has to come first, and
// a pointer from before a second Load is not reused. Each test gets its own fixture object, and
// with it a new world, an empty in-memory store and counters at 0.
class MainMenuTest : public MenuSceneTest {
protected:
    static MainMenuController* Menu() { return Get<MainMenuController>("Canvas"); }
};

TEST_F(MainMenuTest, StartsTheGameRunningAndShowsTheCoins) {
    Prefs::SetInt("Coins", 1400);
    // Frozen before Load, because Load also runs the frame of the starts: the 1.0 checked below
    // can then come only from loading the menu.
    Time::timeScale = 0.0f;  // a level left frozen
    Load("MainMenu");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Txt("Canvas/MainPanel/Coins"), "1400");
}

TEST_F(MainMenuTest, PlayWithoutADispatcherStillLoadsLevelSelectionAfterTwoGameSeconds) {
    Load("MainMenu");
    Menu()->PlayBtn();
    EXPECT_TRUE(Shown("Canvas/Loading"));
    // The two checks bracket the wait: at 1.9 seconds the menu must still be active, and at 1.9 +
    // 0.2 = 2.1 the new scene must be. The tenth of a second on each side leaves room for the
    // length of a frame.
    world.Seconds(1.9);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    world.Seconds(0.2);
    EXPECT_EQ(ActiveScene(), "LevelSelection");
}

TEST_F(MainMenuTest, PlayAsksTheDispatcherForOneInterstitial) {
    // Ties the fixture's two counters to the dispatcher, ordinary ads to one and rewarded ads to
    // the other, so an ad of the wrong kind fails the test as surely as a missing one.
    WithDispatcher();
    Load("MainMenu");
    Menu()->PlayBtn();
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(rewarded, 0);
}

TEST_F(MainMenuTest, TheLoadWaitsGameTime) {
    Load("MainMenu");
    Menu()->PlayBtn();
    // The clock stops only after the press, when the wait has already begun. Three seconds at
    // scale 0 add no game time, though they are longer than the wait, and the 2.1 seconds that
    // follow cover all of it.
    Time::timeScale = 0.0f;
    world.Seconds(3.0);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    Time::timeScale = 1.0f;
    world.Seconds(2.1);
    EXPECT_EQ(ActiveScene(), "LevelSelection");
}

TEST_F(MainMenuTest, PanelsSwitchAndTheExitPanelClosesByItsButton) {
    Load("MainMenu");
    Menu()->SettingBtn();
    EXPECT_FALSE(Shown("Canvas/MainPanel"));
    EXPECT_TRUE(Shown("Canvas/SettingPanel"));
    Menu()->CloseSettingBtn();
    EXPECT_TRUE(Shown("Canvas/MainPanel"));
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    Menu()->ExitBtn();
    EXPECT_TRUE(Shown("Canvas/ExitPanel"));
    // Pressed as a button, where the other steps call the controller directly, so the scene's own
    // binding from NoBtn to closing the panel is covered too. No quit may have been requested by
    // then.
    Get<Button>("Canvas/ExitPanel/NoBtn")->Press();
    EXPECT_FALSE(Shown("Canvas/ExitPanel"));
    EXPECT_FALSE(world.quitRequested());
    Menu()->ExitYes();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(MainMenuTest, StoreLinksOpenTheSettingsPagesAndAnEmptyPrivacyAddressNothing) {
    // Current() is shared by the whole process. The fixture saves it in its constructor and puts
    // it back in its destructor, so a test may overwrite the fields freely.
    AppSettings::Current().packageId = "com.vorlin.Zelkora";
    AppSettings::Current().developerId = "Vorlin Games";
    AppSettings::Current().storeAddress = "https://play.google.com/";
    AppSettings::Current().privacyUrl = "";
    Load("MainMenu");
    Menu()->RateUs();
    Menu()->MoreGames();
    Menu()->PrivacyBtn();
    // Three calls but two addresses, since the empty privacy page opens nothing. The size is
    // asserted, not merely expected, because the lines below index into the list.
    ASSERT_EQ(urls->opened.size(), 2u);
    EXPECT_EQ(urls->opened[0], "https://play.google.com/store/apps/details?id=com.vorlin.Zelkora");
    // The space in the developer's name has to arrive as %20, or the address would be cut or
    // refused.
    EXPECT_EQ(urls->opened[1], "https://play.google.com/store/apps/dev?id=Vorlin%20Games");
    // Changed with no new Load, so the address has to be read at the press and not kept from the
    // scene's start.
    AppSettings::Current().privacyUrl = "https://vorlin.example/privacy";
    Menu()->PrivacyBtn();
    ASSERT_EQ(urls->opened.size(), 3u);
    EXPECT_EQ(urls->opened[2], "https://vorlin.example/privacy");
}

// The privacy-policy button is there only when the build gives a page to open.
TEST_F(MainMenuTest, ThePrivacyPageButtonShowsOnlyWithAnAddress) {
    for (const char* url : {"", "https://vorlin.example/privacy"}) {
        SCOPED_TRACE(url);
        AppSettings::Current().privacyUrl = url;
        Load("MainMenu");
        GameObject* button = GameObject::Create("PrivacyBtn");
        Menu()->PrivacyButton = Ref<GameObject>(button);
        // Load has already run the controller's start, before PrivacyButton pointed at this
        // object. Start is called by hand so that it sees the button.
        Menu()->Start();
        // The std::string makes this a comparison of text; two const char* would compare
        // addresses.
        EXPECT_EQ(button->activeSelf(), std::string(url) != "");
    }
    AppSettings::Current().privacyUrl = "";
}

// In a web page there is no app to quit: Exit is not offered (a Yes would leave the question on
// screen over a game that no longer runs), and the bottom row's other button moves to the
// middle. On the desktop Exit asks and Yes quits.
TEST_F(MainMenuTest, ExitIsOfferedOnlyWhereTheGameCanQuit) {
    // privacyX and exitX are the places expected after Start, with 0 the middle of the row. A
    // button moves there only when it is shown and the other is hidden: on WebGL with an address,
    // privacy goes from -165 to 0, while the hidden Exit keeps its 165.
    struct Case {
        const char* platform;
        const char* privacyUrl;
        bool privacyShown, exitShown;
        float privacyX, exitX;
        bool yesQuits;
    };
    const Case cases[] = {
        {"WebGL", "https://vorlin.example/privacy", true, false, 0, 165, false},
        {"WebGL", "", false, false, -165, 165, false},
        // Last: once asked, the world's quit stands.
        {"Linux", "", false, true, -165, 0, true},
        {"Linux", "https://vorlin.example/privacy", true, true, -165, 165, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.privacyUrl);
        // The platform is filled in before the move, because Device::Use takes over the object and
        // the local pointer is empty afterwards.
        auto device = std::make_unique<FakeDeviceInfo>();
        device->platform = c.platform;
        Device::Use(std::move(device));
        AppSettings::Current().privacyUrl = c.privacyUrl;
        Load("MainMenu");
        GameObject* privacy = Obj("Canvas/MainPanel/PrivacyBtn");
        GameObject* exit = Obj("Canvas/MainPanel/ExitBtn");
        ASSERT_TRUE(privacy && exit);
        // Both buttons are put at the ends of the row again for each case, with a RectTransform
        // added where the scene's object has none. The x values checked below then depend only on
        // what Start does.
        for (auto [g, x] : {std::pair{privacy, -165.0f}, std::pair{exit, 165.0f}}) {
            auto* r = g->GetComponent<RectTransform>() ? g->GetComponent<RectTransform>() : g->AddComponent<RectTransform>();
            r->anchoredPosition = Vector2(x, -250.0f);
        }
        Menu()->PrivacyButton = Ref<GameObject>(privacy);
        Menu()->ExitButton = Ref<GameObject>(exit);
        Menu()->Start();
        EXPECT_EQ(privacy->activeSelf(), c.privacyShown);
        EXPECT_EQ(exit->activeSelf(), c.exitShown);
        EXPECT_EQ(privacy->GetComponent<RectTransform>()->anchoredPosition.x, c.privacyX);
        EXPECT_EQ(exit->GetComponent<RectTransform>()->anchoredPosition.x, c.exitX);
        // Reached all the same (a pad's binding, a script): Yes quits only where that is possible.
        Menu()->ExitBtn();
        EXPECT_TRUE(Shown("Canvas/ExitPanel"));
        Menu()->ExitYes();
        EXPECT_EQ(world.quitRequested(), c.yesQuits);
        // On the desktop the panel stays up, since the world merely notes the request and the test
        // goes on. In a page nothing will end the game, so Yes has to take the panel away.
        EXPECT_EQ(Shown("Canvas/ExitPanel"), c.yesQuits) << "in a page Yes closes the question";
    }
    // The fixture's destructor restores the settings but not the device, so the fake one is
    // replaced here.
    Device::UseDesktop();
    AppSettings::Current().privacyUrl = "";
}

// The settings' privacy entry: the consent SDK's privacy-options form, over a choice made.
TEST_F(MainMenuTest, ThePrivacyEntryShowsTheFormAgainAndTheNewChoiceStands) {
    Load("MainMenu");
    auto& sdk = consent::SimulatedConsent::Of();
    // Set after Load, as if the player had agreed earlier. Starting from a yes makes the later
    // Answer(false) a visible change, while the status has to stay Obtained.
    sdk.status = consent::ConsentStatus::Obtained;
    sdk.consentGiven = true;
    Get<SettingControl>("Canvas")->PrivacyOptions();
    EXPECT_TRUE(sdk.privacyOptionsShowing());
    EXPECT_TRUE(sdk.Answer(false));
    world.Frames(1);
    EXPECT_FALSE(sdk.formShowing());
    EXPECT_FALSE(sdk.consentGiven);
    EXPECT_EQ(sdk.status, consent::ConsentStatus::Obtained);
    // No form to show: the error is logged, nothing waits.
    sdk.formAvailable = false;
    Get<SettingControl>("Canvas")->PrivacyOptions();
    world.Frames(1);
    EXPECT_FALSE(sdk.formShowing());
    EXPECT_TRUE(Debug::HistoryContains("No privacy options form is available."));
}

TEST_F(MainMenuTest, TheBuildsPackageIdentifierIsTheDefaultSetting) {
    // Asks FromBuild and not Current, because other tests write to the current settings.
    EXPECT_EQ(AppSettings::FromBuild().packageId, "com.vorlin.Zelkora");
    EXPECT_TRUE(AppSettings::FromBuild().privacyUrl.empty());
}

TEST_F(MainMenuTest, EnableOnClickShowsOrHidesItsTarget) {
    Load("MainMenu");
    GameObject* g = GameObject::Create("Toggle");
    GameObject* target = GameObject::Create("Target");
    auto* e = g->AddComponent<EnableOnClick>();
    e->target = Ref<GameObject>(target);
    // OnClick applies the enable field and does not flip the target's state. Hiding comes first so
    // that showing has something to change.
    e->enable = false;
    e->OnClick();
    EXPECT_FALSE(target->activeSelf());
    e->enable = true;
    e->OnClick();
    EXPECT_TRUE(target->activeSelf());
}

// --- the start scene ----------------------------------------------------------------------

TEST_F(MainMenuTest, TheStartSceneOpensTheMainMenuAfterItsWait) {
    Load("Start");
    // 2.9 seconds must not be enough and 3.1 must be, which places the wait at about three
    // seconds.
    world.Seconds(2.9);
    EXPECT_EQ(ActiveScene(), "Start");
    world.Seconds(0.2);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

// --- the debug components -----------------------------------------------------------------

TEST_F(MainMenuTest, DebugComponentsOnlyWriteTheirLines) {
    Load("MainMenu");
    GameObject* g = GameObject::Create("Check");
    g->AddComponent<onEnableCheck>();
    world.Frames(1);
    EXPECT_TRUE(Debug::HistoryContains("Enabled"));
    g->SetActive(false);
    EXPECT_TRUE(Debug::HistoryContains("Disabled"));

    GameObject* b = GameObject::Create("Btn");
    auto* button = b->AddComponent<Button>();
    auto* test = b->AddComponent<ButtonTest>();
    test->btn = Ref<Button>(button);
    // The button is pressed one frame later, so this component must not take its object away
    // within that frame.
    b->AddComponent<PEDestoryTimed>();
    world.Frames(1);
    EXPECT_FALSE(Debug::HistoryContains("Pressed"));
    button->Press();
    EXPECT_TRUE(Debug::HistoryContains("Pressed"));
}

// --- level selection ----------------------------------------------------------------------

class LevelSelectionTest : public MenuSceneTest {
protected:
    static LevelSelection* Sel() { return Get<LevelSelection>("Canvas"); }
    // Playable reads the button and Locked reads the lock's picture, two separate objects found by
    // index: level 2 is Btn2 and Lock2. The tests check both, so that neither can change without
    // the other.
    static bool Playable(int i) { return Get<Button>("Canvas/Levels/Btn" + std::to_string(i))->IsInteractable(); }
    static bool Locked(int i) { return Shown("Canvas/Levels/Lock" + std::to_string(i)); }
};

TEST_F(LevelSelectionTest, AFreshInstallHasOnlyTheScenesOwnFirstLevel) {
    Prefs::SetInt("Coins", 30);
    Load("LevelSelection");
    EXPECT_TRUE(Playable(0));
    EXPECT_FALSE(Locked(0));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(Playable(i)) << i;
        EXPECT_TRUE(Locked(i)) << i;
    }
    EXPECT_EQ(Txt("Canvas/Coins"), "30");
    // The first level is open because the scene says so. Visiting the screen must not write a key
    // for it.
    EXPECT_FALSE(Prefs::HasKey("Level_0"));
}

TEST_F(LevelSelectionTest, OnlyAStoredOneUnlocks) {
    // Only an exact 1 counts. A test for non-zero would open levels 2 and 3 as well, and a test
    // for above zero would open level 2.
    Prefs::SetInt("Level_1", 1);
    Prefs::SetInt("Level_2", 2);
    Prefs::SetInt("Level_3", -1);
    Load("LevelSelection");
    EXPECT_TRUE(Playable(1));
    EXPECT_FALSE(Locked(1));
    EXPECT_FALSE(Playable(2));
    EXPECT_TRUE(Locked(2));
    EXPECT_FALSE(Playable(3));
}

TEST_F(LevelSelectionTest, ALockedButtonCannotBePressed) {
    Load("LevelSelection");
    // Goes through the button and not through Sel(), since it is the button's interactable state
    // that keeps a locked level from being chosen.
    Get<Button>("Canvas/Levels/Btn2")->Press();
    EXPECT_FALSE(Prefs::HasKey("Level"));
    EXPECT_FALSE(Shown("Canvas/LoadingScreen"));
}

TEST_F(LevelSelectionTest, SelectingStoresTheLevelAndLoadsTheLevelSceneAfterTwoSeconds) {
    Prefs::SetInt("Level_2", 1);
    Load("LevelSelection");
    // Without the reset to 1 that the press makes, the two seconds of game time would never pass
    // and the load would never come.
    Time::timeScale = 0.0f;
    Get<Button>("Canvas/Levels/Btn2")->Press();
    // The default of -5 is no level's index, so a key that was never written cannot pass for a
    // stored level.
    EXPECT_EQ(Prefs::GetInt("Level", -5), 2);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Shown("Canvas/LoadingScreen"));
    world.Seconds(1.9);
    EXPECT_EQ(ActiveScene(), "LevelSelection");
    world.Seconds(0.2);
    EXPECT_EQ(ActiveScene(), "Controller");
}

TEST_F(LevelSelectionTest, TheRewardedUnlockStoresAndOpensWhateverTheAdDoes) {
    WithDispatcher();
    Load("LevelSelection");
    Get<Button>("Canvas/Levels/Lock3")->Press();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(ads, 0);
    // Read straight after the press, with no frame in between and no result reported by the ad:
    // the unlock does not wait for one.
    EXPECT_EQ(Prefs::GetInt("Level_3"), 1);
    EXPECT_TRUE(Playable(3));
    EXPECT_FALSE(Locked(3));
    // And on every later visit, with no dispatcher any more.
    testsupport::NoAdDispatcher(world);
    Load("LevelSelection");
    EXPECT_TRUE(Playable(3));
    EXPECT_FALSE(Locked(3));
}

TEST_F(LevelSelectionTest, WithoutADispatcherTheUnlockDoesNothingAtAll) {
    Load("LevelSelection");
    Sel()->UnlockLvl(2);
    EXPECT_FALSE(Prefs::HasKey("Level_2"));
    EXPECT_FALSE(Playable(2));
    EXPECT_TRUE(Locked(2));
}

TEST_F(LevelSelectionTest, AnUnlockOfALevelWithNoButtonIsRefused) {
    WithDispatcher();
    Load("LevelSelection");
    // The buttons run from 0 to 3, so 9 and -1 miss on either side. A dispatcher is present, so
    // the refusal is due to the index alone, and it has to come before an ad is asked for.
    Sel()->UnlockLvl(9);
    Sel()->UnlockLvl(-1);
    EXPECT_FALSE(Prefs::HasKey("Level_9"));
    EXPECT_FALSE(Prefs::HasKey("Level_-1"));
    EXPECT_EQ(rewarded, 0);
}

TEST_F(LevelSelectionTest, BackLoadsTheMainMenu) {
    Load("LevelSelection");
    Get<Button>("Canvas/BackBtn")->Press();
    // Back goes through the same kind of delayed load, so the wait has to pass before the scene is
    // checked.
    world.Seconds(2.1);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

}  // namespace
}  // namespace zk::menustest
