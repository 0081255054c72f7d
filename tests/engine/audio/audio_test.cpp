#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/gameobject.h"
#include "tests/engine/audio/audio_capture.h"

namespace zk {
namespace {

using audiotest::Capture;
using audiotest::Peak;

// Takes as many frames as Capture does, and no samples, as the silent output of a headless run.
class Deaf final : public AudioOutput {
public:
    int FramesWanted(double realSeconds) override { return static_cast<int>(std::lround(realSeconds * kAudioSampleRate)); }
    void Submit(const float*, int) override { ADD_FAILURE() << "an output that takes no samples was handed some"; }
    bool WantsSamples() const override { return false; }
};

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        world.GetSystem<AudioSystem>().SetOutput(std::make_unique<Capture>(&out));
        listener = GameObject::Create("Ears")->AddComponent<AudioListener>();
        GameObject* g = GameObject::Create("Speaker");
        // The source plays as it wakes, so it stays hidden until clip and loop are set.
        g->SetActive(false);
        source = g->AddComponent<AudioSource>();
        source->clip = AudioClips::Get("engine");
        source->loop = true;
        g->SetActive(true);  // plays on awake
    }
    World world;
    std::vector<float> out;
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(Audio, TheGamesSoundsAreMadeInCode) {
    for (const char* name : {"click", "music", "engine", "jet"}) {
        SCOPED_TRACE(name);
        ClipRef c = AudioClips::Get(name);
        ASSERT_TRUE(c);
        EXPECT_GT(c->length(), 0.01f);
        EXPECT_GT(Peak(c->samples()), 0.05f);
        EXPECT_LE(Peak(c->samples()), 1.0f);
    }
    EXPECT_TRUE(AudioClips::Get("music")->loopable);
    EXPECT_FALSE(AudioClips::Get("nonsense"));
}

TEST_F(Audio, VolumesScaleWhatIsHeard) {
    world.Frames(10);
    float full = Peak(out);
    // The lower bound keeps the checks below meaningful, since their tolerances are fractions of
    // this peak and would shrink to nothing with it.
    ASSERT_GT(full, 0.3f);
    out.clear();
    source->volume = 0.5f;
    world.Frames(10);
    EXPECT_NEAR(Peak(out), full * 0.5f, full * 0.05f);
    out.clear();
    // Source and listener volumes multiply: 0.5 * 0.25 = 0.125 of the full peak.
    AudioListener::SetVolume(0.25f);
    world.Frames(10);
    EXPECT_NEAR(Peak(out), full * 0.125f, full * 0.02f);
}

TEST_F(Audio, NothingIsHeardWithoutAnEnabledListenerOrWhilePaused) {
    listener->SetEnabled(false);
    world.Frames(5);
    EXPECT_EQ(Peak(out), 0.0f);
    listener->SetEnabled(true);
    AudioListener::SetPause(true);
    out.clear();
    world.Frames(5);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_TRUE(source->isPlaying());  // held, not stopped
    // A menu click plays over the pause.
    GameObject* menu = GameObject::Create("Menu");
    auto* click = menu->AddComponent<AudioSource>();
    click->ignoreListenerPause = true;
    click->PlayOneShot("click");
    out.clear();
    world.Frames(2);
    EXPECT_GT(Peak(out), 0.1f);
    AudioListener::SetPause(false);
    out.clear();
    world.Frames(2);
    EXPECT_GT(Peak(out), 0.3f);
}

TEST_F(Audio, AClipWithoutLoopEndsAndStopSilencesAtOnce) {
    source->clip = AudioClips::Get("click");
    source->loop = false;
    source->Play();
    // One frame is about 17 ms, so the click is still sounding; five more bring it to 100 ms, well
    // past its end.
    world.Frames(1);
    EXPECT_TRUE(source->isPlaying());
    world.Frames(5);  // the click is 40 ms long
    EXPECT_FALSE(source->isPlaying());
    out.clear();
    world.Frames(2);
    EXPECT_EQ(Peak(out), 0.0f);

    source->clip = AudioClips::Get("music");
    source->Play();
    // After two frames, 33 ms, this click has some 7 ms left, so the silence below shows that Stop
    // ends one-shots along with the main clip.
    source->PlayOneShot("click");
    world.Frames(2);
    EXPECT_GT(source->time(), 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    out.clear();
    world.Frames(2);
    EXPECT_EQ(Peak(out), 0.0f);
}

TEST_F(Audio, HidingStopsASourceAndShowingPlaysItAgain) {
    world.Frames(3);
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    out.clear();
    world.Frames(3);
    EXPECT_EQ(Peak(out), 0.0f);
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    // Playback starts over from the beginning; the position reached before hiding is not kept.
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(Audio, PitchPlaysFaster) {
    source->pitch = 2.0f;
    world.Frames(6);  // 0.1 s of real time
    EXPECT_NEAR(source->time(), 0.2f, 0.005f);
}

// A clip made as it plays sounds exactly like the same clip made whole, at any pitch, across
// its loop, and muted stretches skipped over: the mixer never reads a sample not yet made.
TEST_F(Audio, AClipMadeAsItPlaysSoundsLikeTheWholeClip) {
    const size_t frames = 5000;  // shorter than a frame's mix at 2x pitch, so the loop wraps
    auto sample = [](size_t k) { return 0.5f + 0.4f * std::sin(static_cast<float>(k) * 0.01f); };
    std::vector<float> whole(frames);
    for (size_t k = 0; k < frames; ++k) whole[k] = sample(k);
    size_t madeUpTo = 0;
    bool inOrder = true;
    auto lazy = std::make_shared<AudioClip>("lazy", true, frames, [&](float* dst, size_t from, size_t to) {
        inOrder = inOrder && from == madeUpTo;
        madeUpTo = to;
        for (size_t k = from; k < to; ++k) *dst++ = sample(k);
    });
    struct Step { float pitch; bool mute; int frameCount; };
    const Step steps[] = {{1.0f, false, 1}, {0.37f, false, 3}, {1.0f, true, 1}, {2.6f, false, 4}};
    auto play = [&](ClipRef clip) {
        out.clear();
        source->clip = std::move(clip);
        source->Play();
        for (const Step& st : steps) {
            source->pitch = st.pitch;
            source->mute = st.mute;
            world.Frames(st.frameCount, 1.0 / 240.0);
        }
        return out;
    };
    const std::vector<float> heardWhole = play(std::make_shared<AudioClip>("whole", true, whole));
    const size_t madeAfterFirst = [&] {
        out.clear();
        source->clip = lazy;
        source->Play();
        source->pitch = 1.0f;
        world.Frames(1, 1.0 / 240.0);
        return madeUpTo;
    }();
    EXPECT_GT(madeAfterFirst, 0u);
    EXPECT_LT(madeAfterFirst, frames);  // a 1/240 s mix made only what it read
    const std::vector<float> heardLazy = play(lazy);
    ASSERT_EQ(heardLazy.size(), heardWhole.size());
    for (size_t i = 0; i < heardWhole.size(); ++i) ASSERT_EQ(heardLazy[i], heardWhole[i]) << "at " << i;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(lazy->samples(), whole);
}

TEST(SilentOutput, KeepsTimeWithoutDrift) {
    SilentAudioOutput s;
    int total = 0;
    // A fraction of a sample lost on each call would add up over 600 calls; the total for 10 s may
    // be off by one at most.
    for (int i = 0; i < 600; ++i) total += s.FramesWanted(1.0 / 60.0);
    EXPECT_NEAR(total, 10 * kAudioSampleRate, 1);
}

// A frame that no one hears (the output takes no samples, as the silent one of a headless run)
// moves every sound on exactly as a heard one does, and its loudness, asked for afterwards, is
// the one its mix would have had: the same sounds, pitches, one-shots and muted stretches
// played into a real output and into one that takes nothing, the loudness read on every
// other frame.
TEST(SilentOutput, AFrameNobodyHearsKeepsEachSoundsPlaceAndItsLoudness) {
    struct Frame {
        float peak;
        float engineTime, musicTime;
        bool clickPlaying;
    };
    auto run = [](bool heard, bool everyFrame) {
        World world;
        std::vector<float> out;
        AudioSystem& audio = world.GetSystem<AudioSystem>();
        if (heard)
            audio.SetOutput(std::make_unique<Capture>(&out));
        else
            audio.SetOutput(std::make_unique<Deaf>());
        GameObject::Create("Ears")->AddComponent<AudioListener>();
        auto speaker = [](const char* name, const char* clipName, float pitch) {
            GameObject* g = GameObject::Create(name);
            g->SetActive(false);
            auto* a = g->AddComponent<AudioSource>();
            a->clip = AudioClips::Get(clipName);
            a->loop = true;
            a->pitch = pitch;
            g->SetActive(true);
            return a;
        };
        AudioSource* engine = speaker("Engine", "engine", 1.37f);
        AudioSource* music = speaker("Music", "music", 1.0f);
        std::vector<Frame> frames;
        for (int i = 0; i < 40; ++i) {
            if (i == 3 || i == 4) engine->PlayOneShot("click");
            if (i == 10) music->mute = true;
            if (i == 14) music->mute = false;
            if (i == 20) engine->pitch = 0.61f;
            if (i == 25) music->volume = 0.3f;
            world.Frames(1, i % 3 == 0 ? 1.0 / 240.0 : 1.0 / 60.0);
            Frame f{-1.0f, engine->time(), music->time(), engine->isPlaying()};
            if (everyFrame || i % 2 == 1) f.peak = audio.lastPeak();
            frames.push_back(f);
        }
        return frames;
    };
    const std::vector<Frame> heard = run(true, true);
    const std::vector<Frame> unheard = run(false, false);
    ASSERT_EQ(heard.size(), unheard.size());
    float loudest = 0.0f;
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(unheard[i].engineTime, heard[i].engineTime);
        EXPECT_EQ(unheard[i].musicTime, heard[i].musicTime);
        EXPECT_EQ(unheard[i].clickPlaying, heard[i].clickPlaying);
        if (unheard[i].peak >= 0.0f) {
            EXPECT_EQ(unheard[i].peak, heard[i].peak);
        }
        loudest = std::max(loudest, heard[i].peak);
    }
    EXPECT_GT(loudest, 0.3f);
    EXPECT_FALSE(SilentAudioOutput().WantsSamples());
}

}  // namespace
}  // namespace zk
