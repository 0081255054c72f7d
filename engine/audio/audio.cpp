#include "engine/audio/audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kMaxFramesPerMix = kAudioSampleRate / 2;  // a long hitch drops sound, not time

int FramesOf(float seconds) { return static_cast<int>(seconds * kAudioSampleRate); }
float Tau(float hz, int i) { return 2.0f * kPi * hz * static_cast<float>(i) / kAudioSampleRate; }

ClipRef MakeClick() {
    int n = FramesOf(0.04f);
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float env = std::exp(-static_cast<float>(i) / (0.006f * kAudioSampleRate));
        samples.push_back(0.6f * env * std::sin(Tau(1800.0f, i)));
    }
    return std::make_shared<AudioClip>("click", false, std::move(samples));
}

// Four bars of a slow I-vi-IV-V arpeggio over a bass. Each note swells and fades to silence,
// so notes and the loop itself join without clicks. Made as it plays: the Start scene starts
// it on its first frame, and making it whole took a third of the scene's load in the page.
ClipRef MakeMusic() {
    const float note = 0.25f;  // seconds
    const int perNote = FramesOf(note);
    auto make = [perNote](float* out, size_t from, size_t to) {
        static const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                                           {220.0f, 261.63f, 329.63f},
                                           {174.61f, 220.0f, 261.63f},
                                           {196.0f, 246.94f, 293.66f}};
        const size_t per = static_cast<size_t>(perNote);
        for (size_t k = from; k < to; ++k) {
            const size_t noteIndex = k / per;
            const int bar = static_cast<int>(noteIndex / 8), step = static_cast<int>(noteIndex % 8);
            const int i = static_cast<int>(k % per);
            float hz = chords[bar][step % 3] * (step >= 6 ? 2.0f : 1.0f);
            float bass = chords[bar][0] * 0.5f;
            float t = static_cast<float>(i) / static_cast<float>(perNote);
            float env = std::sin(kPi * t);
            *out++ = 0.25f * env * std::sin(Tau(hz, i)) + 0.12f * env * std::sin(Tau(bass, i));
        }
    };
    return std::make_shared<AudioClip>("music", true, static_cast<size_t>(4 * 8 * perNote), make);
}

// Made as it plays too: a level's cars start their engines at its first frame.
ClipRef MakeEngine() {
    // One second holds whole cycles of every partial, so the loop joins seamlessly.
    auto make = [](float* out, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const int i = static_cast<int>(k);
            float s = 0.35f * std::sin(Tau(55.0f, i)) + 0.2f * std::sin(Tau(110.0f, i)) +
                      0.1f * std::sin(Tau(165.0f, i)) + 0.05f * std::sin(Tau(330.0f, i));
            float throb = 0.8f + 0.2f * std::sin(Tau(11.0f, i));
            *out++ = s * throb;
        }
    };
    return std::make_shared<AudioClip>("engine", true, static_cast<size_t>(kAudioSampleRate), make);
}

// Made whole: it is scaled by its own loudest sample.
ClipRef MakeJet() {
    int n = 2 * kAudioSampleRate;
    uint32_t seed = 0x2545F491u;
    float low = 0.0f;
    std::vector<float> noise(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        float white = static_cast<float>(seed) / 4294967296.0f * 2.0f - 1.0f;
        low += 0.08f * (white - low);  // a roar, not a hiss
        noise[static_cast<size_t>(i)] = low;
    }
    // Cross-fade the ends so the loop has no seam.
    int fade = FramesOf(0.1f);
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float s = noise[static_cast<size_t>(i)];
        if (i < fade) {
            float t = static_cast<float>(i) / static_cast<float>(fade);
            s = s * t + noise[static_cast<size_t>(n - fade + i)] * (1.0f - t);
        }
        samples.push_back(2.5f * s + 0.08f * std::sin(Tau(220.0f, i)));
    }
    samples.resize(static_cast<size_t>(n - fade));
    float peak = 0.0f;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    if (peak > 0.0f)
        for (float& x : samples) x *= 0.7f / peak;
    return std::make_shared<AudioClip>("jet", true, std::move(samples));
}

// --- the cues: short sounds of what happens ----------------------------------------------------

struct Noise {
    uint32_t seed;
    float operator()() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<float>(seed) / 4294967296.0f * 2.0f - 1.0f;
    }
};

// A cue made whole from `wave(i, t)` (t in seconds), faded in over 2 ms so it starts without a
// click and scaled so its loudest sample is `level`.
template <class Wave>
ClipRef MakeCue(const char* name, float seconds, float level, Wave wave) {
    const int n = FramesOf(seconds);
    const int fadeIn = FramesOf(0.002f);
    std::vector<float> samples(static_cast<size_t>(n));
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kAudioSampleRate;
        float x = wave(i, t);
        if (i < fadeIn) x *= static_cast<float>(i) / static_cast<float>(fadeIn);
        // The last 5 ms close to silence, whatever the wave does there.
        const float tail = static_cast<float>(n - i) / static_cast<float>(FramesOf(0.005f));
        if (tail < 1.0f) x *= tail;
        samples[static_cast<size_t>(i)] = x;
        peak = std::max(peak, std::fabs(x));
    }
    if (peak > 0.0f)
        for (float& x : samples) x *= level / peak;
    return std::make_shared<AudioClip>(name, false, std::move(samples));
}

float Decay(float t, float seconds) { return std::exp(-t / seconds); }
// A bell-ish note: a sine with a soft octave, dying away.
float Note(float hz, float t, float decay) {
    return Decay(t, decay) * (std::sin(2.0f * kPi * hz * t) + 0.3f * std::sin(4.0f * kPi * hz * t));
}
// Notes one after another, each `step` seconds after the last.
template <size_t N>
float Tune(const float (&hz)[N], float step, float t, float decay) {
    float x = 0.0f;
    for (size_t k = 0; k < N; ++k) {
        const float start = step * static_cast<float>(k);
        if (t >= start) x += Note(hz[k], t - start, decay);
    }
    return x;
}

// A car hit: a dull thump under a short crunch.
ClipRef MakeHit() {
    Noise noise{0x1234567u};
    float low = 0.0f;
    return MakeCue("hit", 0.3f, 0.9f, [&](int, float t) {
        low += 0.25f * (noise() - low);
        const float thump = std::sin(2.0f * kPi * (90.0f - 120.0f * t) * t) * Decay(t, 0.07f);
        return thump + 0.8f * low * Decay(t, 0.045f);
    });
}

// A wreck: a longer crash, a rumble and a ring of bent metal.
ClipRef MakeWreck() {
    Noise noise{0x9E3779B9u};
    float low = 0.0f;
    return MakeCue("wreck", 1.1f, 0.95f, [&](int, float t) {
        low += 0.15f * (noise() - low);
        const float crash = low * (Decay(t, 0.18f) + 0.3f * Decay(t, 0.6f));
        const float rumble = std::sin(2.0f * kPi * (60.0f - 20.0f * t) * t) * Decay(t, 0.3f);
        const float metal = 0.25f * Decay(t, 0.35f) *
                            (std::sin(2.0f * kPi * 523.0f * t) + std::sin(2.0f * kPi * 1187.0f * t) +
                             std::sin(2.0f * kPi * 1931.0f * t));
        return crash + rumble + metal;
    });
}

ClipRef MakeCheckpoint() {
    static const float tune[] = {880.0f, 1318.5f};
    return MakeCue("checkpoint", 0.45f, 0.7f, [](int, float t) { return Tune(tune, 0.08f, t, 0.12f); });
}

ClipRef MakePickup() {
    static const float tune[] = {659.3f, 987.8f};
    return MakeCue("pickup", 0.25f, 0.6f, [](int, float t) { return Tune(tune, 0.05f, t, 0.06f); });
}

// One coin of the count-up: short and bright, so a run of them ticks.
ClipRef MakeCoin() {
    static const float tune[] = {1568.0f, 2093.0f};
    return MakeCue("coin", 0.12f, 0.45f, [](int, float t) { return Tune(tune, 0.035f, t, 0.03f); });
}

ClipRef MakeComplete() {
    static const float tune[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    return MakeCue("complete", 1.0f, 0.75f, [](int, float t) { return Tune(tune, 0.11f, t, 0.3f); });
}

ClipRef MakeFailed() {
    static const float tune[] = {392.0f, 329.6f, 261.6f, 196.0f};
    return MakeCue("failed", 1.0f, 0.7f, [](int, float t) {
        // A little detuned: it sags.
        return Tune(tune, 0.16f, t * (1.0f - 0.03f * t), 0.28f);
    });
}

// Out of fuel: the engine coughs and dies, its beats slowing.
ClipRef MakeFuel() {
    return MakeCue("fuel", 0.8f, 0.75f, [](int, float t) {
        const float rate = 14.0f - 12.0f * t;  // coughs a second
        const float phase = std::fmod(t * rate, 1.0f);
        const float cough = Decay(phase, 0.12f);
        return cough * (std::sin(2.0f * kPi * 70.0f * t) + 0.4f * std::sin(2.0f * kPi * 140.0f * t)) *
               std::min(1.0f, 1.6f - 1.4f * t);
    });
}

// Taking a flyer rises, leaving it falls.
ClipRef MakeSweep(const char* name, float fromHz, float toHz) {
    return MakeCue(name, 0.32f, 0.55f, [=](int, float t) {
        const float d = 0.32f;
        const float hz = fromHz + (toHz - fromHz) * (t / d) * 0.5f;  // the phase of a linear sweep
        return std::sin(2.0f * kPi * hz * t) * std::sin(kPi * t / d);
    });
}

// The garage's next car: a quick whoosh.
ClipRef MakeSwap() {
    Noise noise{0x5EEDu};
    float band = 0.0f, low = 0.0f;
    return MakeCue("swap", 0.28f, 0.5f, [&](int, float t) {
        const float w = noise();
        const float cut = 0.05f + 0.5f * (t / 0.28f);
        low += cut * (w - low);
        band += 0.3f * (low - band);
        return (low - band) * std::sin(kPi * t / 0.28f);
    });
}
}  // namespace

AudioClip::AudioClip(std::string clipName, bool loops, std::vector<float> whole)
    : name(std::move(clipName)), loopable(loops), samples_(std::move(whole)), frames_(samples_.size()) {}

AudioClip::AudioClip(std::string clipName, bool loops, size_t frames, Maker make)
    : name(std::move(clipName)), loopable(loops), frames_(frames), make_(std::move(make)) {
    samples_.reserve(frames_);
}

void AudioClip::Reach(size_t n) const {
    n = std::min(n, frames_);
    const size_t made = samples_.size();
    if (n <= made || !make_) return;
    samples_.resize(n);  // within the capacity reserved: what the mixer holds stays put
    make_(samples_.data() + made, made, n);
    if (n == frames_) make_ = nullptr;
}

ClipRef AudioClips::Get(std::string_view name) {
    static const ClipRef click = MakeClick();
    if (name == "click") return click;
    if (name == "music") {
        static const ClipRef music = MakeMusic();
        return music;
    }
    if (name == "engine") {
        static const ClipRef engine = MakeEngine();
        return engine;
    }
    if (name == "jet") {
        static const ClipRef jet = MakeJet();
        return jet;
    }
    // The cues, each made the first time it is asked for.
    struct Made {
        const char* name;
        ClipRef (*make)();
    };
    static const Made cues[] = {
        {"hit", MakeHit},
        {"wreck", MakeWreck},
        {"checkpoint", MakeCheckpoint},
        {"pickup", MakePickup},
        {"coin", MakeCoin},
        {"complete", MakeComplete},
        {"failed", MakeFailed},
        {"fuel", MakeFuel},
        {"board", [] { return MakeSweep("board", 330.0f, 880.0f); }},
        {"leave", [] { return MakeSweep("leave", 880.0f, 330.0f); }},
        {"swap", MakeSwap},
    };
    static std::array<ClipRef, std::size(cues)> made;
    for (size_t i = 0; i < std::size(cues); ++i)
        if (name == cues[i].name || (name.empty() && !made[i])) {
            if (!made[i]) made[i] = cues[i].make();
            if (!name.empty()) return made[i];
        }
    return nullptr;
}

void AudioClips::MakeCues() { Get(""); }

int SilentAudioOutput::FramesWanted(double realSeconds) {
    // Carries the fraction of a frame over to the next call. At 1/64 s a call owes 689.0625
    // frames: it returns 689, and the sixteenth call returns 690.
    owed_ += std::max(0.0, realSeconds) * kAudioSampleRate;
    int n = static_cast<int>(owed_);
    owed_ -= n;
    return n;
}

// --- the mixer ---------------------------------------------------------------------------------

// Room for the voices of a busy scene from the start: a one-shot joining the engines and the
// music in play does not make the list of a frame nobody hears grow.
AudioSystem::AudioSystem() : output_(std::make_unique<SilentAudioOutput>()) { owed_.reserve(32); }

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> out) {
    // Null falls back to silence, so output_ is never empty and EndFrame can use it unchecked.
    output_ = out ? std::move(out) : std::make_unique<SilentAudioOutput>();
}

void AudioSystem::EndFrame() {
    int frames = std::min(output_->FramesWanted(Time::unscaledDeltaTime), kMaxFramesPerMix);
    if (frames <= 0) return;
    float master = HasListener() ? Clamp01(volume) : 0.0f;
    if (!output_->WantsSamples()) {
        // Nobody hears this frame: each sound moves on, and what it would have played is noted.
        owed_.clear();
        owedFrames_ = frames;
        peakOwed_ = true;
        for (size_t i = 0; i < sources_.size(); ++i) {
            AudioSource* s = sources_[i];
            if (paused && !s->ignoreListenerPause) continue;
            s->MixInto(nullptr, frames, master, s->mute, &owed_);
        }
        MixCues(nullptr, frames, master, &owed_);
        return;
    }
    peakOwed_ = false;
    // Every source sounds the same in both ears: the mix is made once, in mono, and spread to
    // the two channels the output takes at the end.
    mono_.assign(static_cast<size_t>(frames), 0.0f);
    for (size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i];
        bool held = paused && !s->ignoreListenerPause;
        if (held) continue;
        s->MixInto(mono_.data(), frames, master, s->mute, nullptr);
    }
    MixCues(mono_.data(), frames, master, nullptr);
    lastPeak_ = PeakOf(mono_);
    buffer_.resize(static_cast<size_t>(frames) * 2);
    float* out = buffer_.data();
    for (int f = 0; f < frames; ++f) out[2 * f] = out[2 * f + 1] = mono_[static_cast<size_t>(f)];
    output_->Submit(buffer_.data(), frames);
}

// Clamps the mix to the output's range; the loudest sample.
float AudioSystem::PeakOf(std::vector<float>& mono) {
    float peak = 0.0f;
    for (float& x : mono) {
        x = Clamp(x, -1.0f, 1.0f);
        peak = std::max(peak, std::fabs(x));
    }
    return peak;
}

void AudioSystem::MixCues(float* out, int frames, float master, std::vector<OwedVoice>* owed) {
    if (paused) return;
    const float cueGain = master * Clamp01(cueVolume);
    for (CueVoice& c : cues_) {
        if (!c.clip) continue;
        const float g = cueGain * c.gain;
        if (owed && g > 0.0f) owed->push_back(OwedVoice{c.clip, c.position, g, 1.0f, false});
        AudioSource::Voice v{c.clip, c.position, c.gain};
        if (AudioSource::Advance(v, out, frames, g, 1.0f, false, g <= 0.0f))
            c.position = v.position;
        else
            c.clip = nullptr;
    }
}

void AudioSystem::MixOwed() const {
    peakOwed_ = false;
    mono_.assign(static_cast<size_t>(owedFrames_), 0.0f);
    // In the order the frame met them, so the sum is the one a mix then would have made.
    for (const OwedVoice& o : owed_) {
        AudioSource::Voice v{o.clip, o.position, 1.0f};
        AudioSource::Advance(v, mono_.data(), owedFrames_, o.gain, o.pitch, o.loop, false);
    }
    owed_.clear();
    lastPeak_ = PeakOf(mono_);
}

void AudioSystem::PlayCue(std::string_view clipName, float gain) { PlayCue(AudioClips::Get(clipName), gain); }

void AudioSystem::PlayCue(ClipRef clip, float gain) {
    if (!clip) return;
    // A free voice, or else the one furthest into its sound.
    CueVoice* slot = &cues_[0];
    for (CueVoice& c : cues_) {
        if (!c.clip) {
            slot = &c;
            break;
        }
        if (c.position > slot->position) slot = &c;
    }
    history_[static_cast<size_t>(cuesPlayed_ % kCueHistory)] = clip;
    ++cuesPlayed_;
    *slot = CueVoice{std::move(clip), 0.0, Clamp01(gain)};
}

const std::string& AudioSystem::lastCue() const {
    static const std::string none;
    if (cuesPlayed_ == 0) return none;
    return history_[static_cast<size_t>((cuesPlayed_ - 1) % kCueHistory)]->name;
}

int AudioSystem::RecentCues(std::string_view clipName) const {
    int n = 0;
    for (const ClipRef& c : history_) n += (c && c->name == clipName) ? 1 : 0;
    return n;
}

int AudioSystem::activeCues() const {
    int n = 0;
    for (const CueVoice& c : cues_) n += c.clip ? 1 : 0;
    return n;
}

void AudioSystem::Add(AudioSource* s) {
    // A source listed twice would be mixed twice a frame and play at double speed.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::Remove(AudioSource* s) { std::erase(sources_, s); }
void AudioSystem::Add(AudioListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void AudioSystem::Remove(AudioListener* l) { std::erase(listeners_, l); }

// --- listener ----------------------------------------------------------------------------------

// The global volume and pause, reached through any listener (the settings screen's sound), and
// the loudest sample of the last frame's mix: 0 when nothing was heard.
void AudioListener::Describe(Schema<AudioListener>& s) {
    s.Property<float>("volume", [](const AudioListener&) { return AudioListener::volume(); },
                      [](AudioListener&, float v) { AudioListener::SetVolume(v); })
        .Property<bool>("pause", [](const AudioListener&) { return AudioListener::pause(); },
                        [](AudioListener&, bool p) { AudioListener::SetPause(p); })
        .Property<float>("peak", [](const AudioListener& l) { return l.world().GetSystem<AudioSystem>().lastPeak(); },
                         nullptr)
        .Property<std::string>("lastSound", [](const AudioListener& l) { return l.world().GetSystem<AudioSystem>().lastCue(); },
                               nullptr)
        .Property<int>("soundsPlayed",
                       [](const AudioListener& l) { return static_cast<int>(l.world().GetSystem<AudioSystem>().cuesPlayed()); },
                       nullptr)
        .Op("PlaySound", ArgKind::String, [](AudioListener& l, const Json& j) {
            l.world().GetSystem<AudioSystem>().PlayCue(j.get<std::string>());
            return Json();
        });
}

float AudioListener::volume() { return World::Current().GetSystem<AudioSystem>().volume; }
void AudioListener::SetVolume(float v) { World::Current().GetSystem<AudioSystem>().volume = Clamp01(v); }
bool AudioListener::pause() { return World::Current().GetSystem<AudioSystem>().paused; }
void AudioListener::SetPause(bool p) { World::Current().GetSystem<AudioSystem>().paused = p; }

void AudioListener::OnEnable() { world().GetSystem<AudioSystem>().Add(this); }
void AudioListener::OnDisable() {
    if (auto* a = world().FindSystem<AudioSystem>()) a->Remove(this);
}

// --- sources -----------------------------------------------------------------------------------

void AudioSource::Describe(Schema<AudioSource>& s) {
    s.Property<std::string>("clip", [](const AudioSource& a) { return a.clip ? a.clip->name : std::string(); },
                               [](AudioSource& a, std::string name) {
                                   ClipRef c = AudioClips::Get(name);
                                   if (!c && !name.empty()) Debug::LogError("AudioSource: no sound named \"" + name + "\"");
                                   a.clip = c;
                               })
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Property<bool>("isPlaying", [](const AudioSource& a) { return a.isPlaying(); }, nullptr)
        .Property<float>("time", [](const AudioSource& a) { return a.time(); }, nullptr)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("PlayOneShot", ArgKind::String, [](AudioSource& a, const Json& j) {
            a.PlayOneShot(AudioClips::Get(j.get<std::string>()));
            return Json();
        });
}

void AudioSource::OnEnable() {
    world().GetSystem<AudioSystem>().Add(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Drops the position and the one-shots, so nothing resumes when the source is enabled again.
    Stop();
    if (auto* a = world().FindSystem<AudioSystem>()) a->Remove(this);
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    position_ = 0.0;
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0.0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(ClipRef oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    oneShots_.push_back(Voice{std::move(oneShot), 0.0, Clamp01(volumeScale)});
}

float AudioSource::time() const { return static_cast<float>(position_ / kAudioSampleRate); }

bool AudioSource::Advance(Voice& v, float* out, int frames, float gain, float pitch, bool loop, bool silent) {
    const AudioClip& c = *v.clip;
    const size_t count = c.frames();
    const double n = static_cast<double>(count);
    if (n < 1) return false;
    // A muted voice, or one only moved on, reads no sample but keeps its place the same way.
    const bool write = out && !silent;
    if (write) {
        // The samples this mix reads, and the next one for the blend; a loop that wraps reads
        // from its start, which was made first.
        const double last = v.position + static_cast<double>(frames) * static_cast<double>(pitch) + 2.0;
        c.Reach(last >= n ? count : static_cast<size_t>(last));
    }
    const float* s = c.data();
    const double step = static_cast<double>(pitch);
    // Below this position a sample's blend partner is the next sample; at the clip's last
    // sample it is the first one (looping) or the same one.
    const double blendEnd = n - 1.0;
    double pos = v.position;
    int f = 0;
    while (f < frames) {
        if (pos >= n) {
            if (!loop) {
                v.position = pos;
                return false;
            }
            pos = std::fmod(pos, n);
        }
        // The run of samples before the clip's last one, with neither end nor wrap to watch:
        // its length is known up front, and each sample's place is reckoned from the run's
        // start, so that no sample waits for the one before it.
        if (pos < blendEnd) {
            int run = frames - f;
            const double fits = std::ceil((blendEnd - pos) / step);
            if (fits < static_cast<double>(run)) run = std::max(1, static_cast<int>(fits));
            // Rounding at the edges: the last place of the run lies before the blend's end, the
            // one after it does not (or the frames end).
            while (run > 1 && !(pos + static_cast<double>(run - 1) * step < blendEnd)) --run;
            while (f + run < frames && pos + static_cast<double>(run) * step < blendEnd) ++run;
            const int64_t lastPair = static_cast<int64_t>(count) - 2;
            float* o = write ? out + f : nullptr;
            for (int k = 0; o && k < run; ++k) {
                const double at = pos + static_cast<double>(k) * step;
                const int64_t i = std::min(static_cast<int64_t>(at), lastPair);
                const float frac = static_cast<float>(at - static_cast<double>(i));
                o[k] += (s[i] + (s[i + 1] - s[i]) * frac) * gain;
            }
            pos += static_cast<double>(run) * step;
            f += run;
        }
        if (f < frames && pos >= blendEnd && pos < n) {
            if (write) {
                const auto i = static_cast<int64_t>(pos);
                const float frac = static_cast<float>(pos - static_cast<double>(i));
                const int64_t j = loop ? 0 : i;
                out[f] += (s[i] + (s[j] - s[i]) * frac) * gain;
            }
            pos += step;
            ++f;
        }
    }
    v.position = pos;
    return true;
}

void AudioSource::MixInto(float* out, int frames, float master, bool silent, std::vector<AudioSystem::OwedVoice>* owed) {
    float gain = Clamp01(volume) * master;
    float rate = Clamp(pitch, 0.1f, 4.0f);
    // A voice at no gain adds nothing to the mix: it is not filed.
    auto file = [&](const Voice& v, float g, bool loops) {
        if (owed && !silent && g != 0.0f) owed->push_back(AudioSystem::OwedVoice{v.clip, v.position, g, rate, loops});
    };
    if (playing_ && clip) {
        Voice v{clip, position_, 1.0f};
        file(v, gain, loop);
        playing_ = Advance(v, out, frames, gain, rate, loop, silent);
        position_ = playing_ ? v.position : 0.0;
    } else {
        playing_ = false;
    }
    for (Voice& v : oneShots_) {
        file(v, gain * v.gain, false);
        if (!Advance(v, out, frames, gain * v.gain, rate, false, silent)) v.clip = nullptr;
    }
    std::erase_if(oneShots_, [](const Voice& v) { return !v.clip; });
}

}  // namespace zk
