// The music of the whole run and the click every button plays. It lives on an object that
// survives scene loads; the first one made is the instance, a later one stays unregistered.
#pragma once
#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class AudioSource;

class MusicController final : public Component {
public:
    static inline InstanceSlot<MusicController> instance;
    static void Describe(Schema<MusicController>& s);

    Ref<AudioSource> musicSource;  // the music loop
    Ref<AudioSource> clickSource;  // holds the click sound

    // Plays the click once.
    void ClickSound();
    // The click through the instance; nothing when the run has no music component (a scene
    // started on its own, without the start scene).
    static void Click();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace zk
