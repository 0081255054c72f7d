// The replay file: a run comes back from its bytes as it went in, and every file that is not a
// whole replay of this format (another format, bytes cut off or changed anywhere, lies about
// its counts) is refused with a message rather than played; the content hash tells other
// level content apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "game/replay_file.h"

namespace zk {
namespace {

// Builds one fixed run of 23 steps in which neighbouring fields mostly hold different values (800
// by 360, tutorial1 1 and tutorial2 0), so that two fields swapped in the bytes show up.
// fixedDeltaTime is left at its default, which the decoder must therefore accept. The other tests
// encode this run, or copy it and spoil one field, so a change here reaches nearly all of them.
ReplayRun SampleRun() {
    ReplayRun run;
    run.contentHash = 0x0123456789abcdefull;
    run.scene = "Controller";
    run.level = 3;
    run.tutorial1 = 1;
    run.tutorial2 = 0;
    run.coinsAtStart = 400;
    run.screenWidth = 800;
    run.screenHeight = 360;
    run.completed = true;
    run.objective = 2;
    run.coinsAtEnd = 600;
    run.seconds = 12.5f;
    // 23 is also the count in the pose loop below; change both together.
    for (int i = 0; i < 23; ++i) {
        InputFrame f;
        // Something changes in most steps, and some steps repeat the one before.
        if (i % 3 != 2) {
            f.keys[static_cast<size_t>(KeyCode::W)] = InputFrame::kHeld | InputFrame::kPhysical;
            f.axis[1] = 0.1f * static_cast<float>(i);
            f.axisRaw[1] = 1.0f;
        }
        f.axis[0] = i > 10 ? -0.5f : 0.0f;
        f.pointer = Vector2(100.0f + static_cast<float>(i), 50.0f);
        f.touchCount = i == 7 ? 1 : 0;
        f.padCount = 1;
        f.padAxes[2] = i > 15 ? 0.75f : 0.0f;
        f.padButtons[static_cast<size_t>(PadButton::A)] = i == 4 ? InputFrame::kHeld | InputFrame::kDown : 0;
        // Step 7 gets a Down and step 8 a Scroll while the other steps have no pointer events, so
        // the variable-length list is tried both empty and filled.
        if (i == 7) f.pointerEvents.push_back(PointerEvent{PointerEvent::Kind::Down, Vector2(1180, 375), 41, Vector2(0)});
        // The pause action (by name, no key of its own) going down, held, and up.
        f.actions[1] = i == 5 ? 3 : i == 6 ? 1 : i == 7 ? 4 : 0;
        if (i == 8) f.pointerEvents.push_back(PointerEvent{PointerEvent::Kind::Scroll, Vector2(3, 4), -1, Vector2(0, 1)});
        run.steps.push_back(f);
        run.checks.push_back(0x1000u + static_cast<uint32_t>(i));
    }
    // One check more than there are steps: 23 from the loop and this one make 24. Its value breaks
    // the 0x1000 sequence, so a lost or misplaced last entry is noticed.
    run.checks.push_back(0xfeedu);
    // Poses fall on step 0 and on each multiple of kPoseEvery up to 23, hence the <=. Pose i
    // stands at (1 + i, 2, -3 - i), which gives the in-between values of the pose test.
    for (int i = 0; i <= 23 / ReplayRun::kPoseEvery; ++i)
        run.poses.push_back(ReplayPose{Vector3(1.0f + static_cast<float>(i), 2.0f, -3.0f - static_cast<float>(i)),
                                       Euler(0.0f, 10.0f * static_cast<float>(i), 0.0f)});
    return run;
}

// Encodes and decodes in memory, without touching the disk. Floats are compared exactly, since
// they must come back unchanged and not merely close.
TEST(ReplayFile, ARunComesBackAsItWentIn) {
    const ReplayRun run = SampleRun();
    std::string error;
    const auto back = DecodeReplay(EncodeReplay(run), error);
    // Stops the test here when decoding fails; the lines below dereference the optional.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->format, ReplayRun::kFormat);
    EXPECT_EQ(back->contentHash, run.contentHash);
    EXPECT_EQ(back->scene, run.scene);
    EXPECT_EQ(back->level, run.level);
    EXPECT_EQ(back->tutorial1, run.tutorial1);
    EXPECT_EQ(back->tutorial2, run.tutorial2);
    EXPECT_EQ(back->coinsAtStart, run.coinsAtStart);
    EXPECT_EQ(back->fixedDeltaTime, run.fixedDeltaTime);
    EXPECT_EQ(back->screenWidth, run.screenWidth);
    EXPECT_EQ(back->screenHeight, run.screenHeight);
    EXPECT_EQ(back->completed, run.completed);
    EXPECT_EQ(back->objective, run.objective);
    EXPECT_EQ(back->coinsAtEnd, run.coinsAtEnd);
    EXPECT_EQ(back->seconds, run.seconds);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(back->steps.size(), run.steps.size());
    for (size_t i = 0; i < run.steps.size(); ++i) EXPECT_TRUE(back->steps[i] == run.steps[i]) << "step " << i;
    EXPECT_EQ(back->checks, run.checks);
    ASSERT_EQ(back->poses.size(), run.poses.size());
    for (size_t i = 0; i < run.poses.size(); ++i) {
        // Each coordinate in its own place: x, y and z are told apart.
        EXPECT_EQ(back->poses[i].position, run.poses[i].position) << "pose " << i;
        EXPECT_EQ(back->poses[i].rotation, run.poses[i].rotation) << "pose " << i;
    }
}

// PoseAt takes its time in steps, not seconds: 0 gives the first pose and kPoseEvery the second.
// Past the end it stays on the last pose; before the start, or in a run without poses, it gives
// nothing.
TEST(ReplayFile, AGhostsPoseIsTheRecordedOneOrBetweenTwo) {
    const ReplayRun run = SampleRun();
    ASSERT_TRUE(run.PoseAt(0.0));
    EXPECT_EQ(run.PoseAt(0.0)->position, run.poses[0].position);
    EXPECT_EQ(run.PoseAt(ReplayRun::kPoseEvery)->position, run.poses[1].position);
    // Halfway between pose 1 at (2, 2, -4) and pose 2 at (3, 2, -5): x is 2.5 and z is -4.5.
    const Vector3 half = run.PoseAt(ReplayRun::kPoseEvery * 1.5)->position;
    EXPECT_FLOAT_EQ(half.x, 2.5f);
    EXPECT_FLOAT_EQ(half.z, -4.5f);
    EXPECT_EQ(run.PoseAt(1e6)->position, run.poses.back().position);
    EXPECT_FALSE(run.PoseAt(-1.0));
    EXPECT_FALSE(ReplayRun{}.PoseAt(0.0));
}

// Every file that is not a whole replay of this format is refused, naming why.
TEST(ReplayFile, WhatIsNotAWholeReplayIsRefused) {
    const std::string good = EncodeReplay(SampleRun());
    std::string otherFormat = good;
    // The rest of the bytes stay as they were, checksum included, so the message expected for this
    // case also requires the format to be judged before the checksum.
    otherFormat[8] = 1;  // the format, just after the 8-byte mark: an older one
    struct Case {
        const char* what;
        // A std::string and not a C string, because encoded bytes may contain zeros.
        std::string bytes;
        const char* says;
    };
    // The mark alone has no format to name, so it counts as no replay at all. One byte too many is
    // refused just like one too few: the length must fit exactly.
    const Case cases[] = {
        {"nothing", "", "not a replay file"},
        {"another file", "{\"objects\": []}", "not a replay file"},
        {"the mark alone", good.substr(0, 8), "not a replay file"},
        {"another format", otherFormat, "a replay of format 1; this game plays format 2 only"},
        {"cut short", good.substr(0, good.size() - 1), "damaged or cut short"},
        {"cut in the steps", good.substr(0, good.size() / 2), "damaged or cut short"},
        {"a byte more", good + "x", "damaged or cut short"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so that a message left by the case before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayFile, EveryCutAndEveryChangedByteIsRefused) {
    const std::string good = EncodeReplay(SampleRun());
    // Stops one short of the full size, since the whole file is the one length that is accepted.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_FALSE(DecodeReplay(std::string_view(good).substr(0, n), error)) << "cut to " << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // Flipping one bit always gives a different byte, whatever was there: 0x43 becomes 0x63,
        // for example. Writing a fixed value could leave some bytes unchanged.
        bad[i] = static_cast<char>(bad[i] ^ 0x20);
        std::string error;
        EXPECT_FALSE(DecodeReplay(bad, error)) << "byte " << i << " changed";
    }
}

// Past the checksum (a file made to pass it): counts and values the game never writes.
TEST(ReplayFile, AFileThatLiesAboutItsContentsIsRefused) {
    // Each bad run is encoded afresh, so its checksum matches its contents and only the decoder's
    // checks on the values can refuse it. The encoder has to write such values as given.
    ReplayRun badEvent = SampleRun();
    badEvent.steps[3].pointerEvents.push_back(PointerEvent{static_cast<PointerEvent::Kind>(9), Vector2(0), 0, Vector2(0)});
    ReplayRun notFinite = SampleRun();
    notFinite.steps[5].axis[0] = std::numeric_limits<float>::infinity();
    ReplayRun badFlags = SampleRun();
    badFlags.steps[2].keys[3] = 0xff;
    ReplayRun badLevel = SampleRun();
    badLevel.level = -7;
    ReplayRun badStep = SampleRun();
    badStep.fixedDeltaTime = 0.0f;
    struct Case {
        const char* what;
        ReplayRun run;
        bool refused;
    };
    // The unspoiled sample comes first as the control: without it, a decoder that refused
    // everything would pass.
    const Case cases[] = {
        {"the sample", SampleRun(), false},
        {"a pointer change of no kind", badEvent, true},
        {"an axis at infinity", notFinite, true},
        {"a key with flags no key has", badFlags, true},
        {"a level below the free ride", badLevel, true},
        {"no fixed step", badStep, true},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(!DecodeReplay(EncodeReplay(c.run), error).has_value(), c.refused) << c.what << ": " << error;
    }
}

TEST(ReplayFile, OnlyTheContentItWasPlayedInPlaysIt) {
    const ReplayRun run = SampleRun();
    std::string error;
    EXPECT_TRUE(ReplayFitsContent(run, run.contentHash, error)) << error;
    EXPECT_FALSE(ReplayFitsContent(run, run.contentHash + 1, error));
    // The hash is expected as 16 hex digits with its leading zero; without padding the text would
    // start at 123.
    EXPECT_NE(error.find("recorded with other level content (0123456789abcdef"), std::string::npos) << error;
    // A hash of 0 is content that could not be read: never a match.
    ReplayRun unread = run;
    unread.contentHash = 0;
    // Both hashes are 0 here, so a plain comparison would let this run through.
    EXPECT_FALSE(ReplayFitsContent(unread, 0, error));
}

TEST(ReplayFile, TheContentHashFollowsEveryFileTheRunDependsOn) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("zk_replay_hash_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before the next hash reads it. The folders must exist already, as a stream does not create
    // them.
    auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(dir / p, std::ios::binary) << text; };
    write("scenes/Controller.json", "{\"objects\": []}");
    write("scenes/Environment.json", "{\"objects\": [1]}");
    write("scenes/MainMenu.json", "{}");
    write("templates/Car.json", "{\"name\": \"Car\"}");
    const std::vector<std::string> scenes{"Controller", "Environment"};
    const uint64_t base = ReplayContentHash(dir.string(), scenes);
    EXPECT_NE(base, 0u);
    EXPECT_EQ(ReplayContentHash(dir.string(), scenes), base) << "the same files, the same hash";
    write("scenes/MainMenu.json", "{\"changed\": 1}");
    EXPECT_EQ(ReplayContentHash(dir.string(), scenes), base) << "a scene the run does not load";
    struct Change {
        const char* file;
        const char* text;
    };
    // The first change only adds a space, so the hash has to follow the bytes and not the parsed
    // content. Extra.json is named nowhere, yet a new file among the templates counts too.
    const Change changes[] = {
        {"scenes/Controller.json", "{\"objects\": [ ]}"},
        {"scenes/Environment.json", "{\"objects\": [2]}"},
        {"templates/Car.json", "{\"name\": \"Car2\"}"},
        {"templates/Extra.json", "{}"},
    };
    // The changes pile up, so each hash is compared with the one just before it and not with the
    // base.
    uint64_t last = base;
    for (const Change& c : changes) {
        write(c.file, c.text);
        const uint64_t h = ReplayContentHash(dir.string(), scenes);
        EXPECT_NE(h, last) << c.file;
        last = h;
    }
    fs::remove(dir / "scenes/Environment.json");
    EXPECT_EQ(ReplayContentHash(dir.string(), scenes), 0u) << "a scene of the run is missing";
    fs::remove_all(dir);
}

TEST(ReplayFile, AFileIsWrittenWholeAndReadBack) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zk_replay_file_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Neither the folder nor its replays subfolder exists at this point; writing has to create
    // both.
    const std::string path = (dir / "replays" / "level3.best.zkreplay").string();
    std::string error;
    ASSERT_TRUE(WriteReplayFile(path, SampleRun(), error)) << error;
    // After a successful write no .part file may be left beside the replay.
    EXPECT_FALSE(fs::exists(path + ".part"));
    const auto back = ReadReplayFile(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->steps.size(), SampleRun().steps.size());
    EXPECT_FALSE(ReadReplayFile((dir / "none.zkreplay").string(), error));
    // The string is still the one passed to the earlier calls, so the failed read has to set this
    // text itself.
    EXPECT_EQ(error, "cannot be read");
    // On some systems a folder can be opened like a file and fails only when read, so this is a
    // case apart from the missing file.
    EXPECT_FALSE(ReadReplayFile(dir.string(), error)) << "a folder";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zk
