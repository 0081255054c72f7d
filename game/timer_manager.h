// The level countdown: started by GameController.Init, it counts game seconds down, shows them
// rounded up as "mm:ss", and fails the level when it reaches 0. A level that has ended stops it.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class Text;

class TimerManager final : public Component {
public:
    static void Describe(Schema<TimerManager>& s);

    int timer = 0;               // seconds
    float timeRemaining = 0.0f;
    bool timerIsRunning = false;
    Ref<Text> timeText;

    // "mm:ss" of the whole seconds left, rounded up: 59.5 shows 01:00, 0.4 shows 00:01.
    static std::string Display(float timeRemaining);

    void Start() override;
    void Update() override;
};

}  // namespace zk
