/*
 * Counts a level's seconds down while timerIsRunning is set, writes the rest to the text and
 * reports failure once it runs out. Start only loads the time; the flag decides whether it runs.
 */
#include "game/timer_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "game/ui_manager.h"

namespace zk {

void TimerManager::Describe(Schema<TimerManager>& s) {
    s.Field("timer", &TimerManager::timer)
        .Field("timeRemaining", &TimerManager::timeRemaining)
        .Field("timerIsRunning", &TimerManager::timerIsRunning)
        .Field("timeText", &TimerManager::timeText);
}

std::string TimerManager::Display(float remaining) {
    // The added second does the rounding up: 59.5 becomes 60.5, giving 1 minute and 0 seconds.
    const float t = remaining + 1.0f;
    const int minutes = static_cast<int>(std::floor(t / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
    // Each at least two digits, a sign before the digits ("-01"), as the format "{0:00}" writes.
    auto part = [](int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, v < 0 ? "-%02d" : "%02d", v < 0 ? -v : v);
        return std::string(buf);
    };
    return part(minutes) + ":" + part(seconds);
}

void TimerManager::Start() { timeRemaining = static_cast<float>(timer); }

void TimerManager::Update() {
    if (!timerIsRunning) return;
    // The frame that crosses zero still writes the text and returns; failure follows on the next
    // running Update.
    if (timeRemaining > 0.0f) {
        timeRemaining -= Time::deltaTime;
        if (timeText) timeText->text = Display(timeRemaining);
        return;
    }
    timeRemaining = 0.0f;
    // Cleared before the call, so the failure is reported once per run.
    timerIsRunning = false;
    if (UI_manager::instance) UI_manager::instance->LevelFailed();
}

}  // namespace zk
