// The music of the whole run and the click every button plays. It lives on an object that
// survives scene loads; the first one made is the instance, a later one stays unregistered.
#pragma once
#include <string>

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

// For a scene the run may start in (the menus, the level scene): when no music component is
// registered yet, as with `zelkora --scene MainMenu`, it makes one from the template
// `musicTemplate`, so the scene sounds as it does after the start scene. In the game's flow the
// start scene's music is there and it makes nothing, so nothing plays twice.
class MusicFallback final : public Component {
public:
    static void Describe(Schema<MusicFallback>& s);
    std::string musicTemplate = "Music";

    void Awake() override;
};

}  // namespace zk
