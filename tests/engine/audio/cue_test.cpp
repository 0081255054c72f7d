/*
 * Checks the short generated sound effects and the part of the audio system that plays them. The
 * fixture gives the system an output that collects samples in a vector, so a test plays a cue,
 * steps the world some frames and measures the peak of what was collected. Clearing the vector
 * between steps keeps an earlier, louder sound out of the next measurement. Names and counts of
 * cues are asked of the system itself, because a cue can be recorded while nothing is heard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "tests/engine/audio/audio_capture.h"

namespace zk::cuetest {
namespace {

using audiotest::Capture;
using audiotest::Peak;

class Cues : public ::testing::Test {
protected:
    void SetUp() override {
        audio().SetOutput(std::make_unique<Capture>(&out));
        GameObject::Create("Ears")->AddComponent<AudioListener>();
    }
    AudioSystem& audio() { return world.GetSystem<AudioSystem>(); }
    World world;
    std::vector<float> out;
};

struct CueCase {
    const char* name;
    float shortest, longest;  // seconds
};
const CueCase kCues[] = {
    {"hit", 0.1f, 0.5f},   {"wreck", 0.6f, 1.5f},   {"checkpoint", 0.2f, 0.6f}, {"pickup", 0.1f, 0.4f},
    {"coin", 0.05f, 0.2f}, {"complete", 0.6f, 1.5f}, {"failed", 0.6f, 1.5f},     {"fuel", 0.4f, 1.0f},
    {"board", 0.15f, 0.5f}, {"leave", 0.15f, 0.5f},  {"swap", 0.15f, 0.5f},
};

TEST_F(Cues, EachMomentHasAShortSoundMadeInCodeThatStartsAndEndsQuietly) {
    for (const CueCase& c : kCues) {
        SCOPED_TRACE(c.name);
        ClipRef clip = AudioClips::Get(c.name);
        // An empty clip ends the whole test here, because the lines below dereference it; the
        // cases after it then go unchecked.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_FALSE(clip->loopable);
        EXPECT_GE(clip->length(), c.shortest);
        EXPECT_LE(clip->length(), c.longest);
        const std::vector<float>& s = clip->samples();
        EXPECT_GT(Peak(s), 0.3f);
        EXPECT_LE(Peak(s), 1.0f);
        // No click at either end: the first and last samples are near silence.
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
        EXPECT_EQ(AudioClips::Get(c.name), clip) << "made once";
    }
}

TEST_F(Cues, ACueIsHeardUnderTheSoundSliderAndRecorded) {
    audio().PlayCue("wreck");
    world.Frames(6);
    const float full = Peak(out);
    EXPECT_GT(full, 0.2f);
    // No clip in the table may peak above 1.0, so one cue scaled by cueVolume cannot come out
    // louder than cueVolume.
    EXPECT_LE(full, audio().cueVolume) << "cues sit under the music and the engine";
    EXPECT_EQ(audio().lastCue(), "wreck");
    EXPECT_EQ(audio().cuesPlayed(), 1u);

    world.Frames(70);  // the first wreck dies away
    EXPECT_EQ(audio().activeCues(), 0);
    out.clear();
    AudioListener::SetVolume(0.5f);  // the "Sound" slider
    audio().PlayCue("wreck");
    world.Frames(6);
    // Half the slider must give half the peak, within 5% of the full one: a full peak of 0.4 has
    // to come back between 0.18 and 0.22.
    EXPECT_NEAR(Peak(out), full * 0.5f, full * 0.05f);

    out.clear();
    AudioListener::SetVolume(0.0f);
    audio().PlayCue("hit");
    world.Frames(3);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_EQ(audio().lastCue(), "hit") << "recorded even where nothing is heard";
}

TEST_F(Cues, ACueEndsOnItsOwnAndIsHeldByThePause) {
    audio().PlayCue("coin");
    world.Frames(1);
    EXPECT_EQ(audio().activeCues(), 1);
    world.Frames(10);  // the coin is 0.12 s long
    EXPECT_EQ(audio().activeCues(), 0);
    out.clear();
    world.Frames(2);
    EXPECT_EQ(Peak(out), 0.0f);

    AudioListener::SetPause(true);
    audio().PlayCue("wreck");
    world.Frames(5);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_EQ(audio().activeCues(), 1) << "held, not dropped";
    AudioListener::SetPause(false);
    world.Frames(2);
    EXPECT_GT(Peak(out), 0.1f);
}

TEST_F(Cues, UnknownNamesPlayNothingAndABusyMomentReplacesTheOldestCue) {
    audio().PlayCue("nonsense");
    audio().PlayCue(ClipRef());
    EXPECT_EQ(audio().cuesPlayed(), 0u);
    EXPECT_EQ(audio().lastCue(), "");

    audio().PlayCue("complete");
    // These frames put the tune further in than the coins that follow. With the tune there is one
    // cue more than there are voices, so the last coin has to take a voice in use.
    world.Frames(3);
    for (int i = 0; i < AudioSystem::kCueVoices; ++i) audio().PlayCue("coin");
    EXPECT_EQ(audio().activeCues(), AudioSystem::kCueVoices);
    EXPECT_EQ(audio().RecentCues("coin"), AudioSystem::kCueVoices);
    // Twelve frames outlast a coin, but not the tune, which is at least 0.6 s long. Had a coin
    // been replaced instead, the tune would still count as active.
    world.Frames(12);
    EXPECT_EQ(audio().activeCues(), 0) << "the long tune, furthest in, gave its voice to a coin";

    // The record keeps the last kCueHistory cues.
    for (int i = 0; i < AudioSystem::kCueHistory; ++i) audio().PlayCue("hit");
    EXPECT_EQ(audio().RecentCues("hit"), AudioSystem::kCueHistory);
    EXPECT_EQ(audio().RecentCues("coin"), 0);
    EXPECT_EQ(audio().cuesPlayed(), static_cast<std::uint64_t>(1 + AudioSystem::kCueVoices + AudioSystem::kCueHistory));
}

}  // namespace
}  // namespace zk::cuetest
