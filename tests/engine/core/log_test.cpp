// The debug log: one line per message, and a switch that turns it off for good.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

// Drives the static Debug class and checks both of its outputs: the lines echoed to stderr and the
// history kept in memory. The two are separate, since muting the echo leaves the history growing,
// while SwitchOffForGood stops both. Their state is shared by the whole process, so the fixture
// clears the history before a test, and afterwards mutes the echo and calls ResetForTests, so that
// a switched-off log does not reach the next test.
class LogTest : public ::testing::Test {
protected:
    LogTest() { Debug::ClearHistory(); }
    ~LogTest() override {
        Debug::SetEcho(false);
        Debug::ResetForTests();
    }
};

TEST_F(LogTest, ThreeLevelsOneLineEach) {
    Debug::SetEcho(true);
    ::testing::internal::CaptureStderr();
    Debug::Log("Level 3 started");
    Debug::LogWarning("Garage: no car 7");
    Debug::LogError("CrossPromo: WWW error: \nforged line\r\nanother");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Each line break character becomes one space, so "\r\n" turns into two, and a message cannot
    // pass for several lines.
    EXPECT_EQ(err, "Level 3 started\nwarning: Garage: no car 7\nerror: CrossPromo: WWW error:  forged line  another\n");

    const auto& h = Debug::History();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].level, LogLevel::Info);
    EXPECT_EQ(h[1].level, LogLevel::Warning);
    EXPECT_EQ(h[2].level, LogLevel::Error);
    EXPECT_EQ(h[2].text, "CrossPromo: WWW error:  forged line  another");
    EXPECT_TRUE(Debug::HistoryContains("no car 7"));
    EXPECT_FALSE(Debug::HistoryContains("forged line\n"));
}

TEST_F(LogTest, SwitchedOffForGoodWritesNothingMore) {
    Debug::SetEcho(true);
    // Logged before the capture starts, so only the history shows it.
    Debug::Log("before");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Debug::Enabled());
    Debug::SwitchOffForGood();
    Debug::SwitchOffForGood();
    Debug::Log("info after");
    Debug::LogWarning("warning after");
    Debug::LogError("error after");
    Debug::Write(LogLevel::Error, "written after");
    Debug::SetEcho(true);  // asking for output again does not bring it back
    Debug::Log("still after");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(Debug::Enabled());
    // Switching off keeps what was already recorded.
    ASSERT_EQ(Debug::History().size(), 1u);
    EXPECT_EQ(Debug::History()[0].text, "before");
}

TEST_F(LogTest, MutedEchoStillKeepsHistory) {
    Debug::SetEcho(false);
    ::testing::internal::CaptureStderr();
    Debug::Log("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Debug::HistoryContains("quiet"));
    Debug::ClearHistory();
    EXPECT_FALSE(Debug::HistoryContains("quiet"));
}

}  // namespace
}  // namespace zk
