/*
 * Cleans a screen name in one pass over its characters and writes the result to the debug log.
 * Filter keeps no state, so scripts can call it for the same cleaning without logging.
 */
#include "services/analytics_logger.h"

#include "engine/core/log.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
bool Leading(char c) { return c == '.' || c == ' ' || (c >= '0' && c <= '9'); }
bool Kept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

void AnalyticsLogger::Describe(Schema<AnalyticsLogger>& s) {
    s.Property<Ref<AnalyticsLogger>>(
         "Instance", [](const AnalyticsLogger&) { return Ref<AnalyticsLogger>(AnalyticsLogger::Instance.get()); },
         nullptr)
        .Op("LogScreen", &AnalyticsLogger::LogScreen)
        .Op("Filter", ArgKind::String,
            [](AnalyticsLogger&, const Json& j) { return Json(AnalyticsLogger::Filter(j.get<std::string>())); });
}

std::string AnalyticsLogger::Filter(std::string_view str) {
    // A text made only of leading characters, such as "3. ", is used up here and gives an empty
    // result.
    size_t start = 0;
    while (start < str.size() && Leading(str[start])) ++start;
    std::string out;
    out.reserve(str.size() - start);
    bool inRun = false;
    for (size_t i = start; i < str.size(); ++i) {
        // A space is "_" before the runs are collapsed, so it joins no run.
        char c = str[i] == ' ' ? '_' : str[i];
        // A kept character ends the run, and a space already counts as one: "a!? b" gives "_" for
        // "!?" and another for the space, so "a__b".
        if (Kept(c)) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += '_';
            inRun = true;
        }
    }
    return out;
}

void AnalyticsLogger::LogScreen(std::string str) { Debug::Log(Filter(str)); }

}  // namespace zk
