// What scene files and scripts may set and read on sound and effect components.
#include "engine/audio/audio.h"
#include "engine/audio/effects.h"
#include "engine/core/describe.h"
#include "engine/core/log.h"

namespace zk {

// Nothing beyond `enabled`, which every component has.
void AudioListener::Describe(Schema<AudioListener>&) {}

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
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("PlayOneShot", ArgKind::String, [](AudioSource& a, const Json& j) {
            a.PlayOneShot(AudioClips::Get(j.get<std::string>()));
            return Json();
        });
}

void AnimatorBool::Describe(Schema<AnimatorBool>& s) {
    s.Field("name", &AnimatorBool::name).Field("value", &AnimatorBool::value);
}

void Animator::Describe(Schema<Animator>& s) {
    s.Field("parameters", &Animator::parameters)
        .Field("speed", &Animator::speed)
        .Op("GetBool", ArgKind::String, [](Animator& a, const Json& j) { return Json(a.GetBool(j.get<std::string>())); });
}

void ParticleSystem::Describe(Schema<ParticleSystem>& s) {
    s.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Property<bool>("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); }, nullptr)
        .Property<bool>("isShown", [](const ParticleSystem& p) { return p.isShown(); }, nullptr)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop);
}

void TrailRenderer::Describe(Schema<TrailRenderer>& s) {
    s.Field("emitting", &TrailRenderer::emitting)
        .Field("time", &TrailRenderer::time)
        .Property<bool>("isShown", [](const TrailRenderer& t) { return t.isShown(); }, nullptr)
        .Op("Clear", &TrailRenderer::Clear);
}

void RegisterAudioTypes(TypeRegistry& r) {
    r.Register<AudioListener>("AudioListener");
    r.Register<AudioSource>("AudioSource");
    r.Register<Animator>("Animator");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<TrailRenderer>("TrailRenderer");
}

}  // namespace zk
