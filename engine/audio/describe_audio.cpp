// What scene files and scripts may set and read on sound components.
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/describe.h"

namespace zk {

// Nothing beyond `enabled`, which every component has.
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

void RegisterAudioTypes(TypeRegistry& r) {
    r.Register<AudioListener>("AudioListener");
    r.Register<AudioSource>("AudioSource");
}

}  // namespace zk
