// The region lookup against real HTTPS servers on this machine: the echo service's answer, the
// geolocation service's country, and every failure leaving the stored flag as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "services/get_region.h"
#include "tests/services/services_test_util.h"
#include "tests/support/https_server.h"

namespace zk {
namespace {

using Steady = std::chrono::steady_clock;

// Runs the real lookup component against two local HTTPS servers and judges it by what is left
// behind: the stored IsRussia flag, the logged errors and the servers' hit counts. A test first
// sets the answers, usually through Country, then creates the component with Region, and RunLookup
// drives the world until the lookup's task is gone. The order matters, because the component
// begins its work on the first frame after it is created, and its addresses must point at the test
// servers by then.
class RegionServerTest : public servicestest::ServicesBase {
public:
    RegionServerTest() { world = std::make_unique<World>(); }
    ~RegionServerTest() override { world.reset(); }
    void SetUp() override {
        // A fatal failure in SetUp makes the test body be skipped, so no test runs against a
        // server that is not there.
        ASSERT_TRUE(echo.ok() && geo.ok()) << "the test servers did not start (openssl or a free port missing)";
        // Both servers' certificates are trusted: one file holding both.
        const std::string both = std::string(::testing::TempDir()) + "/zk-region-ca-" + std::to_string(::getpid()) + ".pem";
        std::system(("cat '" + echo.caFile() + "' '" + geo.caFile() + "' > '" + both + "'").c_str());
        Http::Of().settings.caFile = both;
        // With 3 seconds a request, the two requests of one lookup stay below the 10-second
        // deadline in RunLookup, so a stalled server shows up as a failed lookup and not as a hung
        // test.
        Http::Of().settings.timeoutSeconds = 3.0;
        Http::Of().settings.connectTimeoutSeconds = 2.0;
    }
    GetRegion* Region() {
        region = GameObject::Create("Region")->AddComponent<GetRegion>();
        region->ipEchoHost = echo.Url("/");
        region->geolocationHost = geo.Url("/geo/");
        return region;
    }
    // Starts the scene, waits out the 2 real seconds and lets the lookup end (its task gone).
    void RunLookup() {
        world->Frames(1);
        // World time can be stepped at once, but the servers answer in real time. That is why the
        // loop below keeps running frames with short sleeps against a steady clock instead of
        // advancing a fixed number of seconds.
        world->Seconds(2.05);
        const auto deadline = Steady::now() + std::chrono::seconds(10);
        while (world->runningTaskCount() > 0 && Steady::now() < deadline) {
            world->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal assertion in a helper ends only the helper; the calling test goes on to its own
        // checks.
        ASSERT_EQ(world->runningTaskCount(), 0u) << "the lookup did not end";
    }
    void Country(const std::string& address, const std::string& body, int status = 200) {
        echo.Serve("/", address, "text/plain");
        geo.Serve("/geo/" + address + "/json/", body, "application/json", status);
    }

    // The servers outlive the world, whose client holds connections to them open.
    testnet::TestHttpsServer echo, geo;
    std::unique_ptr<World> world;
    GetRegion* region = nullptr;
};

TEST_F(RegionServerTest, OnlyTheExactNameStoresTheFlag) {
    struct Case {
        const char* body;
        int flag;
    };
    const Case cases[] = {{R"({"country_name":"Russia"})", 1},
                          {R"({"country_name":"russia"})", 0},
                          {R"({"country_name":"Russian Federation"})", 0},
                          {R"({"country_name":"Germany","country":"DE"})", 0},
                          {R"({"ip":"203.0.113.7"})", 0}};
    for (const Case& c : cases) {
        // Starts from the opposite value, so a lookup that stores nothing fails the check: a case
        // expecting 1 begins at 0, and the others begin at 1. The last body has no country name
        // and still has to store 0.
        Prefs::SetInt("IsRussia", 1 - c.flag);
        Country("203.0.113.7", c.body);
        Region();
        RunLookup();
        EXPECT_EQ(Prefs::GetInt("IsRussia"), c.flag) << c.body;
        world->Destroy(region->gameObject());
        world->Frames(1);
    }
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(RegionServerTest, AnIpv6AddressIsAskedForToo) {
    Country("2001:db8::7", R"({"country_name":"Russia"})");
    Region();
    RunLookup();
    EXPECT_EQ(Prefs::GetInt("IsRussia"), 1);
}

TEST_F(RegionServerTest, FailuresLeaveTheFlagAsItWas) {
    struct Case {
        const char* name;
        // The lambdas reach the fixture through a plain RegionServerTest reference, which is why
        // its members are public: a derived test class could not use protected ones that way.
        std::function<void(RegionServerTest&)> serve;
        const char* error;  // the start of the one error line
        int geoHits;
    };
    const Case cases[] = {
        {"echo 500", [](RegionServerTest& t) { t.echo.Serve("/", "oops", "text/plain", 500); }, "Failed to get IP address", 0},
        {"geolocation 404",
         [](RegionServerTest& t) {
             t.echo.Serve("/", "203.0.113.99", "text/plain");  // nothing served at its country's path
         },
         "Failed to get country data", 1},
        {"not JSON", [](RegionServerTest& t) { t.Country("203.0.113.7", "<html>busy</html>"); }, "Country data is not JSON", 1},
        {"cut-off JSON", [](RegionServerTest& t) { t.Country("203.0.113.7", R"({"country_name":"Rus)"); },
         "Country data is not JSON", 1},
    };
    // Both starting values are needed: with 1 alone, a failure that wrote 1 would go unnoticed.
    for (int before : {1, 0}) {
        for (const Case& c : cases) {
            Debug::ClearHistory();
            Prefs::SetInt("IsRussia", before);
            // Hits add up over the whole test, so each case compares the count before and after.
            const int hitsBefore = geo.hits();
            c.serve(*this);
            Region();
            RunLookup();
            EXPECT_EQ(Prefs::GetInt("IsRussia"), before) << c.name;
            auto errors = Lines(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.name << ": " << errors[0];
            EXPECT_EQ(geo.hits() - hitsBefore, c.geoHits) << c.name;
            world->Destroy(region->gameObject());
            world->Frames(1);
        }
    }
}

TEST_F(RegionServerTest, AnAnswerThatIsNoAddressSendsNoSecondRequest) {
    const char* answers[] = {"", "not an address", "1.2.3.4/../../admin", "1.2.3.4?x=", "evil.example.org",
                             "999.1.1.1", "<html>sign in to the hotel wifi</html>"};
    for (const char* a : answers) {
        Debug::ClearHistory();
        echo.Serve("/", a, "text/plain");
        Region();
        RunLookup();
        EXPECT_EQ(Lines(LogLevel::Error), std::vector<std::string>{"Failed to get IP address"}) << "'" << a << "'";
        world->Destroy(region->gameObject());
        world->Frames(1);
    }
    EXPECT_EQ(geo.hits(), 0);
    EXPECT_FALSE(Prefs::HasKey("IsRussia"));  // a first launch stays unset
}

TEST_F(RegionServerTest, NobodyListeningIsAFailedLookup) {
    Region();
    // Replaces the address set by Region before the first frame starts the lookup.
    region->ipEchoHost = "https://127.0.0.1:1/";
    RunLookup();
    EXPECT_EQ(Lines(LogLevel::Error), std::vector<std::string>{"Failed to get IP address"});
    EXPECT_FALSE(Prefs::HasKey("IsRussia"));
}

TEST_F(RegionServerTest, BeginsTwoRealSecondsInEvenWhilePaused) {
    Country("203.0.113.7", R"({"country_name":"Russia"})");
    Region();
    Time::timeScale = 0;
    world->Frames(1);
    world->Seconds(1.9);
    // Gives a request sent too early real time to arrive, so that the zero below means something.
    // The world is then at about 1.9 seconds, just short of the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(echo.hits(), 0);
    RunLookup();
    EXPECT_EQ(echo.hits(), 1);
    EXPECT_EQ(Prefs::GetInt("IsRussia"), 1);
}

TEST_F(RegionServerTest, TheLookupCanBeStartedAgain) {
    Country("203.0.113.7", R"({"country_name":"Germany"})");
    Region();
    RunLookup();
    EXPECT_EQ(Prefs::GetInt("IsRussia"), 0);
    Country("203.0.113.7", R"({"country_name":"Russia"})");
    // Runs the coroutine again on the same component; the changed flag and the second echo hit
    // show that the address is asked for anew.
    region->StartCoroutine(region->SetCountry());
    RunLookup();
    EXPECT_EQ(Prefs::GetInt("IsRussia"), 1);
    EXPECT_EQ(echo.hits(), 2);
}

}  // namespace
}  // namespace zk
