// Sound: clips, sources, the listener, the global volume and pause. Sources are mixed on the
// main thread once a frame (no audio thread, no locks) into an output: SDL's audio queue on
// the desktop (engine/desktop/sdl_audio.h), or a silent one that only keeps time, for headless
// runs and tests. All sound is heard flat (no distance fall-off): the game's sounds follow
// the player's own car and the menus.
#pragma once
#include <cstddef>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

template <class T> class Schema;
class TypeRegistry;

inline constexpr int kAudioSampleRate = 44100;

// Mono samples in -1..1 at kAudioSampleRate. A long clip can be made as it plays: the mixer
// asks for the samples it is about to read, so a scene that starts its music on its first frame
// does not wait for the whole loop to be made (the menu's loop is 1.4 MiB of sines).
struct AudioClip {
    // Fills out[0 .. to-from) with the samples from..to; called with ranges in order from 0.
    using Maker = std::function<void(float* out, size_t from, size_t to)>;
    AudioClip(std::string clipName, bool loops, std::vector<float> whole);
    AudioClip(std::string clipName, bool loops, size_t frames, Maker make);

    std::string name;
    bool loopable = false;  // made so its end meets its start without a click
    size_t frames() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / kAudioSampleRate; }
    // Every sample, the rest made now if some were not yet.
    const std::vector<float>& samples() const {
        Reach(frames_);
        return samples_;
    }
    // Makes the first `n` samples (at most frames()) if they are not made yet.
    void Reach(size_t n) const;
    // The samples made so far, the first of frames().
    const float* data() const { return samples_.data(); }

private:
    mutable std::vector<float> samples_;  // its capacity is frames_ from the start: never moves
    size_t frames_ = 0;
    mutable Maker make_;
};
using ClipRef = std::shared_ptr<const AudioClip>;

// The game's sounds, made in code on first use: "click" (a button), "music" (a loop),
// "engine" (a car engine loop) and "jet" (the flight mode's thrust loop), and the short sounds
// of what happens (cues): "hit", "wreck", "checkpoint", "pickup", "coin", "complete",
// "failed", "fuel" (out of fuel), "board" and "leave" (a flyer taken and left) and "swap"
// (the garage's next car). Null for any other name.
namespace AudioClips {
ClipRef Get(std::string_view name);
// Makes every cue now (a few milliseconds), so that the first of each, in play, makes nothing.
void MakeCues();
}

// Where mixed sound goes. The mixer asks how many frames the device wants this frame and
// hands over that many stereo frames.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int FramesWanted(double realSeconds) = 0;
    virtual void Submit(const float* interleavedStereo, int frames) = 0;
    // False for an output that plays nothing: it is handed no samples, and the mixer only keeps
    // each sound's place (the frame's mix is made if its loudness is asked for).
    virtual bool WantsSamples() const { return true; }
};

// Keeps time and drops the sound: headless runs and tests.
class SilentAudioOutput final : public AudioOutput {
public:
    int FramesWanted(double realSeconds) override;
    void Submit(const float*, int) override {}
    bool WantsSamples() const override { return false; }

private:
    double owed_ = 0.0;
};

class AudioSource;
class AudioListener;

// A sound of what happens, played by the mixer itself: a fixed set of voices, so a cue needs
// no object of its own and a busy moment replaces the oldest cue instead of allocating.
struct CueVoice {
    ClipRef clip;
    double position = 0.0;  // in samples
    float gain = 1.0f;
};

// The mixer of one world, stepped at the end of each frame.
class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    void EndFrame() override;
    void SetOutput(std::unique_ptr<AudioOutput> out);
    AudioOutput& output() { return *output_; }

    float volume = 1.0f;  // the global volume, 0..1
    bool paused = false;  // the global pause

    // The loudest sample of the last frame's mix (after volume), for the debug overlay and tests.
    float lastPeak() const {
        if (peakOwed_) MixOwed();
        return lastPeak_;
    }

    // Cues sit under the music and the engine: this share of the global volume.
    float cueVolume = 0.7f;
    static constexpr int kCueVoices = 12;
    static constexpr int kCueHistory = 32;
    // Plays a cue (a clip of AudioClips by name; an unknown name plays nothing and is not
    // recorded) at `gain` of cueVolume. It is heard like any source, held by the pause.
    void PlayCue(std::string_view clipName, float gain = 1.0f);
    void PlayCue(ClipRef clip, float gain = 1.0f);
    // What the cues played, heard or not (headless runs hear nothing): every cue since the
    // world began, the last one's name ("" before any), and how many of the last kCueHistory
    // were `clipName`.
    std::uint64_t cuesPlayed() const { return cuesPlayed_; }
    const std::string& lastCue() const;
    int RecentCues(std::string_view clipName) const;
    int activeCues() const;

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);
    bool HasListener() const { return !listeners_.empty(); }

    // A voice heard in the last frame, where it started and how loud, for a mix made later.
    struct OwedVoice {
        ClipRef clip;
        double position;
        float gain, pitch;
        bool loop;
    };

private:
    // The last frame's mix, made from the voices it heard (an output that takes no samples).
    void MixOwed() const;
    // The cues' share of the frame: into `out`, or (out null) only moved on and filed in `owed`.
    void MixCues(float* out, int frames, float master, std::vector<OwedVoice>* owed);
    static float PeakOf(std::vector<float>& mono);

    std::unique_ptr<AudioOutput> output_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    mutable std::vector<float> mono_;  // the frame's mix, one channel
    std::vector<float> buffer_;        // the same in the two channels the output takes
    mutable std::vector<OwedVoice> owed_;
    mutable int owedFrames_ = 0;
    mutable bool peakOwed_ = false;
    mutable float lastPeak_ = 0.0f;
    std::array<CueVoice, kCueVoices> cues_{};
    std::array<ClipRef, kCueHistory> history_{};
    std::uint64_t cuesPlayed_ = 0;
};

// The ears of the scene. With no enabled listener on a shown object nothing is heard.
class AudioListener final : public Component {
public:
    static void Describe(Schema<AudioListener>& s);
    // The global volume (0..1) and pause, as the settings screen and the pause panel set them.
    static float volume();
    static void SetVolume(float v);
    static bool pause();
    static void SetPause(bool p);

    void OnEnable() override;
    void OnDisable() override;
};

class AudioSource final : public Component {
public:
    static void Describe(Schema<AudioSource>& s);

    ClipRef clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed, 0.1..4
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;           // starts each time it is shown
    bool ignoreListenerPause = false;  // menu sounds that play over the pause

    // Starts the clip from the beginning (or resumes the loop).
    void Play();
    void Stop();
    // The clip once more, on top of whatever plays, at `volumeScale` of this source's volume.
    void PlayOneShot(ClipRef oneShot, float volumeScale = 1.0f);
    void PlayOneShot(std::string_view clipName) { PlayOneShot(AudioClips::Get(clipName)); }
    bool isPlaying() const { return playing_ || !oneShots_.empty(); }
    float time() const;  // seconds into the clip

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Voice {
        ClipRef clip;
        double position = 0.0;  // in samples
        float gain = 1.0f;
    };
    // Mixes into `out` (one channel, `frames` long); advances playback. With `out` null it only
    // advances, the same way, and files each voice it would have heard in `owed`.
    void MixInto(float* out, int frames, float master, bool silent, std::vector<AudioSystem::OwedVoice>* owed);
    static bool Advance(Voice& v, float* out, int frames, float gain, float pitch, bool loop, bool silent);
    bool playing_ = false;
    double position_ = 0.0;
    std::vector<Voice> oneShots_;
};

// AudioListener, AudioSource and the animation and effect flags (effects.h).
void RegisterAudioTypes(TypeRegistry& r);

}  // namespace zk
