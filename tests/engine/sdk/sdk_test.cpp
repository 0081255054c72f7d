// The main-thread queue, the SDK thread, the scripted networks' answers and the simulated
// networks with their settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/sdk/ad_networks.h"
#include "engine/sdk/main_thread_queue.h"

namespace zk {
namespace {

// Drives the ad layer through four stages: callbacks handed to the main thread, fakes that answer
// when told to, simulated networks that answer as time passes, and the JSON settings that shape
// the simulation. Time moves only when a test asks its World for frames or seconds, so a test sets
// things up, advances the world, then looks at what its callbacks recorded. With the scripted
// fakes the test itself answers a waiting load through Complete; with the simulated networks the
// latency, fill and show time in AdSimulationSettings decide. The queue, the networks, the log
// history and the device are reached through static functions and outlast a single object, so
// tests install the network they need before using it and clear or restore what they changed.
TEST(MainThreadQueue, RunsWhatWasPostedAtTheNextFrameInOrderAndWhatThatPostsAFrameLater) {
    World world;
    std::vector<std::string> ran;
    MainThreadQueue& q = MainThreadQueue::Of();
    q.Post([&] { ran.push_back("a"); });
    q.Post([&] {
        ran.push_back("b");
        // Posted while the queue is being run, so it must wait for the following frame. If it ran
        // in the same one, an event that posts itself again could keep a frame from ending.
        MainThreadQueue::Of().Post([&] { ran.push_back("posted by b"); });
    });
    q.Post([&] { ran.push_back("c"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
    world.Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    world.Frames(1);
    // After two frames the list is a, b, c, posted by b. The exact comparison after the first
    // frame is what shows that the nested event had not run early.
    EXPECT_EQ(ran.back(), "posted by b");
}

// An exception from one network callback must stay inside the queue: it becomes a log line
// carrying the exception's text, and the rest of that frame's events still run. The throwing event
// is posted first so that the counter can only reach 1 if the queue goes on past it.
TEST(MainThreadQueue, AnEventThatThrowsIsLoggedAndTheOthersStillRun) {
    World world;
    Debug::ClearHistory();
    int after = 0;
    MainThreadQueue::Of().Post([] { throw std::runtime_error("broken reward"); });
    MainThreadQueue::Of().Post([&] { ++after; });
    world.Frames(1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(Debug::HistoryContains("An ad network event failed: broken reward"));
}

TEST(MainThreadQueue, ACallbackCopiesItsArgumentsForTheMainThread) {
    World world;
    std::string got;
    // The lambda takes a reference, but the wrapper is given the plain type std::string, and the
    // value it passes on a frame later has to be its own copy.
    auto cb = OnMainThread<std::string>([&](const std::string& s) { got = s; });
    {
        std::string temporary = "Loaded Inter";
        cb(temporary);
        // Changed, and then destroyed at the end of the block, before the frame runs. A wrapper
        // that had kept a reference would deliver "changed" or read a dead string.
        temporary = "changed";
    }
    world.Frames(1);
    EXPECT_EQ(got, "Loaded Inter");

    // One that needs none of the data runs all the same, once, in the next frame.
    int runs = 0;
    // The wrapper has the signature the network expects, while the lambda inside takes nothing.
    // The arguments need not outlive the call: here the AdInfo is a temporary that is gone before
    // the frame.
    auto dropping = OnMainThreadDropping<const std::string&, const max::AdInfo&>([&] { ++runs; });
    dropping("unit", max::AdInfo{"unit", "Simulated", 0.0});
    EXPECT_EQ(runs, 0);
    world.Frames(1);
    EXPECT_EQ(runs, 1);
    world.Frames(1);
    EXPECT_EQ(runs, 1);
}

// Loads wait in order within their own format, so a rewarded load made between two interstitial
// ones does not disturb them. The first Complete for interstitials answers "first", the second
// answers "second", and the rewarded one is answered on its own.
TEST(ScriptedAdmob, AnswersTheOldestLoadOfAFormatWithAnAdAnErrorOrNeither) {
    World world;
    admob::ScriptedAdmob& sdk = AdNetworks::Of().UseAdmobFake();
    std::vector<std::string> results;
    // Builds a callback that notes which of its two arguments arrived, giving for example "first
    // ad", "second error Timeout" or "rv none". The name is kept as a pointer, which is fine for
    // the string literals passed here.
    auto record = [&](const char* name) {
        return [&results, name](std::shared_ptr<admob::FullScreenAd> ad, std::optional<admob::AdError> e) {
            results.push_back(std::string(name) + (ad ? " ad" : "") + (e ? " error " + e->message : "") +
                              (!ad && !e ? " none" : ""));
        };
    };
    sdk.LoadInterstitial("first", {}, record("first"));
    sdk.LoadRewarded("rv", {}, record("rv"));
    sdk.LoadInterstitial("second", {}, record("second"));
    EXPECT_EQ(sdk.RequestedUnits(admob::AdFormat::Interstitial), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(sdk.Complete(admob::AdFormat::Interstitial, true));
    EXPECT_TRUE(sdk.Complete(admob::AdFormat::Interstitial, false, "Timeout"));
    // The last argument asks for an answer with neither ad nor error, a third outcome that callers
    // have to handle besides success and failure.
    EXPECT_TRUE(sdk.Complete(admob::AdFormat::Rewarded, false, "", true));
    EXPECT_FALSE(sdk.Complete(admob::AdFormat::AppOpen, true)) << "no app-open load waits";
    EXPECT_EQ(results, (std::vector<std::string>{"first ad", "second error Timeout", "rv none"}));
}

TEST(ScriptedAdmob, ADestroyedBannerViewReportsNothing) {
    World world;
    admob::ScriptedAdmob& sdk = AdNetworks::Of().UseAdmobFake();
    auto view = sdk.CreateBannerView("banner", admob::AdSize::Banner(), admob::AdPosition::Top);
    int events = 0;
    view->OnBannerAdLoaded = [&] { ++events; };
    view->OnBannerAdLoadFailed = [&](admob::AdError) { ++events; };
    view->LoadAd({});
    view->Destroy();
    // The load is still waiting after Destroy, so Complete finds it and returns true. It is the
    // view that must stay silent, on success as on failure.
    EXPECT_TRUE(sdk.Complete(admob::AdFormat::Banner, true));
    EXPECT_EQ(events, 0);

    // The fake lets destroyed views go when it makes the next: a banner shown again and again
    // does not pile up views.
    std::weak_ptr<admob::BannerView> gone = view;
    view.reset();
    for (int i = 0; i < 5; ++i) {
        auto again = sdk.CreateBannerView("banner", admob::AdSize::Banner(), admob::AdPosition::Top);
        again->Destroy();
    }
    // Making this view clears out the fifth destroyed one from the loop. Seven views have been
    // made by now and only this undestroyed one may remain in the list.
    auto live = sdk.CreateBannerView("banner", admob::AdSize::Banner(), admob::AdPosition::Top);
    EXPECT_TRUE(gone.expired());
    ASSERT_EQ(sdk.banners.size(), 1u);
    EXPECT_EQ(sdk.banners.back(), live);
}

// A view keeps its unit's name, not the caller's string: the name outlives both the string it
// was made from and the SDK that made it, and each load reports the name it was asked for.
TEST(ScriptedAdmob, AViewAndItsLoadsKeepTheUnitsNamePastTheCallersStringAndTheSdk) {
    World world;
    std::shared_ptr<admob::BannerView> view;
    {
        admob::ScriptedAdmob& sdk = AdNetworks::Of().UseAdmobFake();
        std::string id = "ca-app-pub-0000000000000000/banner-unit-1";
        // Prepares a different unit from the one loaded below. The two names differ only in their
        // last character, so a mix-up between a prepared and a requested unit would show in the
        // lists.
        sdk.PrepareUnit("ca-app-pub-0000000000000000/interstitial-1");
        view = sdk.CreateBannerView(id, admob::AdSize::Banner(), admob::AdPosition::Top);
        // The name is a temporary that dies at the end of this statement, and there is no
        // callback, so Complete must also cope with an empty one.
        sdk.LoadInterstitial(std::string("ca-app-pub-0000000000000000/interstitial-") + "2", {}, nullptr);
        view->LoadAd({});
        // Overwritten at the same length, which normally reuses the same buffer. A view that had
        // kept a pointer into the caller's string would now report a row of x.
        id.assign(id.size(), 'x');
        EXPECT_EQ(sdk.RequestedUnits(admob::AdFormat::Banner),
                  (std::vector<std::string>{"ca-app-pub-0000000000000000/banner-unit-1"}));
        EXPECT_EQ(sdk.RequestedUnits(admob::AdFormat::Interstitial),
                  (std::vector<std::string>{"ca-app-pub-0000000000000000/interstitial-2"}));
        EXPECT_TRUE(sdk.Complete(admob::AdFormat::Interstitial, true));
        ASSERT_EQ(sdk.ads.size(), 1u);
        EXPECT_EQ(sdk.ads[0]->unitId, "ca-app-pub-0000000000000000/interstitial-2");
    }
    // Replaces the fake, which is why the reference to the old one was confined to the block
    // above. From here the view must manage without its maker.
    AdNetworks::Of().UseAdmobFake();  // the SDK that made the view goes
    EXPECT_EQ(view->unitId, "ca-app-pub-0000000000000000/banner-unit-1");
}

// A unit set up ahead (as a manager does while its scene loads) is not one the game asked for:
// it is neither listed nor shown by the debugger until it is loaded or shown.
TEST(ScriptedMax, APreparedUnitIsListedOnlyOnceTheGameUsesIt) {
    // Used directly, with neither World nor AdNetworks: Complete calls the event handler before it
    // returns, so no frame is needed.
    max::ScriptedMax sdk;
    sdk.PrepareUnit("inter");
    sdk.PrepareUnit("rewarded");
    sdk.PrepareUnit("");
    EXPECT_TRUE(sdk.Units().empty());
    EXPECT_TRUE(sdk.DebuggerLines().empty());
    EXPECT_EQ(sdk.UnitState("inter").info.adUnitIdentifier, "") << "reported as a unit never asked for";
    std::vector<std::string> loaded;
    sdk.Interstitial.OnAdLoadedEvent = [&](const std::string& u, const max::AdInfo& info) {
        loaded.push_back(u + " " + info.adUnitIdentifier + " " + info.networkName);
    };
    sdk.LoadInterstitial("inter");
    EXPECT_TRUE(sdk.Complete(max::Format::Interstitial, true));
    EXPECT_EQ(loaded, (std::vector<std::string>{"inter inter Simulated"}));
    EXPECT_EQ(sdk.Units(), (std::vector<std::string>{"inter"}));
    // A debugger line is made of the format, the unit, its readiness and its last event.
    // "rewarded" was prepared too but never loaded, so it has no line.
    EXPECT_EQ(sdk.DebuggerLines(), (std::vector<std::string>{"interstitial inter: ready, last event: loaded"}));
    EXPECT_EQ(sdk.UnitState("inter").loads, 1);
    EXPECT_TRUE(sdk.IsInterstitialReady("inter"));
    EXPECT_FALSE(sdk.IsRewardedAdReady("rewarded"));
}

// --- the simulated networks ------------------------------------------------------------------

class Simulated : public ::testing::Test {
protected:
    World world;
    AdNetworks& networks = AdNetworks::Of();
};

TEST_F(Simulated, ALoadIsAnsweredAfterTheLatencyAndReachesTheGameOnTheMainThread) {
    AdSimulationSettings s;
    s.admob.latency = 0.5;
    networks.UseSimulated(s);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::shared_ptr<admob::FullScreenAd> got;
    bool onMain = false;
    // OnMainThread wraps the callback because the simulated network answers from the SDK thread.
    // The thread id noted above tells whether the hand-over took place.
    networks.Admob().LoadInterstitial("unit", {}, OnMainThread<std::shared_ptr<admob::FullScreenAd>, std::optional<admob::AdError>>(
        [&](std::shared_ptr<admob::FullScreenAd> ad, std::optional<admob::AdError>) {
            got = ad;
            onMain = std::this_thread::get_id() == mainThread;
        }));
    // With a latency of 0.5 s the ad must be absent at 0.4 s and present at 0.6 s. The tenth of a
    // second on either side keeps the length of a frame from deciding the result.
    world.Seconds(0.4);
    EXPECT_FALSE(got);
    world.Seconds(0.2);
    ASSERT_TRUE(got);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(got->CanShowAd());
}

TEST_F(Simulated, AtNoFillEveryLoadFailsWithAnError) {
    AdSimulationSettings s;
    // A fill of 0 makes every load fail, so nothing depends on chance. Both networks are set
    // because each has its own fill.
    s.admob.fill = 0.0;
    s.max.fill = 0.0;
    networks.UseSimulated(s);
    std::optional<admob::AdError> error;
    networks.Admob().LoadRewarded("rv", {}, [&](std::shared_ptr<admob::FullScreenAd>, std::optional<admob::AdError> e) { error = e; });
    std::string maxError;
    networks.Max().Interstitial.OnAdLoadFailedEvent = [&](std::string, max::ErrorInfo e) { maxError = e.message; };
    networks.Max().LoadInterstitial("inter");
    world.Seconds(1.0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "No fill");
    EXPECT_EQ(maxError, "No fill");
    EXPECT_FALSE(networks.Max().IsInterstitialReady("inter"));
}

// A format with its own fill uses that, and one without falls back to the network's. Here the
// network's fill is 0 and rewarded has 1, so the rewarded load gives an ad and the interstitial
// gives none; with 0 and 1 the outcome is certain.
TEST_F(Simulated, AFormatsOwnFillStandsBeforeTheNetworks) {
    std::string error;
    const std::string path = (std::filesystem::temp_directory_path() / "zk_ad_settings_format_fill.json").string();
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before it is read.
    std::ofstream(path) << R"({"admob": {"fill": 0, "formats": {"rewarded": {"fill": 1}}}})";
    AdSimulationSettings s;
    ASSERT_TRUE(ReadAdSimulationSettings(path, s, error)) << error;
    std::filesystem::remove(path);
    networks.UseSimulated(s);
    bool rewarded = false, interstitial = false;
    networks.Admob().LoadRewarded("rv", {}, [&](std::shared_ptr<admob::FullScreenAd> a, std::optional<admob::AdError>) { rewarded = a != nullptr; });
    networks.Admob().LoadInterstitial("in", {}, [&](std::shared_ptr<admob::FullScreenAd> a, std::optional<admob::AdError>) { interstitial = a != nullptr; });
    world.Seconds(1.0);
    EXPECT_TRUE(rewarded);
    EXPECT_FALSE(interstitial);
}

TEST_F(Simulated, AShownAdOpensAndClosesAfterItsSecondsAndARewardedOneRewardsFirst) {
    AdSimulationSettings s;
    s.admob.latency = 0.0;
    s.admob.showSeconds = 2.0;
    networks.UseSimulated(s);
    std::shared_ptr<admob::FullScreenAd> ad;
    networks.Admob().LoadRewarded("rv", {}, [&](std::shared_ptr<admob::FullScreenAd> a, std::optional<admob::AdError>) { ad = a; });
    // With no latency a single frame is enough for the load to be answered.
    world.Frames(1);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;  // written on the SDK thread while the main thread waits
    ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->OnAdImpressionRecorded = [&] { events.push_back("impression"); };
    ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->Show([&](admob::Reward) { events.push_back("reward"); });
    // No frame is run between Show and this check: the opening and the impression must have been
    // reported by the time Show returns.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression"}));
    EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";
    // The two seconds count from Show: at 1.9 s nothing new may have come, at 2.1 s both the
    // reward and the close have. The reward comes first, so a game that goes on when the ad closes
    // already knows whether it was earned.
    world.Seconds(1.9);
    EXPECT_EQ(events.size(), 2u);
    world.Seconds(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "reward", "closed"}));
}

TEST_F(Simulated, TheSecondNetworkInitialisesShowsAndHidesAndItsDebuggerListsEachUnit) {
    AdSimulationSettings s;
    s.max.latency = 0.2;
    s.max.showSeconds = 1.0;
    networks.UseSimulated(s);
    max::MaxSdk& sdk = networks.Max();
    std::vector<std::string> events;
    // Handlers are set before InitializeSdk, so that no event can come before there is someone to
    // hear it.
    sdk.OnSdkInitializedEvent = [&] { events.push_back("initialised"); };
    sdk.Interstitial.OnAdLoadedEvent = [&](std::string u, max::AdInfo) { events.push_back("loaded " + u); };
    sdk.Interstitial.OnAdDisplayedEvent = [&](std::string u, max::AdInfo) { events.push_back("displayed " + u); };
    sdk.Interstitial.OnAdHiddenEvent = [&](std::string u, max::AdInfo) { events.push_back("hidden " + u); };
    sdk.SetSdkKey("not-for-the-log");
    sdk.InitializeSdk();
    // Each wait is a tenth of a second longer than what it waits for: 0.3 s for the 0.2 s latency
    // of the start and of the load, and 1.1 s for the ad's 1 s on screen.
    world.Seconds(0.3);
    sdk.LoadInterstitial("inter");
    world.Seconds(0.3);
    EXPECT_TRUE(sdk.IsInterstitialReady("inter"));
    sdk.ShowInterstitial("inter");
    // Showing uses the ad up at once, not when it is hidden. Another show needs another load,
    // which is why the debugger later says "not loaded".
    EXPECT_FALSE(sdk.IsInterstitialReady("inter"));
    world.Seconds(1.1);
    EXPECT_EQ(events, (std::vector<std::string>{"initialised", "loaded inter", "displayed inter", "hidden inter"}));
    // Cleared so that the line looked for next can only come from the debugger.
    Debug::ClearHistory();
    sdk.ShowMediationDebugger();
    EXPECT_TRUE(Debug::HistoryContains("interstitial inter: not loaded, last event: hidden"));
    for (const LogLine& l : Debug::History()) EXPECT_EQ(l.text.find("not-for-the-log"), std::string::npos);
    // Its screen lists the same until it is closed.
    std::vector<AdPanel> panels = networks.Panels(800, 600);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].text, "Mediation debugger (simulated MAX)\ninterstitial inter: not loaded, last event: hidden");
    // The debugger's screen counts as a full-screen panel and closes through the same call as an
    // ad.
    networks.CloseFullScreenAd();
    EXPECT_TRUE(networks.Panels(800, 600).empty());
}

TEST_F(Simulated, WhatIsOnScreenIsLaidOutForTheWindowAndTheCloseButtonEndsAFullScreenAd) {
    AdSimulationSettings s;
    s.admob.latency = s.max.latency = 0.0;
    s.admob.showSeconds = 2.0;
    networks.UseSimulated(s);
    admob::AdmobSdk& sdk = networks.Admob();
    auto banner = sdk.CreateBannerView("b", admob::AdSize::Banner(), admob::AdPosition::Top);
    auto rect = sdk.CreateBannerView("m", admob::AdSize::MediumRectangle(), admob::AdPosition::BottomLeft);
    banner->LoadAd({});
    rect->LoadAd({});
    networks.Max().CreateMRec("mrec", max::AdViewPosition::CenterLeft);
    // Only created and shown: the test makes no load call for this view, unlike the two banner
    // views above it.
    networks.Max().ShowMRec("mrec");
    std::shared_ptr<admob::FullScreenAd> ad;
    sdk.LoadInterstitial("i", {}, [&](std::shared_ptr<admob::FullScreenAd> a, std::optional<admob::AdError>) { ad = a; });
    world.Frames(1);
    ASSERT_TRUE(ad);
    bool closed = false;
    ad->OnAdFullScreenContentClosed = [&] { closed = true; };
    ad->Show();
    // Leaves 1.5 of the ad's 2 seconds, which its text below gives as a whole number, 2.
    world.Seconds(0.5);

    std::vector<AdPanel> panels = networks.Panels(1280, 720);
    // The panels come in drawing order: the two AdMob views as they were created, then the MAX
    // view, then the full-screen ad on top of them.
    ASSERT_EQ(panels.size(), 4u);
    auto at = [](const AdPanel& p) { return std::vector<float>{p.x, p.y, p.w, p.h}; };
    // Centred at the top: x is (1280 - 320) / 2 = 480. The 300x250 rectangles follow the same
    // sums: at the bottom y is 720 - 250 = 470, and at centre height (720 - 250) / 2 = 235.
    EXPECT_EQ(at(panels[0]), (std::vector<float>{480, 0, 320, 50}));
    EXPECT_EQ(panels[0].text, "Simulated AdMob banner");
    EXPECT_EQ(at(panels[1]), (std::vector<float>{0, 470, 300, 250}));
    EXPECT_EQ(at(panels[2]), (std::vector<float>{0, 235, 300, 250})) << "the second network's centre left";
    const AdPanel& top = panels[3];
    EXPECT_TRUE(top.fullScreen) << "full-screen ads over the banners";
    EXPECT_EQ(at(top), (std::vector<float>{0, 0, 1280, 720}));
    EXPECT_EQ(top.text, "Simulated AdMob interstitial ad - closes in 2 s");
    EXPECT_GT(top.closeW, 0.0f);

    networks.CloseFullScreenAd();
    world.Frames(1);
    EXPECT_TRUE(closed) << "closed before its two seconds";
    banner->Destroy();
    networks.Max().HideMRec("mrec");
    // Destroying one view and hiding another takes both off the screen, and the full-screen ad is
    // closed, so only the bottom-left rectangle is left.
    EXPECT_EQ(networks.Panels(1280, 720).size(), 1u);
}

// The second network's views at each place it offers, in pixels of the window (y down).
TEST_F(Simulated, TheSecondNetworksMediumRectangleSitsWhereItIsPut) {
    AdSimulationSettings s;
    s.max.latency = 0.0;
    networks.UseSimulated(s);
    struct Case { max::AdViewPosition at; std::vector<float> rect; };
    // In a 1280x720 window a centred x is (1280 - 300) / 2 = 490 and a centred y is (720 - 250) /
    // 2 = 235. The bottom edge gives 720 - 250 = 470.
    const Case cases[] = {
        {max::AdViewPosition::BottomCenter, {490, 470, 300, 250}},
        {max::AdViewPosition::CenterLeft, {0, 235, 300, 250}},
        {max::AdViewPosition::Centered, {490, 235, 300, 250}},
        {max::AdViewPosition::TopCenter, {490, 0, 300, 250}},
    };
    for (const Case& c : cases) {
        // The same unit name is created again in each round, so CreateMRec has to take the new
        // position and not keep the one from the first round.
        networks.Max().CreateMRec("mrec", c.at);
        networks.Max().ShowMRec("mrec");
        world.Frames(1);
        const std::vector<AdPanel> panels = networks.Panels(1280, 720);
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ((std::vector<float>{panels[0].x, panels[0].y, panels[0].w, panels[0].h}), c.rect);
        // Hidden before the next round, so that the one panel found there is the view just shown.
        networks.Max().HideMRec("mrec");
    }
}

// A full-screen ad's close button fits a finger on a phone's page as on the desktop: 48 points
// square (a point is the page's CSS pixel), 16 points in from the top right corner, and a tap
// there closes it. At pixel ratio 3 that is 144 screen pixels, not 48 (16 points).
TEST_F(Simulated, TheCloseButtonIsAFingersSizeAtEveryPixelRatio) {
    AdSimulationSettings s;
    s.admob.latency = 0.0;
    // Far longer than the frames run below, so an ad that goes away has been closed by the call
    // and has not run out.
    s.admob.showSeconds = 30.0;
    networks.UseSimulated(s);
    // side and margin are the expected results in screen pixels, not points: at ratio 2 they are
    // 48 * 2 = 96 and 16 * 2 = 32. On the 120x90 screen the side is held to 90 / 3 = 30, while the
    // margin keeps its full 16 * 3 = 48.
    struct Case { int width, height; float ratio; float side, margin; };
    const Case cases[] = {
        {1280, 720, 1.0f, 48, 16},
        {1600, 720, 2.0f, 96, 32},   // 800x360 points
        {2400, 1080, 3.0f, 144, 48},
        {1080, 2400, 3.0f, 144, 48},  // 360x800 points, held upright
        {120, 90, 3.0f, 30, 48},      // a screen too small for it: a third of its short side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.ratio));
        auto device = std::make_unique<FakeDeviceInfo>();
        device->pixelRatio = c.ratio;
        // Replaces the device for the whole program and takes ownership of the new one. The ratio
        // must be set before Panels is asked, since the button's size depends on it.
        Device::Use(std::move(device));
        std::shared_ptr<admob::FullScreenAd> ad;
        networks.Admob().LoadInterstitial("i", {}, [&](std::shared_ptr<admob::FullScreenAd> a, std::optional<admob::AdError>) { ad = a; });
        world.Frames(1);
        ASSERT_TRUE(ad);
        ad->Show();
        world.Frames(1);
        const std::vector<AdPanel> panels = networks.Panels(c.width, c.height);
        ASSERT_EQ(panels.size(), 1u);
        const AdPanel& p = panels[0];
        EXPECT_EQ(p.closeW, c.side);
        EXPECT_EQ(p.closeH, c.side);
        // The margin is measured from the button's right edge. At 1280 wide and ratio 1 that edge
        // is at 1264, so the button starts at 1216.
        EXPECT_EQ(p.closeX + p.closeW, static_cast<float>(c.width) - c.margin);
        EXPECT_EQ(p.closeY, c.margin);
        EXPECT_EQ(p.pixelsPerPoint, c.ratio);
        // Closed within the round, since the next one expects its own ad to be the only panel.
        networks.CloseFullScreenAd();
        world.Frames(1);
        EXPECT_TRUE(networks.Panels(c.width, c.height).empty());
    }
    // Puts the ordinary device back, so that tests running later in the same process do not
    // inherit a pixel ratio of 3.
    Device::UseDesktop();
}

// Losing focus is reported as Background and regaining it as Foreground, one report for each
// change. Subscribing reports nothing by itself, or the list would begin with an extra entry. The
// test runs no frame before it checks.
TEST_F(Simulated, TheWindowsFocusIsTheAppState) {
    networks.UseSimulated({});
    std::vector<admob::AppState> states;
    networks.Admob().SubscribeAppStateChanged([&](admob::AppState st) { states.push_back(st); });
    world.SetFocus(false);
    world.SetFocus(true);
    EXPECT_EQ(states, (std::vector<admob::AppState>{admob::AppState::Background, admob::AppState::Foreground}));
}

// --- the settings file -----------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    const char* text;  // nullptr: no file
    // A missing file counts as success, because the simulation can run on its defaults.
    bool ok;
    double admobFill, maxLatency;
    // A part of the message to look for, not the whole of it, so the wording around it may change.
    // With nullptr the message is not checked.
    const char* error;
};

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, IsReadOrRefusedWithAReasonAndTheDefaultsStand) {
    const SettingsCase& c = GetParam();
    // The case's name is part of the file's name, so cases that run at the same time do not write
    // over each other's file.
    const std::string path = (std::filesystem::temp_directory_path() / ("zk_ad_settings_" + std::string(c.name) + ".json")).string();
    // Removes what an interrupted run may have left, without which the "absent" case could find a
    // file. Removing a file that does not exist is no error here.
    std::filesystem::remove(path);
    if (c.text) std::ofstream(path) << c.text;
    AdSimulationSettings s;
    std::string error;
    EXPECT_EQ(ReadAdSimulationSettings(path, s, error), c.ok);
    // Checked for refused files too: after a fill of 1.5, for instance, the setting must still be
    // 1.0, neither the bad value nor one cut down to the range.
    EXPECT_DOUBLE_EQ(s.admob.fill, c.admobFill);
    EXPECT_DOUBLE_EQ(s.max.latency, c.maxLatency);
    if (c.error) {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::filesystem::remove(path);
}

// The cases go from accepted files, among them one with a comment line before its JSON, to refused
// ones, whose messages name the offending key by its path. The last argument makes each case's
// name part of its test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFile,
    ::testing::Values(SettingsCase{"absent", nullptr, true, 1.0, 0.5, nullptr},
                      SettingsCase{"given", R"({"admob": {"fill": 0.25}, "max": {"latency": 2}})", true, 0.25, 2.0, nullptr},
                      SettingsCase{"comments", "// no fill\n{\"admob\": {\"fill\": 0}}", true, 0.0, 0.5, nullptr},
                      SettingsCase{"fill_above_one", R"({"admob": {"fill": 1.5}})", false, 1.0, 0.5, "admob.fill must be a number from 0 to 1"},
                      SettingsCase{"latency_text", R"({"max": {"latency": "fast"}})", false, 1.0, 0.5, "max.latency"},
                      SettingsCase{"not_json", "{admob", false, 1.0, 0.5, "parse"},
                      SettingsCase{"array", "[1, 2]", false, 1.0, 0.5, "not a JSON object"},
                      SettingsCase{"network_not_object", R"({"max": 3})", false, 1.0, 0.5, "\"max\" is not an object"},
                      SettingsCase{"unknown_format", R"({"max": {"formats": {"app open": {"fill": 0}}}})", false, 1.0, 0.5,
                                   "max.formats: no format \"app open\""},
                      SettingsCase{"format_fill_missing", R"({"admob": {"formats": {"rewarded": {}}}})", false, 1.0, 0.5,
                                   "admob.formats.rewarded.fill must be a number from 0 to 1"}),
    [](const ::testing::TestParamInfo<SettingsCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace zk
