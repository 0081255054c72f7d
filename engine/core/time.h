// Game time, as game code reads it: Time::deltaTime, Time::timeScale = 0 to freeze play.
// The frame loop writes these; only timeScale and targetFrameRate are for the game to set.
#pragma once

namespace zk {

struct Time {
    static inline float timeScale = 1.0f;
    // The frame's real step, capped at maximumDeltaTime, times timeScale (the fixed step
    // while physics steps run).
    static inline float deltaTime = 0.0f;
    // The frame's real step, not scaled.
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    // Game seconds since start (sum of deltaTime), and the same in physics steps.
    static inline double time = 0.0;
    static inline double fixedTime = 0.0;
    static inline double unscaledTime = 0.0;
    // Real seconds since the world started, from the frame loop's clock.
    static inline double realtimeSinceStartup = 0.0;
    static inline int frameCount = 0;
    // Frames per second the desktop loop aims at; -1 for the display's rate (60 where vsync
    // does not hold). Ignored by a run started with --unpaced.
    static inline int targetFrameRate = -1;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        timeScale = 1.0f;
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 1.0f / 3.0f;
        time = fixedTime = unscaledTime = realtimeSinceStartup = 0.0;
        frameCount = 0;
        targetFrameRate = -1;
        inFixedTimeStep = false;
    }
};

// Where the frame loop reads real time from: the steady clock on the desktop, a clock that
// tests and scripts advance by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;  // seconds
};

class ManualClock final : public Clock {
public:
    double Now() override { return now; }
    void Advance(double seconds) { now += seconds; }
    double now = 0.0;
};

class SteadyClock final : public Clock {
public:
    double Now() override;
};

}  // namespace zk
