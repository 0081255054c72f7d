// Events from many SDK threads reach the main thread exactly once each, in the order each
// thread posted them, and only when the frame loop drains the queue; the SDK thread runs what
// it is handed while its caller waits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/sdk/main_thread_queue.h"
#include "engine/sdk/sdk_thread.h"

namespace zk {
namespace {

TEST(MainThreadQueueThreads, EventsFromEightThreadsAreHandledOnTheMainThreadExactlyOnceInOrder) {
    World world;
    const std::thread::id mainThread = std::this_thread::get_id();
    constexpr int kThreads = 8, kEach = 125;  // 1,000 events
    std::vector<std::vector<int>> seen(kThreads);
    int offMain = 0, total = 0;
    auto handler = OnMainThread<int, int>([&](int thread, int n) {
        if (std::this_thread::get_id() != mainThread) ++offMain;
        seen[static_cast<size_t>(thread)].push_back(n);
        ++total;
    });

    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++started;
            while (started.load() < kThreads) std::this_thread::yield();  // all post at once
            for (int n = 0; n < kEach; ++n) handler(t, n);
        });
    // Frames run while the threads post: what arrives mid-frame waits for the next one.
    while (started.load() < kThreads) std::this_thread::yield();
    for (int i = 0; i < 5; ++i) world.Frames(1);
    for (auto& th : threads) th.join();
    world.Frames(1);

    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(total, kThreads * kEach);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[static_cast<size_t>(t)].size(), static_cast<size_t>(kEach)) << "thread " << t;
        for (int n = 0; n < kEach; ++n) EXPECT_EQ(seen[static_cast<size_t>(t)][static_cast<size_t>(n)], n);
    }
    world.Frames(3);
    EXPECT_EQ(total, kThreads * kEach) << "nothing runs twice";
}

TEST(MainThreadQueueThreads, AThreadThatPostsAfterTheWorldIsGoneIsIgnored) {
    std::function<void(int)> handler;
    int handled = 0;
    {
        World world;
        handler = OnMainThread<int>([&](int) { ++handled; });
    }
    std::thread late([&] { handler(1); });
    late.join();
    EXPECT_EQ(handled, 0);
}

TEST(SdkThread, CallsRunOnTheSdkThreadOneAfterAnotherAndTheCallerWaits) {
    SdkThread t;
    std::vector<std::thread::id> where;
    int n = 0;
    t.Call([&] {
        where.push_back(std::this_thread::get_id());
        ++n;
    });
    EXPECT_EQ(n, 1) << "Call returns once the action ran";
    t.Call([&] { where.push_back(std::this_thread::get_id()); });
    ASSERT_EQ(where.size(), 2u);
    EXPECT_NE(where[0], std::this_thread::get_id());
    EXPECT_EQ(where[0], where[1]);
}

}  // namespace
}  // namespace zk
