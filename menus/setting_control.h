// The settings panel: the sound and music sliders, their percentage labels, the stored values
// and the volumes they set; the quality button, which steps through the look's levels and
// stores the one shown; the ghost car's switch (the best run of a level driving beside the
// player); and the privacy entry, which shows the consent form again.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class Slider;
class Text;

class SettingControl final : public Component {
public:
    static void Describe(Schema<SettingControl>& s);

    Ref<Slider> SoundSlider, MusicSlider;        // 0..1
    Ref<Text> SoundPercentage, MusicPercentage;  // "33%"
    Ref<Text> GhostLabel;                        // "Ghost car: Off"
    Ref<Text> QualityText;                       // "Quality: Medium"

    // The stored "Sound" and "Music" (1 when absent) onto the sliders, then SetSound and SetMusic.
    void Init();
    // Stores the sound slider's value and sets the global volume and its label.
    void SetSound();
    // Stores the music slider's value and sets the music's volume and its label.
    void SetMusic();

    // Switches the stored "Ghost" between off (0, the default) and on (1), and its label.
    void ToggleGhost();
    static std::string GhostText(bool on);
    // The next level of the look (Low, Medium, High, then Low again): set, stored and shown.
    void CycleQuality();
    // The label of a level: "Quality: Medium".
    static std::string QualityLabel(int level);

    // The privacy entry: the consent SDK's privacy-options form, where the player changes the
    // consent choice (the SDK keeps the new one). An error is logged.
    void PrivacyOptions();

    // The label of a volume: whole percent, truncated ("33%" for 0.333).
    static std::string PercentText(float value);

    void Start() override;
};

}  // namespace zk
