// The game's debug log: one line per message at one of three levels.
// Tests capture lines through a sink; the ad launch switches the log off for good.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Once called, nothing more is written for the rest of the process, whatever a later
    // caller asks. (The ad launch does this.)
    static void SwitchOffForGood();
    static bool Enabled();

    // Every line written since the process began (or since ClearHistory), for tests and
    // for the script runner's "expect log".
    static const std::vector<LogLine>& History();
    static void ClearHistory();
    static bool HistoryContains(std::string_view text);

    // Lines also go to stderr unless muted (tests mute it to keep output readable).
    static void SetEcho(bool echo);

    // Lifts the switch-off; only the test suite calls this, between tests.
    static void ResetForTests();
};

}  // namespace zk
