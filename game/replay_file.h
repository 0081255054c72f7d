// A level run kept as a file: the input the game read at each fixed step, what the level
// started from (which level, the tutorial flags, the coins), a check of the world's state at
// each step, the player car's path for a ghost, and how the run ended. Playing the inputs
// again from the same start gives the same run; the checks prove it step by step, so a file
// that would play differently (another format, other level content) is refused up front and
// a run that still parts from its record is stopped where it does, never shown wrong.
//
// The file is little-endian binary: a header, the steps (each frame's input as a change from
// the one before), the checks, the path, and a checksum over all of it, so a cut-short or
// damaged file reads as such.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_frame.h"
#include "engine/math/math.h"

namespace zk {

struct ReplayPose {
    Vector3 position{0.0f};
    Quaternion rotation = IdentityRotation();
};

struct ReplayRun {
    // The format this game writes and reads; a file with another is refused.
    static constexpr uint32_t kFormat = 2;
    // Played steps (steps in which game time ran: not paused, no hint up) between two poses of
    // the ghost's path.
    static constexpr int kPoseEvery = 5;
    // The longest run kept: an hour of steps at 50 a second.
    static constexpr uint32_t kMaxSteps = 180000;

    uint32_t format = kFormat;
    uint64_t contentHash = 0;  // ReplayContentHash of the content the run was played in
    std::string scene = "Controller";
    int level = 0;
    int tutorial1 = 1, tutorial2 = 1;  // the stored tutorial flags at the start
    int coinsAtStart = 0;
    float fixedDeltaTime = 0.02f;
    int screenWidth = 1280, screenHeight = 720;  // where its pointer changes were made

    // How it ended: completed (false: failed, or left), the objective reached, the coins then,
    // and the game seconds it took.
    bool completed = false;
    int objective = 0;
    int coinsAtEnd = 0;
    float seconds = 0.0f;

    std::vector<InputFrame> steps;
    std::vector<uint32_t> checks;    // the world's state before each step, and after the last
    std::vector<ReplayPose> poses;   // the car every kPoseEvery played steps from the first

    // The car's pose after `played` played steps (fractions between kept poses), for a ghost;
    // the last pose past the end, nothing before the start or without poses.
    std::optional<ReplayPose> PoseAt(double played) const;
    // The played steps the path covers.
    int PlayedSteps() const { return poses.empty() ? 0 : static_cast<int>(poses.size() - 1) * kPoseEvery; }
};

// The file's bytes for a run.
std::string EncodeReplay(const ReplayRun& run);
// The checksum a file ends with, over the bytes before it.
uint64_t ReplayChecksum(std::string_view bytes);
// A run from the file's bytes, or nothing with `error` saying why: not a replay, another
// format, damaged or cut short. The content hash is not judged here (ReplayFitsContent).
std::optional<ReplayRun> DecodeReplay(std::string_view bytes, std::string& error);

// Reading and writing files (through the data directory's helpers); the writer goes through a
// file beside the target, so a run that is cut off mid-write leaves the old file whole.
std::optional<ReplayRun> ReadReplayFile(const std::string& path, std::string& error);
bool WriteReplayFile(const std::string& path, const ReplayRun& run, std::string& error);

// A hash over the content a level run depends on: the named scene files and every template
// of the content directory, name and bytes. 0 when a scene file cannot be read.
uint64_t ReplayContentHash(const std::string& contentDir, const std::vector<std::string>& scenes);
// Whether `run` may be played with content of hash `contentHash`; `error` says why not.
bool ReplayFitsContent(const ReplayRun& run, uint64_t contentHash, std::string& error);

}  // namespace zk
