// The cross-promotion and the remote ad-id file against real HTTPS servers on this machine:
// descriptors with installed, failing and malicious entries, the Icon kind's cached copy, and
// servers that fail, stall, cut answers short or send far too much. Every download ends, no
// frame waits for it, and what is stored stays whole.
#include <chrono>
#include <thread>

#include "ads/ads_provider.h"
#include "engine/net/http.h"
#include "engine/platform/app_settings.h"
#include "tests/ads/ads_test_util.h"
#include "tests/ads/promo_test_util.h"
#include "tests/support/https_server.h"

namespace zk::adstest {
namespace {

using Kind = CrossPromoController::InHouse;
using Steady = std::chrono::steady_clock;

// Adds a local HTTPS server and a scratch data directory to the ad fixture. Both are members, so
// they exist before the constructor's body reads the server's certificate file. Tests drive the
// downloads by running frames through PumpUntil, which also records the longest frame to show that
// none of them waited for the network.
class PromoDownloadTest : public AdsTest {
protected:
    PromoDownloadTest() {
        Build();
        Http::Of().settings.caFile = server.caFile();
        // Well under the 5 seconds the slow server stalls, so a stalled request ends by timeout
        // and not by its answer.
        Http::Of().settings.timeoutSeconds = 2.0;
        Http::Of().settings.connectTimeoutSeconds = 2.0;
        // 1 MiB. The 3 MiB picture and the 10 MiB descriptor and id file used below are over it.
        Http::Of().settings.maxBodyBytes = 1u << 20;
        // A stored value no download has any business touching. The destructor compares it after
        // every test of this fixture and of those derived from it.
        Prefs::SetInt("Coins", 700);
    }
    ~PromoDownloadTest() override { EXPECT_EQ(Prefs::GetInt("Coins"), 700) << "a download changed a stored value"; }

    // In SetUp and not the constructor, since ASSERT returns from the function it is in and a
    // constructor cannot use it. A failure here also keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(server.ok()) << "the test server did not start"; }

    // Frames (real time passing) until `done` or the deadline; the longest frame is kept.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
        // The condition is checked before each frame, so one that already holds runs no frame, and
        // once more at the end, so one met in the last frame still counts. The 2 ms pause lies
        // outside the measured time. longestFrame only grows, so a test that loops over cases
        // resets it for each.
        const auto deadline = Steady::now() + std::chrono::duration<double>(seconds);
        while (!done() && Steady::now() < deadline) {
            const auto t0 = Steady::now();
            world.Frames(1);
            longestFrame = std::max(longestFrame, std::chrono::duration<double>(Steady::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Also true when no request has started yet, so it says something only after a download is
    // known to have begun.
    bool Idle() { return PumpUntil([] { return Http::Of().InFlight() == 0; }); }

    // The id and the address are pasted in without escaping, which lets the tests pass odd ids
    // through unchanged; a quote or a backslash in either would break the JSON.
    static std::string Entry(const std::string& id, const std::string& url) {
        return R"({"AppTitle": "T", "IconUrl": ")" + url + R"(", "Id": ")" + id + R"("})";
    }

    testnet::TestHttpsServer server;
    ScratchDataDir data;
    double longestFrame = 0.0;
};

// Ten entries, one of which may be shown. Two fall to their ids when the descriptor is read, one
// is installed, and the rest fail in different ways: status 404, status 500, a page instead of a
// picture, a body over the limit, an answer cut short and a plain http address.
TEST_F(PromoDownloadTest, OnlyAppsWithAGoodPictureThatAreNotInstalledAreShown) {
    server.Serve("/a.png", MakePng(16, 16), "image/png");
    server.Serve("/b.png", MakePng(16, 16), "image/png");
    server.Serve("/missing.png", "<html>not here</html>", "text/html", 404);
    server.Serve("/error.png", "oops", "text/plain", 500);
    server.Serve("/page.png", "<html>a login page</html>", "text/html");
    server.Serve("/huge.png", std::string(3u << 20, 'p'), "image/png");
    server.ServeTruncated("/cut.png", 50000, 100);
    const std::string descriptor = "{\"AppsList-Android\": [" + Entry("com.vorlin.A", server.Url("/a.png")) + "," +
                                   Entry("com.vorlin.Installed", server.Url("/b.png")) + "," +
                                   Entry("com.vorlin.Missing", server.Url("/missing.png")) + "," +
                                   Entry("com.vorlin.Error", server.Url("/error.png")) + "," +
                                   Entry("com.vorlin.Page", server.Url("/page.png")) + "," +
                                   Entry("com.vorlin.Huge", server.Url("/huge.png")) + "," +
                                   Entry("com.vorlin.Cut", server.Url("/cut.png")) + "," +
                                   Entry("com.vorlin.Plain", "http://promo.example.com/p.png") + "," +
                                   Entry("../../prefs", server.Url("/a.png")) + "," +
                                   Entry("com.x&id=evil", server.Url("/a.png")) + "]}";
    server.Serve("/apps.json", descriptor, "application/json");
    InstalledApps::Use([](const std::string& id) { return id == "com.vorlin.Installed"; });

    Placement p = MakePlacement(Kind::Big);
    p.controller->DescriptorUrl = server.Url("/apps.json");
    p.controller->ShowAdOnStart = true;
    world.Frames(1);  // the opening hides the window and starts the download
    EXPECT_FALSE(p.window->activeSelf());
    // The files and log lines are checked right after the window appears, so the test relies on
    // all the pictures having been dealt with before the first app is shown.
    ASSERT_TRUE(PumpUntil([&] { return p.window->activeSelf(); }, 20.0)) << "the placement never showed an app";
    ASSERT_EQ(p.controller->Apps.size(), 1u);
    EXPECT_EQ(p.controller->Apps[0].Id, "com.vorlin.A");
    EXPECT_EQ(p.controller->parsedjson, descriptor);
    // Ten entries less the two with unusable ids. The count is taken before the installed check
    // and the downloads, which is why it is 8 while Apps holds 1.
    EXPECT_EQ(p.controller->descriptor.AppsCount, 8);
    // The pictures that came whole and decode, and nothing else; a Big placement keeps no
    // descriptor file.
    EXPECT_EQ(data.Files(), (std::vector<std::string>{"BigImagecom.vorlin.A.png", "BigImagecom.vorlin.Installed.png"}));
    EXPECT_TRUE(Debug::HistoryContains("CrossPromo: Descriptor downloaded"));
    EXPECT_TRUE(Debug::HistoryContains("CrossPromo: WWW error: HTTP status 404"));
    EXPECT_TRUE(Debug::HistoryContains("CrossPromo: WWW error: HTTP status 500"));
    // Comes from the page served with status 200: the download succeeds and the decoding fails.
    // The text has to match the logged message letter by letter.
    EXPECT_TRUE(Debug::HistoryContains("CrossPromo: Failded to load image"));
    EXPECT_LT(longestFrame, 0.5);
    p.play->onClick.Invoke();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://play.google.com/store/apps/details?id=com.vorlin.A");
}

// An empty list is a valid answer, so it replaces the stored descriptor, unlike the failed answers
// tested further down, which leave it alone. ShowAdOnStart is not set: the placement downloads on
// starting even when it has nothing to show then.
TEST_F(PromoDownloadTest, TheIconKindReplacesItsCachedDescriptorEvenWithAnEmptyList) {
    data.Write("Icon_MoreApps.json", "{\"AppsList-Android\": [" + Entry("com.old", "https://x/o.png") + "]}");
    const std::string empty = R"({"AppsList-Android": []})";
    server.Serve("/apps.json", empty, "application/json");
    Placement p = MakePlacement(Kind::Icon);
    p.controller->DescriptorUrl = server.Url("/apps.json");
    ASSERT_TRUE(PumpUntil([&] { return Debug::HistoryContains("CrossPromo: Descriptor downloaded") && Http::Of().InFlight() == 0; }));
    world.Frames(2);
    EXPECT_EQ(data.Read("Icon_MoreApps.json"), empty);
    EXPECT_TRUE(p.controller->Apps.empty());
    EXPECT_EQ(data.Files(), std::vector<std::string>{"Icon_MoreApps.json"}) << "a temporary file was left behind";

    // The next launch opens from that copy.
    Placement cached = MakePlacement(Kind::Icon);
    cached.controller->UseOldFile = true;
    world.Frames(2);
    EXPECT_EQ(cached.controller->descriptor.AppsCount, 0);
    // Still the one request made by the first placement, so the second got its descriptor from the
    // file.
    EXPECT_EQ(server.hits(), 1);
}

// A kind other than Icon never writes its cached copy, so with UseOldFile it downloads whenever
// there is an address to ask (the scene's, else the build's setting), and opens from the copy it
// was seeded with (the starter one) when there is none or the download fails.
TEST_F(PromoDownloadTest, ANonIconPlacementDownloadsWheneverThereIsAnAddress) {
    server.Serve("/fresh.png", MakePng(16, 16), "image/png");
    server.Serve("/apps.json", "{\"AppsList-Android\": [" + Entry("com.vorlin.Fresh", server.Url("/fresh.png")) + "]}",
                 "application/json");
    const std::string starter = "{\"AppsList-Android\": [" + Entry("com.vorlin.Starter", "https://x/s.png") + "]}";
    // shows is the id of the one app expected: com.vorlin.Fresh comes from the server,
    // com.vorlin.Starter from the seeded copy. In the third case the build's address is a port
    // where nothing answers, so Fresh can appear only if the scene's address was asked.
    struct Case {
        const char* name;
        std::string sceneUrl, buildUrl;
        const char* shows;
    };
    const std::vector<Case> cases = {
        {"the scene's address", server.Url("/apps.json"), "", "com.vorlin.Fresh"},
        {"the build's address", "", server.Url("/apps.json"), "com.vorlin.Fresh"},
        {"the scene's over the build's", server.Url("/apps.json"), "https://127.0.0.1:1/apps.json", "com.vorlin.Fresh"},
        {"no address", "", "", "com.vorlin.Starter"},
        {"a server that is down", "", "https://127.0.0.1:1/apps.json", "com.vorlin.Starter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so every placement has a copy to fall back on and the check
        // after it compares with known content.
        data.Write("Big_MoreApps.json", starter);
        data.Write("BigImagecom.vorlin.Starter.png", MakePng(8, 8));
        AppSettings::Current().promoDescriptorUrl = c.buildUrl;
        Placement p = MakePlacement(Kind::Big);
        p.controller->UseOldFile = true;
        p.controller->DescriptorUrl = c.sceneUrl;
        ASSERT_TRUE(PumpUntil([&] { return !p.controller->Apps.empty() && Http::Of().InFlight() == 0; }))
            << "the placement opened with nothing";
        ASSERT_EQ(p.controller->Apps.size(), 1u);
        EXPECT_EQ(p.controller->Apps[0].Id, c.shows);
        EXPECT_EQ(data.Read("Big_MoreApps.json"), starter) << "a Big placement keeps no descriptor of its own";
        // The placement leaves the world before the next case creates its own, so each case has
        // one placement at work.
        Destroy(p.root);
        world.Frames(1);
    }
    // The settings object is shared beyond this fixture; an address left in it would make later
    // placements download.
    AppSettings::Current().promoDescriptorUrl = "";
}

// setUp prepares the server and returns the address to ask; logged is a piece of text that must
// turn up in the log. Some rows give just the beginning of the message, where the rest depends on
// how the connection failed. The ad-id tests use the same type.
struct BadServerCase {
    const char* name;
    std::function<std::string(testnet::TestHttpsServer&)> setUp;  // the descriptor's address
    const char* logged;
};

TEST_F(PromoDownloadTest, AFailedDescriptorDownloadEndsQuietlyAndKeepsTheCache) {
    const std::string cache = "{\"AppsList-Android\": [" + Entry("com.old", "https://x/o.png") + "]}";
    const BadServerCase cases[] = {
        {"not found", [](auto& s) { s.Serve("/d", "<html>404</html>", "text/html", 404); return s.Url("/d"); },
         "CrossPromo: WWW error: HTTP status 404"},
        {"server error", [](auto& s) { s.Serve("/d", "{}", "application/json", 500); return s.Url("/d"); },
         "CrossPromo: WWW error: HTTP status 500"},
        {"slow", [](auto& s) { s.ServeSlowly("/slow", 5.0); return s.Url("/slow"); }, "CrossPromo: WWW error: "},
        {"10 MB", [](auto& s) { s.Serve("/big", std::string(10u << 20, '{'), "application/json"); return s.Url("/big"); },
         "larger than"},
        {"cut short", [](auto& s) { s.ServeTruncated("/cut", 80000, 500); return s.Url("/cut"); }, "CrossPromo: WWW error: "},
        {"down", [](auto&) { return std::string("https://127.0.0.1:1/apps.json"); }, "CrossPromo: WWW error: "},
        {"not JSON", [](auto& s) { s.Serve("/d", "<html>welcome</html>", "text/html"); return s.Url("/d"); },
         "CrossPromo: descriptor is not JSON, cache kept"},
    };
    for (const auto& c : cases) {
        // Several rows wait for the same text, "CrossPromo: WWW error: ". Without clearing, a line
        // from an earlier case would end the wait at once.
        Debug::ClearHistory();
        data.Write("Icon_MoreApps.json", cache);
        longestFrame = 0.0;
        Placement p = MakePlacement(Kind::Icon);
        p.controller->DescriptorUrl = c.setUp(server);
        p.controller->ShowAdOnStart = true;
        const auto t0 = Steady::now();
        ASSERT_TRUE(PumpUntil([&] { return Debug::HistoryContains(c.logged); })) << c.name << ": nothing logged";
        EXPECT_TRUE(Idle()) << c.name;
        // The stalled answer takes 5 seconds, so finishing in under 4 shows that the request was
        // given up at its 2 second limit.
        EXPECT_LT(std::chrono::duration<double>(Steady::now() - t0).count(), 4.0) << c.name;
        EXPECT_LT(longestFrame, 0.5) << c.name;
        // The stored descriptor lists com.old, yet nothing opens from it: without UseOldFile this
        // placement does not turn to its cache when the download fails.
        EXPECT_TRUE(p.controller->Apps.empty()) << c.name;
        EXPECT_FALSE(p.window->activeSelf()) << c.name;
        EXPECT_EQ(data.Read("Icon_MoreApps.json"), cache) << c.name;
        // The list is exact, so it also rules out a partial or temporary file from the failed
        // download.
        EXPECT_EQ(data.Files(), std::vector<std::string>{"Icon_MoreApps.json"}) << c.name;
        Destroy(p.root);
        world.Frames(1);
    }
}

class AdIdsDownloadTest : public PromoDownloadTest {
protected:
    // The address is a static that the provider picks up when it starts, so it is set before the
    // component is added, and the frame then runs that start. Each call adds another provider to
    // the same ad object.
    AdsProvider* Start(const std::string& url) {
        AddIds::JsonLink = url;
        auto* provider = root->AddComponent<AdsProvider>();
        world.Frames(1);
        return provider;
    }
};

TEST_F(AdIdsDownloadTest, ADownloadedFileIsApplied) {
    server.Serve("/ids.json", R"({"Android": [{"AdmobBannerId": "remote banner", "ad_provider": "admob", "ad_miss_count": "2"}]})",
                 "application/json");
    AdsProvider* provider = Start(server.Url("/ids.json"));
    EXPECT_EQ(provider->AdIdsJson, server.Url("/ids.json"));
    // The wait is for one id, and the other values are checked straight after it, so the whole
    // file has to be applied within the same frame.
    ASSERT_TRUE(PumpUntil([] { return AddIds::AdmobBannerId == "remote banner"; }));
    // The count arrives as the text "2" and has to be turned into a number.
    EXPECT_EQ(AddIds::AdsMissCount, 2);
    EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Admob);
    // Build clears the recorded calls, so this one load request was caused by the downloaded file.
    EXPECT_EQ(calls.Starting("max LoadAds").size(), 1u);
}

// When the file cannot be fetched, the preference from AddIds still reaches the Adds component,
// while the ids and the miss count keep their values and no ads are loaded.
TEST_F(AdIdsDownloadTest, AFailedDownloadAppliesTheBuiltInPreferenceAndKeepsTheIds) {
    const BadServerCase cases[] = {
        {"not found", [](auto& s) { s.Serve("/ids", "<html>404</html>", "text/html", 404); return s.Url("/ids"); },
         "Error downloading JSON file: HTTP status 404"},
        {"slow", [](auto& s) { s.ServeSlowly("/slow", 5.0); return s.Url("/slow"); }, "Error downloading JSON file: "},
        {"10 MB", [](auto& s) { s.Serve("/big", std::string(10u << 20, ' '), "application/json"); return s.Url("/big"); },
         "Error downloading JSON file: the answer is larger than"},
        {"down", [](auto&) { return std::string("https://127.0.0.1:1/ids.json"); }, "Error downloading JSON file: "},
        {"plain http", [](auto&) { return std::string("http://ads.example.com/ids.json"); },
         "Error downloading JSON file: refused: only https"},
    };
    for (const auto& c : cases) {
        Debug::ClearHistory();
        AddIds::AdmobBannerId = "built-in";
        AddIds::AdsMissCount = 1;
        AddIds::PrefKey = "admob";
        // Deliberately different from the "admob" in AddIds, and set again for each case: the
        // change to Admob then proves that this case applied the preference.
        adds->PrefKey = Adds::AdPrefKey::Max;
        longestFrame = 0.0;
        Start(c.setUp(server));
        ASSERT_TRUE(PumpUntil([&] { return Debug::HistoryContains(c.logged); })) << c.name;
        EXPECT_LT(longestFrame, 0.5) << c.name;
        EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Admob) << c.name;
        EXPECT_EQ(AddIds::AdmobBannerId, "built-in") << c.name;
        EXPECT_EQ(AddIds::AdsMissCount, 1) << c.name;
    }
    // Checked after the loop, so it covers all the cases together.
    EXPECT_TRUE(calls.Starting("max LoadAds").empty());
}

TEST_F(AdIdsDownloadTest, AnAnswerThatIsNotJsonChangesNothing) {
    // The download itself succeeds, but the JSON breaks off in the middle of an object. This takes
    // another path than a failed download: the error is logged while reading, and neither the id
    // nor the preference changes.
    server.Serve("/ids.json", R"({"Android": [{"AdmobBannerId": "x")", "application/json");
    AddIds::AdmobBannerId = "built-in";
    adds->PrefKey = Adds::AdPrefKey::Admob;
    Start(server.Url("/ids.json"));
    ASSERT_TRUE(PumpUntil([] { return Debug::HistoryContains("Error reading JSON file: "); }));
    EXPECT_EQ(AddIds::AdmobBannerId, "built-in");
    EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Admob);
    EXPECT_FALSE(Debug::HistoryContains("NO AD PREF KEY FOUND"));
}

}  // namespace
}  // namespace zk::adstest
