// A request whose server cannot be reached ends as a failure through the frame loop, on the
// desktop's libcurl and on the browser build's fetch alike (under node, which has no
// XMLHttpRequest, the fetch backend says so rather than stopping the program).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/http.h"

namespace zk {
namespace {

TEST(HttpTest, AnUnreachableServerEndsAsAFailure) {
    World world;
    Http::Of().settings.timeoutSeconds = 3.0;
    auto req = Http::Of().Get("https://127.0.0.1:1/apps.json");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!req->IsDone() && std::chrono::steady_clock::now() < deadline) {
        world.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(req->IsDone());
    EXPECT_FALSE(req->success);
    EXPECT_EQ(req->status, 0);
    EXPECT_FALSE(req->error.empty());
    EXPECT_TRUE(req->body.empty());
    EXPECT_EQ(Http::Of().InFlight(), 0u);
}

}  // namespace
}  // namespace zk
