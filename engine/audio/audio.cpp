#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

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
    return nullptr;
}

int SilentAudioOutput::FramesWanted(double realSeconds) {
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

void AudioSystem::Add(AudioSource* s) {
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
                         nullptr);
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
