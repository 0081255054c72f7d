/*
 * Keeps the sliders, the stored preferences, the live audio volumes and the labels in step. Init
 * puts the stored volumes on the sliders and then runs SetSound and SetMusic, which read the
 * sliders back, so loading the panel and moving a slider share one path. The ghost and quality
 * switches start from the stored or current value, not from their labels. A widget reference that
 * is not set is skipped, and the setting behind it is still stored.
 */
#include "menus/setting_control.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/platform/consent.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "keys/stored_keys.h"
#include "menus/music_controller.h"
#include "menus/quality_setting.h"

namespace zk {

namespace {
// A stored volume as the slider takes it: 0..1, and 1 for one that is no number.
float StoredVolume(std::string_view key) {
    // An infinite or NaN value gives 1 before Clamp01 sees it; a stored 1.7 also gives 1, and -0.2
    // gives 0.
    const float v = Prefs::GetFloat(key, 1.0f);
    return std::isfinite(v) ? Clamp01(v) : 1.0f;
}
// Without a slider the stored volume stands in, so SetSound and SetMusic still apply it.
float ValueOf(const Ref<Slider>& s, std::string_view key) { return s ? s->value() : StoredVolume(key); }
}  // namespace

void SettingControl::Describe(Schema<SettingControl>& s) {
    s.Field("SoundSlider", &SettingControl::SoundSlider)
        .Field("MusicSlider", &SettingControl::MusicSlider)
        .Field("SoundPercentage", &SettingControl::SoundPercentage)
        .Field("MusicPercentage", &SettingControl::MusicPercentage)
        .Field("GhostLabel", &SettingControl::GhostLabel)
        .Op("ToggleGhost", &SettingControl::ToggleGhost)
        .Field("QualityText", &SettingControl::QualityText)
        .Op("Init", &SettingControl::Init)
        .Op("SetSound", &SettingControl::SetSound)
        .Op("SetMusic", &SettingControl::SetMusic)
        .Op("CycleQuality", &SettingControl::CycleQuality)
        .Op("PrivacyOptions", &SettingControl::PrivacyOptions);
}

// The value is widened before multiplying, so the float's own error stays under the 1e-5 added:
// 0.57 becomes about 56.9999993, then 57.0000093, and shows 57%. 0.333 still shows 33%.
std::string SettingControl::PercentText(float value) {
    // Truncated, but a value a float holds a hair under its whole percent (0.57 as
    // 0.569999...) still shows that percent.
    const double percent = std::floor(static_cast<double>(value) * 100.0 + 1e-5);
    return std::to_string(static_cast<int>(percent)) + "%";
}

void SettingControl::Start() { Init(); }

void SettingControl::Init() {
    if (SoundSlider) SoundSlider->SetValueWithoutNotify(StoredVolume(StoredKey::Sound));
    if (MusicSlider) MusicSlider->SetValueWithoutNotify(StoredVolume(StoredKey::Music));
    // The sliders were filled without notifying, so these two calls store and apply the volumes.
    // They must come after the filling, because they read the sliders; a stored value out of range
    // is replaced by its clamped one here.
    SetSound();
    SetMusic();
    if (GhostLabel) GhostLabel->text = GhostText(Prefs::GetInt(StoredKey::Ghost, 0) == 1);
    if (QualityText) QualityText->text = QualityLabel(static_cast<int>(CurrentRenderQuality()));
}

std::string SettingControl::GhostText(bool on) { return on ? "Ghost car: On" : "Ghost car: Off"; }

void SettingControl::ToggleGhost() {
    MusicController::Click();
    // Any stored value but 1 (one from elsewhere) reads as off, and the switch turns it on.
    const bool on = Prefs::GetInt(StoredKey::Ghost, 0) != 1;
    Prefs::SetInt(StoredKey::Ghost, on ? 1 : 0);
    if (GhostLabel) GhostLabel->text = GhostText(on);
}

std::string SettingControl::QualityLabel(int level) {
    return "Quality: " + std::string(QualityName(QualityFromNumber(level)));
}

void SettingControl::CycleQuality() {
    MusicController::Click();
    StoreQuality(NextQuality(CurrentRenderQuality()));
    // Read back after the store, so the label shows the level in force and not merely the one
    // asked for.
    if (QualityText) QualityText->text = QualityLabel(static_cast<int>(CurrentRenderQuality()));
}

void SettingControl::SetSound() {
    const float v = ValueOf(SoundSlider, StoredKey::Sound);
    Prefs::SetFloat(StoredKey::Sound, v);
    AudioListener::SetVolume(v);
    if (SoundPercentage) SoundPercentage->text = PercentText(v);
}

void SettingControl::SetMusic() {
    const float v = ValueOf(MusicSlider, StoredKey::Music);
    // Stored before the controller is looked up, so the choice is kept even when there is no music
    // source to apply it to.
    Prefs::SetFloat(StoredKey::Music, v);
    if (MusicPercentage) MusicPercentage->text = PercentText(v);
    // A scene started without the start scene has no music to set.
    if (MusicController* m = MusicController::instance; m && m->musicSource) m->musicSource->volume = v;
}

void SettingControl::PrivacyOptions() {
    MusicController::Click();
    // The callback captures nothing of this component, so an answer may arrive after the panel is
    // gone.
    consent::ConsentSdk::Of().ShowPrivacyOptionsForm([](std::optional<consent::FormError> error) {
        if (error) Debug::LogError(error->Message);
    });
}

}  // namespace zk
