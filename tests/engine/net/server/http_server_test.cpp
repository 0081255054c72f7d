// Requests against real HTTPS servers on this machine: each one ends (success, error status,
// timeout, cut short, too large, nobody listening, an untrusted certificate), the answer comes
// only through the frame loop's poll, and no frame waits for the network.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "tests/support/https_server.h"

namespace zk {
namespace {

using Steady = std::chrono::steady_clock;

// Gives each test its own HTTPS server and world, with the client told to accept the server's
// certificate and held to short limits so that a stuck request ends soon.
class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.ok()) << "the test server did not start (openssl or a free port missing)";
        Http::Of().settings.caFile = server.caFile();
        Http::Of().settings.timeoutSeconds = 2.0;
        Http::Of().settings.connectTimeoutSeconds = 2.0;
        // The limit is 1,048,576 bytes: the 300,000 byte picture fits under it and the 10 MB body
        // goes over.
        Http::Of().settings.maxBodyBytes = 1u << 20;
    }
    // Frames until the request ends; the longest frame's real duration is kept.
    bool Finish(const std::shared_ptr<HttpRequest>& req, double seconds = 10.0) {
        // The wall clock bounds the loop, so a request that hangs gives false here instead of
        // blocking the test run.
        const auto deadline = Steady::now() + std::chrono::duration<double>(seconds);
        while (!req->IsDone() && Steady::now() < deadline) {
            const auto t0 = Steady::now();
            world.Frames(1);
            // Only the call to Frames is timed; the sleep below stays outside. The maximum carries
            // over between calls, so a test that checks it per case must reset it first.
            longestFrame = std::max(longestFrame, std::chrono::duration<double>(Steady::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return req->IsDone();
    }

    // The server outlives the world, whose client holds connections to it open.
    testnet::TestHttpsServer server;
    World world;
    double longestFrame = 0.0;
};

TEST_F(HttpServerTest, ABodyArrivesWholeThroughThePoll) {
    std::string picture(300000, '\0');
    // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats, zero included. A
    // body handled as text and cut at a NUL would therefore not match.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7);
    server.Serve("/pic.png", picture);
    auto req = Http::Of().Get(server.Url("/pic.png"));
    // Not before a frame polled it, however fast the server is.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(req->IsDone());
    ASSERT_TRUE(Finish(req));
    EXPECT_TRUE(req->success) << req->error;
    EXPECT_EQ(req->status, 200);
    EXPECT_TRUE(req->error.empty());
    EXPECT_EQ(req->body, picture);
    EXPECT_EQ(req->bytes().size(), picture.size());
    EXPECT_EQ(Http::Of().InFlight(), 0u);
}

// One row of the failure table. setUp both prepares the server and returns the address to ask, and
// a status of 0 turns the status check off for that row.
struct FailCase {
    const char* name;
    std::function<std::string(testnet::TestHttpsServer&)> setUp;  // returns the address asked
    long status;
    const char* errorHas;
};

TEST_F(HttpServerTest, EveryFailingRequestEndsAsAFailureWithoutHoldingAFrame) {
    const FailCase cases[] = {
        {"not found", [](auto& s) { s.Serve("/x", "<html>gone</html>", "text/html", 404); return s.Url("/x"); }, 404,
         "HTTP status 404"},
        {"server error", [](auto& s) { s.Serve("/x", "oops", "text/plain", 500); return s.Url("/x"); }, 500,
         "HTTP status 500"},
        {"slower than the timeout", [](auto& s) { s.ServeSlowly("/slow", 5.0); return s.Url("/slow"); }, 0, ""},
        {"cut short", [](auto& s) { s.ServeTruncated("/cut", 100000, 1000); return s.Url("/cut"); }, 200, ""},
        {"10 MB", [](auto& s) { s.Serve("/big", std::string(10u << 20, 'b')); return s.Url("/big"); }, 200,
         "larger than"},
        {"nobody listening", [](auto&) { return std::string("https://127.0.0.1:1/x"); }, 0, ""},
    };
    // All rows share one world and one client, so a failed request must also leave the client able
    // to run the next one.
    for (const auto& c : cases) {
        longestFrame = 0.0;
        // The clock starts before setUp is called, so preparing the server counts toward the time
        // limit too.
        const auto t0 = Steady::now();
        auto req = Http::Of().Get(c.setUp(server));
        ASSERT_TRUE(Finish(req)) << c.name << ": never ended";
        const double took = std::chrono::duration<double>(Steady::now() - t0).count();
        EXPECT_FALSE(req->success) << c.name;
        EXPECT_FALSE(req->error.empty()) << c.name;
        if (c.status) {
            EXPECT_EQ(req->status, c.status) << c.name;
        }
        EXPECT_NE(req->error.find(c.errorHas), std::string::npos) << c.name << ": " << req->error;
        // The 2 s timeout bounds every case, and a frame only polls.
        EXPECT_LT(took, 4.0) << c.name;
        EXPECT_LT(longestFrame, 0.5) << c.name;
        EXPECT_EQ(Http::Of().InFlight(), 0u) << c.name;
    }
}

TEST_F(HttpServerTest, AnUntrustedCertificateIsRefused) {
    server.Serve("/x", "secret");
    // Without the server's certificate file the client has no ground to accept it. The page itself
    // exists, so the failure comes from the certificate and not from a missing answer.
    Http::Of().settings.caFile.clear();
    auto req = Http::Of().Get(server.Url("/x"));
    ASSERT_TRUE(Finish(req));
    EXPECT_FALSE(req->success);
    EXPECT_FALSE(req->error.empty());
}

TEST_F(HttpServerTest, PlainHttpToThisMachineOnlyWhenTheTestSettingSaysSo) {
    httplib::Server plain;
    // A worker of httplib holds an idle kept-alive connection until this timeout, so one second
    // keeps the stop and join at the end short.
    plain.set_keep_alive_timeout(1);
    plain.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
    // Binding on this thread gives the port number before the listening thread starts.
    const int port = plain.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread t([&] { plain.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    auto refused = Http::Of().Get(url);
    EXPECT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->success);
    // The same address is asked again after the switch is set, which shows that Get reads the
    // setting at the time of the call.
    Http::Of().settings.allowLoopbackHttp = true;
    auto allowed = Http::Of().Get(url);
    // Expectations here must not be fatal: an early return would skip the join below, and
    // destroying a running std::thread ends the program.
    EXPECT_TRUE(Finish(allowed));
    EXPECT_TRUE(allowed->success) << allowed->error;
    EXPECT_EQ(allowed->body, "plain");
    // Stopping the server lets listen_after_bind return; without it the join would wait forever.
    plain.stop();
    t.join();
}

// A task waits for the request and goes on in the frame the poll finished it.
class Fetcher : public Component {
public:
    // The address must be set before Start runs, because the task reads it as its first step.
    std::string url, got;
    bool finished = false;
    void Start() override { StartCoroutine(Run()); }
    Task Run() {
        // The task's own pointer keeps the request alive while the task is suspended.
        auto req = Http::Of().Get(url);
        co_await WaitFor(req);
        got = req->success ? req->body : "failed: " + req->error;
        // Set last, so whoever sees finished can already read the result in got.
        finished = true;
    }
};

TEST_F(HttpServerTest, ATaskAwaitsTheRequest) {
    server.Serve("/d.json", R"({"ok": true})", "application/json");
    auto* f = GameObject::Create("F")->AddComponent<Fetcher>();
    // Setting the address after AddComponent works because Start runs in a later frame.
    f->url = server.Url("/d.json");
    const auto deadline = Steady::now() + std::chrono::seconds(10);
    while (!f->finished && Steady::now() < deadline) {
        world.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(f->finished);
    EXPECT_EQ(f->got, R"({"ok": true})");
}

TEST_F(HttpServerTest, RequestsStillRunningWhenTheWorldGoesEndAsCancelled) {
    server.ServeSlowly("/slow", 5.0);
    std::shared_ptr<HttpRequest> req;
    {
        World other;
        // The new world has its own client, so the certificate file set for the fixture's world
        // has to be set again here.
        Http::Of().settings.caFile = server.caFile();
        req = Http::Of().Get(server.Url("/slow"));
        other.Frames(2);
        EXPECT_FALSE(req->IsDone());
    }
    // The pointer declared outside the block keeps the request readable after its world and client
    // are gone, and no frame is needed to end it.
    EXPECT_TRUE(req->IsDone());
    EXPECT_FALSE(req->success);
    EXPECT_NE(req->error.find("cancelled"), std::string::npos) << req->error;
    server.Close();
}

}  // namespace
}  // namespace zk
