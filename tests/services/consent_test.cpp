// The consent flow over the simulated consent SDK: what is asked and when, what is shown, and
// how each stage's error ends the flow.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/consent.h"
#include "engine/platform/data_dir.h"
#include "services/app_tracking.h"
#include "tests/services/services_test_util.h"

namespace zk {
namespace {

using consent::ConsentStatus;
using consent::SimulatedConsent;
using servicestest::ServicesBase;
using servicestest::ServicesTest;

using ConsentCases = ServicesBase;

// A data folder of its own for the SDK's kept decision, for the length of a test.
struct DecisionFolder {
    // The name is made of the prefix, the test run's seed and this object's address. What an
    // earlier run may have left under the same name is removed first, since a stray decision file
    // would change the outcome. The old data directory is saved in the initializer list, before
    // the body replaces it.
    explicit DecisionFolder(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(reinterpret_cast<uintptr_t>(this)))),
          before(DataDirectory()) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SetDataDirectory(dir.string());
    }
    // The old directory is put back before the folder is deleted, so the data directory does not
    // point at a missing folder. Being a destructor, it also runs when a failed ASSERT leaves the
    // test early.
    ~DecisionFolder() {
        SetDataDirectory(before);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string before;
};

// Tests on this fixture share its one world. Those on ConsentCases make a World of their own for
// each row or launch, and the simulated SDK's state starts over with it.
class ConsentTest : public ServicesTest {
protected:
    SimulatedConsent& sdk() { return SimulatedConsent::Of(); }
    // Manual is set before any frame has run, so the component's start already sees it. With the
    // default of false the flow begins by itself after its wait.
    AppTracking* Tracking(bool manual = false) {
        tracking = GameObject::Create("Tracking")->AddComponent<AppTracking>();
        tracking->Manual = manual;
        return tracking;
    }
    AppTrackingHandler* Handler() {
        handler = GameObject::Create("ConsentPanel")->AddComponent<AppTrackingHandler>();
        return handler;
    }
    AppTracking* tracking = nullptr;
    AppTrackingHandler* handler = nullptr;
};

TEST_F(ConsentCases, OnlyTheRequiredStatusShowsTheForm) {
    struct Case {
        ConsentStatus status;
        int shows;
    };
    const Case cases[] = {{ConsentStatus::Unknown, 0},
                          {ConsentStatus::NotRequired, 0},
                          {ConsentStatus::Required, 1},
                          {ConsentStatus::Obtained, 0}};
    for (const Case& c : cases) {
        World w;
        SimulatedConsent::Of().status = c.status;
        auto* t = GameObject::Create("Tracking")->AddComponent<AppTracking>();
        // Manual leaves out the four-second wait, so the flow begins at the ShowTracking call
        // below.
        t->Manual = true;
        w.Frames(1);
        t->ShowTracking();
        // The SDK answers on later frames, so a few are needed for the update, the load and the
        // show to follow one another.
        w.Frames(3);
        const char* name = consent::ConsentStatusName(c.status);
        EXPECT_EQ(SimulatedConsent::Of().updateCount, 1) << name;
        EXPECT_FALSE(SimulatedConsent::Of().lastRequest.TagForUnderAgeOfConsent) << name;
        EXPECT_FALSE(SimulatedConsent::Of().lastRequest.ConsentDebugSettings.has_value()) << name;
        // The form is loaded for each of the four statuses; whether to show it is decided only
        // afterwards, by the status.
        EXPECT_EQ(SimulatedConsent::Of().loadCount, 1) << name;
        EXPECT_TRUE(t->_consentForm != nullptr) << name;  // kept whatever the status
        EXPECT_EQ(SimulatedConsent::Of().showCount, c.shows) << name;
        EXPECT_EQ(SimulatedConsent::Of().formShowing(), c.shows == 1) << name;
    }
}

TEST_F(ConsentTest, StartsFourGameSecondsAfterTheSceneAndWaitsOutAPause) {
    Tracking();
    world.Frames(1);
    // Paused once the component has started, so the wait is already running. Ten seconds at scale
    // 0 must add nothing to it; then 3.9 seconds are too few and 4.1 enough.
    Time::timeScale = 0;
    world.Seconds(10);
    EXPECT_EQ(sdk().updateCount, 0);
    Time::timeScale = 1;
    world.Seconds(3.9);
    EXPECT_EQ(sdk().updateCount, 0);
    world.Seconds(0.2);
    EXPECT_EQ(sdk().updateCount, 1);
    world.Frames(3);
    EXPECT_TRUE(sdk().formShowing());
}

TEST_F(ConsentTest, HalfSpeedStretchesTheWait) {
    Time::timeScale = 0.5f;
    Tracking();
    world.Frames(1);
    // At half speed 7.8 seconds are 3.9 of game time, just short of the four. The next 0.4 add 0.2
    // and bring it to 4.1.
    world.Seconds(7.8);
    EXPECT_EQ(sdk().updateCount, 0);
    world.Seconds(0.4);
    EXPECT_EQ(sdk().updateCount, 1);
}

TEST_F(ConsentTest, AnsweringEndsTheFlowAndClosingWhileStillRequiredShowsItAgain) {
    Tracking(true);
    world.Frames(1);
    tracking->ShowTracking();
    world.Frames(3);
    ASSERT_TRUE(sdk().formShowing());
    ASSERT_TRUE(sdk().Close());  // closed without a decision: still required
    world.Frames(3);
    // Each dismissal loads a new form, and it is shown only while the status is still Required.
    // Loads therefore go 1, 2, 3 over this test, while shows go 1, 2 and stay at 2 after the
    // answer.
    EXPECT_EQ(sdk().loadCount, 2);
    EXPECT_EQ(sdk().showCount, 2);
    EXPECT_TRUE(sdk().formShowing());

    ASSERT_TRUE(sdk().Answer(false));
    world.Frames(3);
    EXPECT_EQ(sdk().status, ConsentStatus::Obtained);
    EXPECT_EQ(sdk().loadCount, 3);  // loaded again, so the SDK re-evaluates
    EXPECT_EQ(sdk().showCount, 2);  // and not shown once answered
    EXPECT_FALSE(sdk().formShowing());
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

// The decision outlasts the launch, as the real SDK keeps it on the device: the next launch's
// first update reads it and no form is shown. A file that holds no decision asks again.
TEST_F(ConsentCases, ADecisionIsKeptForTheNextLaunchAndNonsenseAsksAgain) {
    DecisionFolder folder("zk_consent_");
    const std::filesystem::path& dir = folder.dir;
    // One call stands for one launch: a new World each time, with only the decision folder carried
    // over. The first argument says whether to answer a form that appears, the second what to
    // answer; both go unused when no form is shown.
    auto launch = [](bool answer, bool consented) {
        World w;
        auto* t = GameObject::Create("Tracking")->AddComponent<AppTracking>();
        t->Manual = true;
        w.Frames(1);
        t->ShowTracking();
        w.Frames(3);
        // Noted before the answer, because answering closes the form.
        bool asked = SimulatedConsent::Of().formShowing();
        if (asked && answer) SimulatedConsent::Of().Answer(consented);
        w.Frames(3);
        return std::pair{asked, SimulatedConsent::Of().consentGiven};
    };
    EXPECT_EQ(launch(true, false), std::pair(true, false));   // first launch: asked, declines
    EXPECT_EQ(launch(false, false), std::pair(false, false));  // not asked again, still declined
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the next launch reads it.
        std::ofstream(dir / "consent_decision") << "maybe\n";
    }
    EXPECT_EQ(launch(true, true), std::pair(true, true));  // asked again; consents
    EXPECT_EQ(launch(false, false), std::pair(false, true));
    {
        // Read at the first update too when nothing prepared the SDK at load.
        World w;
        // Calls the SDK directly, with no AppTracking and no callback. The yes of the launches
        // above has to be read from the file all the same.
        SimulatedConsent::Of().Update({}, nullptr);
        w.Frames(1);
        EXPECT_EQ(SimulatedConsent::Of().status, ConsentStatus::Obtained);
        EXPECT_TRUE(SimulatedConsent::Of().consentGiven);
    }
}

// The settings' privacy entry: the form again over an answer of an earlier launch, and the new
// choice kept for the next one; no form, an error.
TEST_F(ConsentCases, ThePrivacyOptionsChangeAKeptChoice) {
    DecisionFolder folder("zk_privacy_");
    const std::filesystem::path& dir = folder.dir;
    {
        // The file holds a single word and a line break. It stands for the answer of an earlier
        // launch, which the first row then changes.
        std::ofstream(dir / "consent_decision") << "consented\n";
    }
    struct Case {
        const char* name;
        bool formAvailable;
        std::optional<bool> answer;  // none: closed without deciding
        bool shown;
        std::string kept;            // the file afterwards
        bool error;
    };
    // The rows share the folder and depend on their order: each starts from the decision the one
    // before left. The third keeps the consent given in the second, and the fourth still finds it
    // when no form can be shown.
    const std::vector<Case> cases = {
        {"declines now", true, false, true, "declined\n", false},
        {"consents again", true, true, true, "consented\n", false},
        {"closes it", true, std::nullopt, true, "consented\n", false},
        {"no form to show", false, true, false, "consented\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SimulatedConsent& sdk = SimulatedConsent::Of();
        sdk.formAvailable = c.formAvailable;
        int dismissed = 0;
        bool failed = false;
        // An empty optional means the form was closed without an error. The callback holds
        // references to this row's locals, so it has to arrive before the row ends, which the
        // frame below sees to.
        sdk.ShowPrivacyOptionsForm([&](std::optional<consent::FormError> e) {
            ++dismissed;
            failed = e.has_value();
        });
        EXPECT_EQ(sdk.status, ConsentStatus::Obtained) << "the kept answer is read before the form shows";
        EXPECT_EQ(sdk.formShowing(), c.shown) << "shown although consent is no longer required";
        EXPECT_EQ(sdk.privacyOptionsShowing(), c.shown);
        if (c.shown) {
            if (c.answer)
                sdk.Answer(*c.answer);
            else
                sdk.Close();
        }
        w.Frames(1);
        // Exactly one callback for each way out: an answer, a plain close, and no form at all. A
        // caller waiting for it is neither left hanging nor called twice.
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(failed, c.error);
        EXPECT_FALSE(sdk.privacyOptionsShowing());
        EXPECT_EQ(sdk.privacyOptionsCount, 1);
        std::ifstream in(dir / "consent_decision");
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.kept);
        // The last row has an answer in the table but no form to give it to, so consentGiven is
        // compared only when the form was shown.
        if (c.answer && c.shown) {
            EXPECT_EQ(sdk.consentGiven, *c.answer);
        }
    }
}

TEST_F(ConsentCases, AnErrorAtEachStageIsLoggedOnceAndEndsTheFlow) {
    struct Case {
        const char* stage;
        // A pointer to member, so each row names the SDK field that holds its stage's error, and
        // the loop sets it through the .* operator.
        std::string SimulatedConsent::*error;
        // How far the flow gets. A failed update stops it before any load, a failed load counts as
        // one attempt but shows nothing, and a failed show counts as both.
        int loads, shows;
    };
    const Case cases[] = {{"update", &SimulatedConsent::updateError, 0, 0},
                          {"load", &SimulatedConsent::loadError, 1, 0},
                          {"show", &SimulatedConsent::showError, 1, 1}};
    for (const Case& c : cases) {
        World w;
        // Cleared for each row, because the log lines are compared as a whole list.
        Debug::ClearHistory();
        SimulatedConsent::Of().*c.error = std::string("Simulated ") + c.stage + " failure";
        auto* t = GameObject::Create("Tracking")->AddComponent<AppTracking>();
        t->Manual = true;
        w.Frames(1);
        t->ShowTracking();
        // More frames than a clean run needs, so that a retry after the error would show up in the
        // counts or as a second log line.
        w.Frames(5);
        EXPECT_EQ(SimulatedConsent::Of().loadCount, c.loads) << c.stage;
        EXPECT_EQ(SimulatedConsent::Of().showCount, c.shows) << c.stage;
        EXPECT_FALSE(SimulatedConsent::Of().formShowing()) << c.stage;
        EXPECT_EQ(Lines(LogLevel::Error), std::vector<std::string>{std::string("Simulated ") + c.stage + " failure"})
            << c.stage;
    }
}

TEST_F(ConsentTest, NoFormAvailableEndsSilently) {
    sdk().formAvailable = false;
    Tracking(true);
    world.Frames(1);
    tracking->ShowTracking();
    world.Frames(3);
    // Whether a form exists is asked before loading, so not even an attempt is counted. The
    // history has to be empty at every log level, not just free of errors.
    EXPECT_EQ(sdk().loadCount, 0);
    EXPECT_TRUE(Debug::History().empty());
}

TEST_F(ConsentTest, ManualAsksNothingUntilTheButtonAndTheButtonAlwaysStoresTheFlag) {
    Tracking(true);
    Handler();
    world.Frames(1);
    // Well past the four seconds after which a flow that is not manual would have begun.
    world.Seconds(10);
    EXPECT_EQ(sdk().updateCount, 0);
    EXPECT_FALSE(Prefs::HasKey("TrackingSet"));
    // The request is made to fail so that the flag can be seen to be independent of its outcome:
    // it is stored at the press, before any answer arrives.
    sdk().updateError = "offline";
    handler->SetTracking();
    EXPECT_EQ(Prefs::GetInt("TrackingSet"), 1);  // stored even though the request fails
    world.Frames(2);
    EXPECT_EQ(sdk().updateCount, 1);
    EXPECT_EQ(Lines(LogLevel::Error), std::vector<std::string>{"offline"});
    handler->PopTracking();
    // PopTracking must not send a second request; the count stays at the one made by SetTracking.
    EXPECT_EQ(sdk().updateCount, 1);
}

TEST_F(ConsentTest, TheButtonWithoutAConsentFlowInTheSceneStillStoresTheFlag) {
    Handler();
    world.Frames(1);
    // Checks the premise: with an AppTracking left registered, the press would start a request and
    // the zero count below would fail for another reason.
    ASSERT_EQ(AppTracking::Instance.get(), nullptr);
    handler->SetTracking();
    world.Frames(2);
    EXPECT_EQ(Prefs::GetInt("TrackingSet"), 1);
    EXPECT_EQ(sdk().updateCount, 0);
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(ConsentTest, InstancesRegisterFirstComeAndTheHandlerIsLookedUp) {
    AppTracking* first = Tracking(true);
    auto* second = GameObject::Create("Tracking2")->AddComponent<AppTracking>();
    second->Manual = true;
    world.Frames(1);
    // Both components woke in this run, and the later one must not take the slot from the earlier.
    EXPECT_EQ(AppTracking::Instance.get(), first);
    AppTrackingHandler* h = Handler();
    world.Frames(1);
    EXPECT_EQ(AppTrackingHandler::Instance(), h);
    world.Destroy(h->gameObject());
    world.Frames(1);
    // With its only handler destroyed, the lookup has to give null and not a pointer to the dead
    // object.
    EXPECT_EQ(AppTrackingHandler::Instance(), nullptr);
    // One that is there but not registered (its slot was taken when it woke) is found.
    AppTrackingHandler* later = Handler();
    world.Frames(1);
    EXPECT_EQ(AppTrackingHandler::Instance(), later);
}

TEST_F(ConsentTest, AnswersAfterTheComponentIsGoneReachNothing) {
    Tracking(true);
    world.Frames(1);
    tracking->ShowTracking();
    world.Destroy(tracking->gameObject());
    // Carries out the destruction at once, before any frame can bring the update's answer. With a
    // frame in between, the component could still take the answer and load a form. The tracking
    // pointer must not be used from here on.
    world.FlushDestroyed();
    world.Frames(4);  // the update's answer arrives with no one to take it
    EXPECT_EQ(sdk().loadCount, 0);
    // The static reference outlives the object it named, so it has to read as null once that
    // object is gone.
    EXPECT_EQ(AppTracking::Instance.get(), nullptr);
}

}  // namespace
}  // namespace zk
