/*
 * Writes each message as a single line to stderr and to an in-memory history, both governed by one
 * process-wide state that the static Debug methods share. Once switched off, Write drops messages
 * before either, until ResetForTests lifts it.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace zk {
namespace {
// At 100000 lines Write drops the oldest 10000, so the costly shift of the vector happens once per
// 10000 lines and not on each one.
constexpr size_t kHistoryCap = 100000;
struct LogState {
    bool switchedOff = false;
    bool echo = true;
    std::vector<LogLine> history;
};
LogState& State() {
    // Built on first use, so logging works even from another file's static initializers.
    static LogState s;
    return s;
}
// A line is one line: newlines inside a message would let a message forge a second line.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}
}  // namespace

void Debug::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.switchedOff) return;
    LogLine line{level, OneLine(text)};
    if (s.echo) {
        const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%s\n", prefix, line.text.c_str());
    }
    // A long session keeps the recent lines only.
    if (s.history.size() >= kHistoryCap) s.history.erase(s.history.begin(), s.history.begin() + kHistoryCap / 10);
    s.history.push_back(std::move(line));
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
void Debug::SwitchOffForGood() { State().switchedOff = true; }
bool Debug::Enabled() { return !State().switchedOff; }
// A reference to the live vector: a later Write may move or drop the lines it holds.
const std::vector<LogLine>& Debug::History() { return State().history; }
void Debug::ClearHistory() { State().history.clear(); }
bool Debug::HistoryContains(std::string_view text) {
    for (const LogLine& l : State().history)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
void Debug::SetEcho(bool echo) { State().echo = echo; }
void Debug::ResetForTests() {
    State().switchedOff = false;
    State().history.clear();
}

}  // namespace zk
