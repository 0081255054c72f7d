/*
 * Keeps one music component for the run, applies the stored volumes as it wakes and routes clicks
 * to it. Awake claims the shared instance slot, and only a component that got it installs the menu
 * hook. Click looks the slot up at each call, so callers hold no reference and an empty slot just
 * means silence. MusicFallback makes a component from a template when the slot is empty.
 */
#include "menus/music_controller.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "game/menu_hook.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {
float StoredVolume(std::string_view key) {
    const float v = Prefs::GetFloat(key, 1.0f);
    // A missing entry gives full volume, and so does NaN or infinity; a stored 1.7 becomes 1 and
    // -0.2 becomes 0.
    return std::isfinite(v) ? Clamp01(v) : 1.0f;
}
}  // namespace

void MusicController::Describe(Schema<MusicController>& s) {
    s.Field("musicSource", &MusicController::musicSource)
        .Field("clickSource", &MusicController::clickSource)
        .Op("ClickSound", &MusicController::ClickSound);
}

void MusicController::Awake() {
    const bool registered = instance.Register(this);
    gameObject()->DontDestroyOnLoad();
    if (musicSource) musicSource->volume = StoredVolume(StoredKey::Music);
    AudioListener::SetVolume(StoredVolume(StoredKey::Sound));
    // Level play clicks through the menu hook.
    if (registered) MenuHook::Of().clickSound = [] { MusicController::Click(); };
}

void MusicController::OnDestroy() { instance.Clear(this); }

void MusicController::ClickSound() {
    if (!clickSource) return;
    // Cleared at each click, so a source the scene set to loop still sounds once.
    clickSource->loop = false;
    clickSource->Play();
}

void MusicController::Click() {
    if (MusicController* m = instance) m->ClickSound();
}

void MusicFallback::Describe(Schema<MusicFallback>& s) { s.Field("musicTemplate", &MusicFallback::musicTemplate); }

void MusicFallback::Awake() {
    if (MusicController::instance || musicTemplate.empty()) return;
    // A missing or broken template logs its error; the scene then runs silent, as before.
    InstantiateTemplate(musicTemplate);
}

}  // namespace zk
