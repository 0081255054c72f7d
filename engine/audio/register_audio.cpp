// The sound components scene files and scripts may use; each describes its fields beside its
// own code.
#include "engine/audio/audio.h"
#include "engine/scene/describe.h"

namespace zk {

void RegisterAudioTypes(TypeRegistry& r) {
    r.Register<AudioListener>("AudioListener");
    r.Register<AudioSource>("AudioSource");
}

}  // namespace zk
