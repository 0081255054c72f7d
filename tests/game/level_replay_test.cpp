// The level scene's record of a run, over the fixture level: a run driven by keys and an axis
// plays again in a fresh world to its recorded end; a record whose input was changed parts
// from it at that step and stops; the best completed run is kept and a slower one leaves it;
// and with the ghost on, the best run's car shows where that run was after as much play, and
// waits while the game does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include <unistd.h>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_dir.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle.h"
#include "engine/core/camera.h"
#include "game/game.h"
#include "game/game_controller.h"
#include "game/level_replay.h"
#include "tests/support/register_rooms.h"

namespace zk {
namespace {

const std::string kContent = std::string(ZK_SOURCE_DIR) + "/tests/game/fixtures/content";

// The level's end as its triggers would make it: the first objective when the car is past a
// line down the road, the last one past a second line. It reads only the simulation, so a
// replayed run meets it at the same step.
class FinishLines final : public Component {
public:
    float first = 8.0f, last = 16.0f;  // metres from the spawn along +x
    void Update() override {
        GameController* gc = GameController::instance;
        if (!gc || !gc->Player) return;
        const float x = gc->Player->position().x - 5.0f;  // the fixture's spawn is at x = 5
        if (gc->currentObjective == 0 && x > first) gc->NextObjective();
        if (gc->currentObjective == 1 && x > last) gc->NextObjective();
    }
};

// A fresh world with the fixture level loaded, as the level list loads it.
struct LevelWorld {
    World world;
    explicit LevelWorld(int level) {
        for (const char* name : {"Environment", "Garage", "LevelSelection", "MainMenu"})
            world.RegisterScene(name, [](Scene&, std::string&) { return true; });
        world.RegisterScene("Controller", [](Scene& s, std::string& e) {
            SceneFiles files(std::string(ZK_SOURCE_DIR) + "/content");
            return files.BuildSceneFile(kContent + "/scenes/Controller.json", s, e);
        });
        Prefs::SetInt("Level", level);
        Prefs::SetInt("Tutorial_1", 1);
        Prefs::SetInt("Tutorial_2", 1);
        std::string error;
        EXPECT_TRUE(world.LoadSceneNow("Controller", LoadSceneMode::Single, &error)) << error;
        GameObject* replay = GameObject::Create("Replay");
        ghost = GameObject::Create("Ghost");
        ghost->transform()->SetParent(replay->transform());
        ghost->SetActive(false);
        replay->AddComponent<FinishLines>();
        recorder = replay->AddComponent<LevelReplay>();
        recorder->ghost = ghost->transform();
    }
    // Gas for `gasFrames`, a little steering, then rolling on until the level is over.
    void Drive(int gasFrames) {
        Input::SetKeyState(KeyCode::W, true);
        world.Frames(gasFrames);
        Input::HoldAxis("Horizontal", 0.05f);
        world.Frames(10);
        Input::SetKeyState(KeyCode::W, false);
        for (int i = 0; i < 600 && recorder->recording; ++i) world.Frames(1);
    }
    GameObject* ghost = nullptr;
    LevelReplay* recorder = nullptr;
};

class LevelReplayTest : public ::testing::Test {
protected:
    LevelReplayTest() {
        testsupport::RegisterRooms({RegisterCameraTypes, RegisterInputTypes, RegisterUiTypes, RegisterTweenTypes,
                                    RegisterPhysicsTypes, RegisterVehicleTypes, RegisterGameTypes});
        Prefs::Use(PrefStore::InMemory());
        // The test's own name too: under node every process has the same id, and ctest runs them side by side.
        dir_ = (std::filesystem::temp_directory_path() /
                ("zk_level_replay_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SetDataDirectory(dir_);
        SetContentDir(kContent);
    }
    ~LevelReplayTest() override {
        SetDataDirectory("");
        ReplayRequest::run.reset();
        ReplayRequest::outcome = -1;
        std::filesystem::remove_all(dir_);
    }
    // A run of level 0, recorded: the last run as the data folder keeps it.
    ReplayRun Record(int gasFrames) {
        LevelWorld w(0);
        EXPECT_TRUE(w.recorder->recording);
        w.Drive(gasFrames);
        EXPECT_FALSE(w.recorder->recording) << "the level ended";
        std::string error;
        auto run = ReadReplayFile(LevelReplay::LastPath(0), error);
        EXPECT_TRUE(run) << error;
        return run ? *run : ReplayRun{};
    }
    // Plays `run` in a fresh world; the outcome (0 played to its end, 1 parted) and where.
    int Play(const ReplayRun& run, int* wentOffAt = nullptr) {
        ReplayRequest::run = std::make_shared<const ReplayRun>(run);
        LevelWorld w(run.level);
        EXPECT_TRUE(w.recorder->playing);
        for (size_t i = 0; i < run.steps.size() + 5 && w.recorder->playing; ++i) {
            // What the player does meanwhile reaches nothing.
            Input::SetKeyState(KeyCode::S, i % 7 == 0);
            w.world.Frames(1);
        }
        Input::SetKeyState(KeyCode::S, false);
        if (wentOffAt) *wentOffAt = w.recorder->wentOffAt;
        return ReplayRequest::outcome;
    }
    std::string dir_;
};

TEST_F(LevelReplayTest, ARunPlaysAgainToItsRecordedEnd) {
    const ReplayRun run = Record(40);
    ASSERT_GT(run.steps.size(), 40u);
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(run.level, 0);
    EXPECT_EQ(run.checks.size(), run.steps.size() + 1) << "one before each step, and the end";
    EXPECT_EQ(run.coinsAtEnd, run.coinsAtStart + 200);
    EXPECT_NE(run.contentHash, 0u);
    EXPECT_EQ(Play(run), 0) << ReplayRequest::message;
    EXPECT_NE(ReplayRequest::message.find("completed"), std::string::npos) << ReplayRequest::message;
}

TEST_F(LevelReplayTest, ARecordWithOtherInputPartsFromItWhereTheRunChangesAndStops) {
    const ReplayRun run = Record(40);
    ASSERT_GT(run.steps.size(), 30u);
    struct Change {
        const char* what;
        size_t step;
        void (*apply)(InputFrame&);
    };
    const Change changes[] = {
        // The car reads the axes: what "Vertical" answered, not the key behind it.
        {"the gas let go of", 20, [](InputFrame& f) { f.axis[1] = f.axisRaw[1] = 0.0f; }},
        {"the brake held", 25, [](InputFrame& f) { f.axis[1] = f.axisRaw[1] = -1.0f; }},
        {"the steering", 45, [](InputFrame& f) { f.axis[0] = f.axisRaw[0] = -1.0f; }},
        {"a key the level reads: T, to fly", 30,
         [](InputFrame& f) { f.keys[static_cast<size_t>(KeyCode::T)] = InputFrame::kHeld | InputFrame::kDown; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ReplayRun changed = run;
        ASSERT_LT(c.step, changed.steps.size());
        c.apply(changed.steps[c.step]);
        int at = -1;
        EXPECT_EQ(Play(changed, &at), 1);
        // The changed input moves the car in that step; the check before the next one sees it.
        EXPECT_GT(at, static_cast<int>(c.step));
        EXPECT_LE(at, static_cast<int>(c.step) + 3);
        EXPECT_NE(ReplayRequest::message.find("parted from its record at step " + std::to_string(at)),
                  std::string::npos)
            << ReplayRequest::message;
    }
}

TEST_F(LevelReplayTest, TheQuickestCompletedRunIsKeptAsTheBest) {
    struct RunCase {
        const char* what;
        int gasFrames;
        bool becomesBest;
    };
    // Less gas is a slower run: the car rolls to the line.
    const RunCase runs[] = {
        {"the first run", 30, true},
        {"a slower one", 18, false},
        {"a quicker one", 60, true},
    };
    size_t bestSteps = 0;
    for (const RunCase& c : runs) {
        SCOPED_TRACE(c.what);
        const ReplayRun last = Record(c.gasFrames);
        std::string error;
        const auto best = ReadReplayFile(LevelReplay::BestPath(0), error);
        ASSERT_TRUE(best) << error;
        if (c.becomesBest) {
            EXPECT_EQ(best->steps.size(), last.steps.size());
            EXPECT_TRUE(bestSteps == 0 || last.steps.size() < bestSteps);
            bestSteps = last.steps.size();
        } else {
            EXPECT_GT(last.steps.size(), bestSteps);
            EXPECT_EQ(best->steps.size(), bestSteps) << "the slower run is only the last one";
        }
    }
}

TEST_F(LevelReplayTest, TheGhostDrivesTheBestRunOnlyWhileTheSettingIsOn) {
    const ReplayRun best = Record(40);
    ASSERT_FALSE(best.poses.empty());
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting ? "ghost on" : "ghost off");
        Prefs::SetInt("Ghost", setting);
        LevelWorld w(0);
        for (int step = 1; step <= 60; ++step) {
            w.world.Frames(1);
            ASSERT_EQ(w.recorder->ghostShown, setting == 1) << "step " << step;
            EXPECT_EQ(w.ghost->activeSelf(), setting == 1);
            if (setting == 0) continue;
            const auto pose = best.PoseAt(w.recorder->playedSteps);
            ASSERT_TRUE(pose);
            EXPECT_EQ(w.ghost->transform()->position(), pose->position) << "step " << step;
        }
        if (setting == 1) {
            // Paused (or a hint up), the ghost waits with the player.
            const Vector3 at = w.ghost->transform()->position();
            const int played = w.recorder->playedSteps;
            Time::timeScale = 0.0f;
            w.world.Frames(20);
            EXPECT_EQ(w.recorder->playedSteps, played);
            EXPECT_EQ(w.ghost->transform()->position(), at);
            Time::timeScale = 1.0f;
            w.world.Frames(1);
            EXPECT_NE(w.ghost->transform()->position(), at);
        }
        // The ghost leaves with the end of the player's run.
        w.Drive(40);
        w.world.Frames(1);
        EXPECT_FALSE(w.recorder->ghostShown);
        EXPECT_FALSE(w.ghost->activeSelf());
    }
}

}  // namespace
}  // namespace zk
