#include "game/timer_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "game/ui_manager.h"

namespace zk {

std::string TimerManager::Display(float remaining) {
    const float t = remaining + 1.0f;
    const int minutes = static_cast<int>(std::floor(t / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}

void TimerManager::Start() { timeRemaining = static_cast<float>(timer); }

void TimerManager::Update() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0.0f) {
        timeRemaining -= Time::deltaTime;
        if (timeText) timeText->text = Display(timeRemaining);
        return;
    }
    timeRemaining = 0.0f;
    timerIsRunning = false;
    if (UI_manager::instance) UI_manager::instance->LevelFailed();
}

}  // namespace zk
