// Replays of a level run. In the level scene this records the run (the input of each fixed
// step, a check of the world's state before each step, the car's path), keeps the last run and
// the best completed one of each level in the data folder, and shows the best one's car as a
// ghost when the player has the ghost setting on. Started with a run to play (`zelkora
// --replay FILE`), it sets the stored values the run began with (the level, the tutorial flags,
// the coins: the caller gives it a store of its own), feeds that run's input back instead of
// the player's, checks each step against the record, and stops where the run parts from it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/scene/describe_fwd.h"
#include "game/replay_file.h"

namespace zk {
class Transform;

// What the command line asks of the next level scene: a run to play instead of the player,
// and whether to end the program once it has played (headless), with the outcome.
struct ReplayRequest {
    static inline std::shared_ptr<const ReplayRun> run;
    static inline bool quitWhenPlayed = false;
    // -1 while playing; 0 when the run played to its recorded end, 1 when it parted from it.
    static inline int outcome = -1;
    static inline std::string message;
};

class LevelReplay final : public Component {
public:
    static inline InstanceSlot<LevelReplay> instance;
    static void Describe(Schema<LevelReplay>& s);

    Ref<Transform> ghost;            // the best run's car, shown while the setting is on
    bool recording = false;          // runtime
    bool playing = false;            // runtime: a replay feeds the input
    int step = 0;                    // runtime: steps played or recorded so far
    int playedSteps = 0;             // runtime: of those, the ones in which game time ran
    int wentOffAt = -1;              // runtime: the step where a replay parted from its record
    bool ghostShown = false;         // runtime

    // The hash of the content a run in the level scene `scene` depends on: that scene, the
    // world it loads and every template.
    static uint64_t ContentHash(const std::string& scene);
    // Where a level's runs are kept: the best completed one and the last one.
    static std::string BestPath(int level);
    static std::string LastPath(int level);
    // A hash of the state a run depends on: every body's pose and motion, the player car, the
    // objective, the countdown and the coins.
    static uint32_t StateHash();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void StepStarts();
    void OnSampled(const InputFrame& f);
    bool NextFrame(InputFrame& f);
    bool LevelOver() const;
    void FinishRecording();
    void Keep(const std::string& path, const char* what);
    void FinishPlaying(bool matched, std::string message);
    void RecordPose();
    ReplayRun run_;
    std::shared_ptr<const ReplayRun> played_;
    std::optional<ReplayRun> best_;
    double startTime_ = 0.0;
};

}  // namespace zk
