#include "game/level_replay.h"

#include <string>
#include <vector>


#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "game/game_controller.h"
#include "game/timer_manager.h"
#include "game/ui_manager.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {

struct Hasher {
    uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // By bits: a run that repeats exactly repeats every bit, and one that does not shows it.
    void F(float v) { Bytes(&v, sizeof v); }
    void V(Vector3 v) {
        F(v.x);
        F(v.y);
        F(v.z);
    }
    void Q(Quaternion q) {
        F(q.w);
        F(q.x);
        F(q.y);
        F(q.z);
    }
    void I(int v) { Bytes(&v, sizeof v); }
};

int StoredLevel() { return Prefs::GetInt(StoredKey::Level, 0); }

}  // namespace

void LevelReplay::Describe(Schema<LevelReplay>& s) {
    s.Field("ghost", &LevelReplay::ghost)
        .Field("recording", &LevelReplay::recording)
        .Field("playing", &LevelReplay::playing)
        .Field("step", &LevelReplay::step)
        .Field("playedSteps", &LevelReplay::playedSteps)
        .Field("wentOffAt", &LevelReplay::wentOffAt)
        .Field("ghostShown", &LevelReplay::ghostShown);
}

uint64_t LevelReplay::ContentHash(const std::string& scene) {
    // The content does not change while the game runs: each level's files are read and hashed
    // once, not again at every start of the level.
    struct Known {
        std::string dir, scene;
        uint64_t hash;
    };
    static std::vector<Known> known;
    const std::string dir = ContentDir();
    for (const Known& k : known)
        if (k.dir == dir && k.scene == scene) return k.hash;
    const uint64_t hash = ReplayContentHash(dir, {scene, "Environment"});
    if (hash != 0) known.push_back(Known{dir, scene, hash});
    return hash;
}

std::string LevelReplay::BestPath(int level) { return DataPath("replays/level" + std::to_string(level) + ".best.zkreplay"); }

std::string LevelReplay::LastPath(int level) { return DataPath("replays/level" + std::to_string(level) + ".last.zkreplay"); }

uint32_t LevelReplay::StateHash() {
    Hasher h;
    static const std::vector<Rigidbody*> kNone;
    const PhysicsWorld* physics = World::Current().FindSystem<PhysicsWorld>();
    const std::vector<Rigidbody*>& bodies = physics ? physics->bodies() : kNone;
    h.I(static_cast<int>(bodies.size()));
    for (const Rigidbody* b : bodies) {
        const Transform* t = b->transform();
            h.V(t->position());
        h.Q(t->rotation());
        h.V(b->velocity());
        h.V(b->angularVelocity());
    }
    if (GameController* gc = GameController::instance) {
        h.I(gc->currentObjective);
        h.I(gc->carId);
        if (gc->Player) {
            h.V(gc->Player->position());
            h.Q(gc->Player->rotation());
        }
        if (gc->timer) h.F(gc->timer->timeRemaining);
    }
    if (UI_manager* ui = UI_manager::instance) h.I(ui->levelEnded ? 1 : 0);
    h.I(Prefs::GetInt(StoredKey::Coins, 0));
    return static_cast<uint32_t>(h.h ^ (h.h >> 32));
}

void LevelReplay::Awake() {
    instance.Register(this);
    World& world = World::Current();
    // Every frame of a level is one fixed step, so the inputs of a step play it again.
    world.SetFixedStepFrames(true);
    InputSystem& input = world.GetSystem<InputSystem>();
    startTime_ = Time::time;
    if (ReplayRequest::run) {
        played_ = ReplayRequest::run;
        ReplayRequest::run.reset();
        ReplayRequest::outcome = -1;
        playing = true;
        // The values the run began with, before any Start reads them (the level list's, the
        // tutorial's, the coins the end is checked against).
        Prefs::SetInt(StoredKey::Level, played_->level);
        Prefs::SetInt(StoredKey::TutorialPassed(1), played_->tutorial1);
        Prefs::SetInt(StoredKey::TutorialPassed(2), played_->tutorial2);
        Prefs::SetInt(StoredKey::Coins, played_->coinsAtStart);
        input.player = [this](InputFrame& f) { return NextFrame(f); };
        Debug::Log("Replay: playing level " + std::to_string(played_->level) + ", " +
                   std::to_string(played_->steps.size()) + " steps");
        return;
    }
    recording = true;
    run_ = ReplayRun{};
    run_.scene = gameObject()->scene() ? std::string(gameObject()->scene()->name()) : "Controller";
    run_.contentHash = ContentHash(run_.scene);
    run_.level = StoredLevel();
    run_.tutorial1 = Prefs::GetInt(StoredKey::TutorialPassed(1), 0) != 0;
    run_.tutorial2 = Prefs::GetInt(StoredKey::TutorialPassed(2), 0) != 0;
    run_.coinsAtStart = Prefs::GetInt(StoredKey::Coins, 0);
    run_.fixedDeltaTime = Time::fixedDeltaTime;
    run_.screenWidth = Device::Info().ScreenWidth();
    run_.screenHeight = Device::Info().ScreenHeight();
    // Asked first in every sample: the state the step starts from, before any of its input.
    input.player = [this](InputFrame&) {
        StepStarts();
        return false;
    };
    input.recorder = [this](const InputFrame& f) { OnSampled(f); };
    // A minute of play before the record grows: a step of play allocates nothing.
    constexpr size_t kMinute = 3000;
    run_.steps.reserve(kMinute);
    run_.checks.reserve(kMinute + 1);
    run_.poses.reserve(kMinute / ReplayRun::kPoseEvery + 1);

    if (Prefs::GetInt(StoredKey::Ghost, 0) == 1) {
        std::string error;
        best_ = ReadReplayFile(BestPath(run_.level), error);
        if (best_ && !ReplayFitsContent(*best_, run_.contentHash, error)) best_.reset();
        if (!best_ && error != "cannot be read") Debug::LogWarning("Ghost: the best run of this level is not shown: " + error);
    }
}

void LevelReplay::OnDestroy() {
    if (World::Exists()) {
        World& world = World::Current();
        if (InputSystem* input = world.FindSystem<InputSystem>()) {
            input->recorder = nullptr;
            input->player = nullptr;
        }
        world.SetFixedStepFrames(false);
    }
    // A run left before it ended is still the last run.
    if (recording && !run_.steps.empty()) Keep(LastPath(run_.level), "the run");
    instance.Clear(this);
}

bool LevelReplay::LevelOver() const {
    const UI_manager* ui = UI_manager::instance;
    return ui && ui->levelEnded;
}

void LevelReplay::RecordPose() {
    GameController* gc = GameController::instance;
    ReplayPose p;
    if (gc && gc->Player) p = ReplayPose{gc->Player->position(), gc->Player->rotation()};
    else if (!run_.poses.empty()) p = run_.poses.back();
    run_.poses.push_back(p);
}

void LevelReplay::StepStarts() {
    if (!recording) return;
    run_.checks.push_back(StateHash());
    // The level ended in the frame before: that was its last step.
    if (LevelOver() || run_.steps.size() >= ReplayRun::kMaxSteps) FinishRecording();
}

void LevelReplay::OnSampled(const InputFrame& f) {
    if (!recording) return;
    run_.steps.push_back(f);
    step = static_cast<int>(run_.steps.size());
    // The path goes by game time: while a hint or the pause holds the player, the ghost waits.
    if (Time::deltaTime > 0.0f) {
        if (playedSteps % ReplayRun::kPoseEvery == 0) RecordPose();
        ++playedSteps;
    }
}

void LevelReplay::Keep(const std::string& path, const char* what) {
    // No data folder (a test's world): nothing is kept.
    if (path.empty()) return;
    std::string error;
    if (!WriteReplayFile(path, run_, error)) Debug::LogWarning(std::string("Replay: ") + what + " could not be kept: " + error);
}

void LevelReplay::FinishRecording() {
    // The hooks stay (this runs inside one of them) and do nothing from now on.
    recording = false;
    const UI_manager* ui = UI_manager::instance;
    const GameController* gc = GameController::instance;
    run_.completed = ui && ui->LevelCompletePanel && ui->LevelCompletePanel->activeSelf();
    run_.objective = gc ? gc->currentObjective : 0;
    run_.coinsAtEnd = Prefs::GetInt(StoredKey::Coins, 0);
    run_.seconds = static_cast<float>(Time::time - startTime_);
    Keep(LastPath(run_.level), "the run");
    if (!run_.completed) return;
    std::string why;
    std::optional<ReplayRun> best = ReadReplayFile(BestPath(run_.level), why);
    // The best is the quickest completed run; one from other content no longer counts.
    const bool better = !best || !ReplayFitsContent(*best, run_.contentHash, why) || !best->completed ||
                        run_.steps.size() < best->steps.size();
    if (!better) return;
    Keep(BestPath(run_.level), "the best run");
    Debug::Log("Replay: a best run of level " + std::to_string(run_.level) + " in " +
               std::to_string(run_.steps.size()) + " steps");
}

bool LevelReplay::NextFrame(InputFrame& f) {
    if (!playing) return false;
    const size_t k = static_cast<size_t>(step);
    const ReplayRun& r = *played_;
    if (k < r.checks.size() && StateHash() != r.checks[k]) {
        wentOffAt = step;
        FinishPlaying(false, "the run parted from its record at step " + std::to_string(step) + " of " +
                                 std::to_string(r.steps.size()));
        return false;
    }
    if (k >= r.steps.size()) {
        const GameController* gc = GameController::instance;
        const UI_manager* ui = UI_manager::instance;
        const bool completed = ui && ui->LevelCompletePanel && ui->LevelCompletePanel->activeSelf();
        const int objective = gc ? gc->currentObjective : 0;
        const int coins = Prefs::GetInt(StoredKey::Coins, 0);
        if (completed != r.completed || objective != r.objective || coins != r.coinsAtEnd) {
            FinishPlaying(false, "the run ended otherwise than recorded");
            return false;
        }
        FinishPlaying(true, std::string("the run played to its end: ") + (r.completed ? "completed" : "not completed") +
                                ", objective " + std::to_string(objective) + ", " + std::to_string(coins) +
                                " coins, " + std::to_string(r.steps.size()) + " steps");
        return false;
    }
    // Whoever watches is told it is a replay, on the notice line (no raycast target: the
    // replayed taps land as they did).
    if (k == 0)
        if (UI_manager* ui = UI_manager::instance) ui->ShowNotice(r.level < 0 ? std::string("Replay of the free ride")
                                      : "Replay of level " + std::to_string(r.level + 1));  // as the list counts
    f = r.steps[k];
    // Pointer changes land where they were made on a screen of another size.
    const int w = Device::Info().ScreenWidth(), h = Device::Info().ScreenHeight();
    if (w > 0 && h > 0 && (w != r.screenWidth || h != r.screenHeight)) {
        const Vector2 scale(static_cast<float>(w) / static_cast<float>(r.screenWidth),
                            static_cast<float>(h) / static_cast<float>(r.screenHeight));
        f.pointer *= scale;
        for (PointerEvent& e : f.pointerEvents) e.position *= scale;
    }
    step = static_cast<int>(k + 1);
    return true;
}

void LevelReplay::FinishPlaying(bool matched, std::string message) {
    playing = false;
    ReplayRequest::outcome = matched ? 0 : 1;
    ReplayRequest::message = message;
    if (matched) Debug::Log("Replay: " + message);
    else Debug::LogError("Replay: " + message);
    if (UI_manager* ui = UI_manager::instance)
        ui->ShowNotice(matched ? "Replay over" : "Replay stopped: " + message);
    if (ReplayRequest::quitWhenPlayed) World::Current().Quit();
}

void LevelReplay::LateUpdate() {
    // Beside a run that goes on: once the player's run has ended the ghost leaves too.
    const bool show = best_ && recording && ghost;
    std::optional<ReplayPose> pose;
    // The ghost drives its run from the level's start, played step for played step with the
    // player's.
    if (show && playedSteps <= best_->PlayedSteps()) pose = best_->PoseAt(playedSteps);
    ghostShown = pose.has_value();
    if (!ghost) return;
    if (ghost->gameObject()->activeSelf() != ghostShown) ghost->gameObject()->SetActive(ghostShown);
    if (pose) {
        ghost->SetPosition(pose->position);
        ghost->SetRotation(pose->rotation);
    }
}

}  // namespace zk
