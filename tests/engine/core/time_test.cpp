// Frame and physics steps under the time scale, on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

// Counts the steps it sees and keeps the step sizes it was given.
class StepCounter : public Component {
public:
    int fixedSteps = 0;
    int updates = 0;
    std::vector<float> updateDeltas;
    std::vector<float> fixedDeltas;
    void FixedUpdate() override {
        ++fixedSteps;
        // Time::deltaTime is read inside the callback because it depends on the caller: here it
        // holds the fixed step, while in Update it holds the scaled frame step.
        fixedDeltas.push_back(Time::deltaTime);
    }
    void Update() override {
        ++updates;
        updateDeltas.push_back(Time::deltaTime);
    }
};

class TimeTest : public coretest::WorldTest {};

// One frame: realStep seconds go in, and deltaTime must come out under the given scale.
struct StepCase {
    const char* name;
    double realStep;
    float scale;
    float deltaTime;
};

// The cap applies before the scale: a 1.0 second step at double speed is cut to 1/3 and then
// doubled to 2/3. The unscaled step and the real-time clock skip the cap, so a 0.5 second stall
// still reads 0.5 there.
TEST_F(TimeTest, FrameStepIsTheCappedRealStepTimesTheScale) {
    const StepCase cases[] = {
        {"a sixtieth at full speed", 1.0 / 60, 1.0f, 1.0f / 60},
        {"a stall is capped at a third", 0.5, 1.0f, 1.0f / 3},
        {"capped, then halved", 0.5, 0.5f, 1.0f / 6},
        {"frozen", 1.0 / 60, 0.0f, 0.0f},
        {"double speed of a capped step", 1.0, 2.0f, 2.0f / 3},
        {"slow motion", 0.1, 0.25f, 0.025f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Time::timeScale = c.scale;
        // The cases share one world and its clocks keep running, so each case checks the growth
        // since its own start.
        const double before = Time::realtimeSinceStartup;
        const double gameBefore = Time::time;
        world.Step(c.realStep);
        EXPECT_NEAR(Time::deltaTime, c.deltaTime, 1e-6f);
        EXPECT_NEAR(Time::unscaledDeltaTime, c.realStep, 1e-6);
        EXPECT_NEAR(Time::realtimeSinceStartup - before, c.realStep, 1e-9);
        EXPECT_NEAR(Time::time - gameBefore, c.deltaTime, 1e-6);
    }
    // One frame for each of the six cases; the frozen one counts too.
    EXPECT_EQ(Time::frameCount, 6);
}

struct FixedCase {
    float scale;
    int fixedSteps;
};

TEST(FixedSteps, OneSecondOfSixtiethsGivesFixedStepsInScaledTime) {
    for (FixedCase c : {FixedCase{1.0f, 50}, FixedCase{0.5f, 25}, FixedCase{0.0f, 0}, FixedCase{2.0f, 100}}) {
        SCOPED_TRACE(c.scale);
        World w;  // a fresh clock and accumulator for each scale
        auto* counter = GameObject::Create("counter")->AddComponent<StepCounter>();
        Time::timeScale = c.scale;
        w.Seconds(1.0);
        EXPECT_EQ(counter->updates, 60);  // frame updates run whatever the scale
        EXPECT_EQ(counter->fixedSteps, c.fixedSteps);
        for (float d : counter->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
        if (c.scale == 0.0f) {
            for (float d : counter->updateDeltas) EXPECT_EQ(d, 0.0f);
        }
    }
}

TEST_F(TimeTest, FrozenTimeStillCountsFramesAndRealTime) {
    Time::timeScale = 0;
    world.Seconds(2.0);
    EXPECT_EQ(Time::frameCount, 120);
    EXPECT_EQ(Time::time, 0.0);
    EXPECT_EQ(Time::fixedTime, 0.0);
    EXPECT_NEAR(Time::realtimeSinceStartup, 2.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTime, 2.0, 1e-9);
    EXPECT_NEAR(Time::unscaledDeltaTime, 1.0f / 60, 1e-7f);
}

TEST_F(TimeTest, TickReadsTheInjectedClock) {
    auto clock = std::make_unique<ManualClock>();
    // Ownership moves to the world below, so this pointer is what still steers the clock.
    ManualClock* raw = clock.get();
    raw->now = 100.0;  // wherever the clock happens to start
    world.SetClock(std::move(clock));
    raw->Advance(0.25);
    world.Tick();
    EXPECT_NEAR(Time::unscaledDeltaTime, 0.25f, 1e-6f);
    // Real time counts from the reading at which the clock was handed over, so 100.25 on the clock
    // gives 0.25 here.
    EXPECT_NEAR(Time::realtimeSinceStartup, 0.25, 1e-9);
    world.Tick();  // no time passed
    EXPECT_EQ(Time::unscaledDeltaTime, 0.0f);
    raw->now = 50.0;  // a clock running backwards never makes a negative step
    world.Tick();
    EXPECT_EQ(Time::unscaledDeltaTime, 0.0f);
    // Ticks with a zero step count as frames as well.
    EXPECT_EQ(Time::frameCount, 3);
}

// The Time values are static and outlive a world. The inner scope ends the first world, and the
// second must not inherit its 0.5 scale or its ten frames.
TEST(WorldClock, ANewWorldStartsTheClocksAfresh) {
    {
        World first;
        Time::timeScale = 0.5f;
        first.Frames(10);
    }
    World second;
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_EQ(Time::time, 0.0);
    EXPECT_EQ(Time::realtimeSinceStartup, 0.0);
}

// A level runs in frames of one physics step each, so that the input of a step plays it again:
// whatever the clock or the caller says, each frame is the fixed step and steps physics once.
TEST_F(TimeTest, FixedStepFramesAreEachOnePhysicsStepWhateverTheFrameRate) {
    auto* counter = GameObject::Create("counter")->AddComponent<StepCounter>();
    world.Frames(1, 0.013);  // a part step left over before switching
    world.SetFixedStepFrames(true);
    EXPECT_TRUE(world.fixedStepFrames());
    struct Case {
        const char* name;
        double each;
        int frames;
    };
    const Case cases[] = {{"asked for 1/60 s", 1.0 / 60, 7}, {"asked for 1/30 s", 1.0 / 30, 5},
                          {"asked for 1/144 s", 1.0 / 144, 9}, {"a stall", 0.5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = counter->fixedSteps, updates = counter->updates;
        world.Frames(c.frames, c.each);
        EXPECT_EQ(counter->fixedSteps - steps, c.frames);
        EXPECT_EQ(counter->updates - updates, c.frames);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, Time::fixedDeltaTime);
        EXPECT_FLOAT_EQ(counter->updateDeltas.back(), Time::fixedDeltaTime);
    }
    // Seconds are the fixed frames that cover them.
    const int updates = counter->updates;
    world.Seconds(1.0);
    EXPECT_EQ(counter->updates - updates, 50);
    // Frozen: a frame goes on, the physics does not.
    Time::timeScale = 0.0f;
    const int steps = counter->fixedSteps;
    world.Frames(3);
    EXPECT_EQ(counter->fixedSteps, steps);
    Time::timeScale = 1.0f;
    world.SetFixedStepFrames(false);
    world.Frames(6, 1.0 / 60);
    EXPECT_EQ(counter->fixedSteps - steps, 5) << "back to steps as the real time allows";
}

TEST_F(TimeTest, TickRunsTheFixedFramesTheClockCoversAndDropsAStall) {
    auto clock = std::make_unique<ManualClock>();
    ManualClock* c = clock.get();
    world.SetClock(std::move(clock));
    auto* counter = GameObject::Create("counter")->AddComponent<StepCounter>();
    world.SetFixedStepFrames(true);
    struct Case {
        const char* name;
        double advance;
        int frames;
    };
    const Case cases[] = {
        {"a sixtieth: not yet a step", 1.0 / 60, 0},
        {"another: the step it completes", 1.0 / 60, 1},
        {"exactly two steps", 0.04, 2},
        {"a long stall: no more than the most a tick runs", 2.0, World::kMaxFixedFramesPerTick},
        {"after a stall, no catching up", 0.0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int updates = counter->updates;
        c->Advance(k.advance);
        world.Tick();
        EXPECT_EQ(counter->updates - updates, k.frames);
    }
    EXPECT_EQ(counter->fixedSteps, counter->updates);
}

}  // namespace
}  // namespace zk
