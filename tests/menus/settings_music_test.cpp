// The settings panel and the music component: first-run values, the truncated labels, every
// change stored and applied, bad stored values, a main menu started without the start scene,
// and the one music component that survives scene loads.
#include <cctype>
#include <cmath>
#include <limits>

#include "game/menu_hook.h"
#include "menus/main_menu_controller.h"
#include "menus/music_controller.h"
#include "menus/setting_control.h"
#include "menus_test_util.h"

namespace zk::menustest {
namespace {

// The helpers look up the sliders and labels of the scene loaded at the time of the call, so a
// Load of the main menu has to come before them.
class SettingsTest : public MenuSceneTest {
protected:
    static Slider* SoundSlider() { return Get<Slider>("Canvas/SettingPanel/SoundSlider"); }
    static Slider* MusicSlider() { return Get<Slider>("Canvas/SettingPanel/MusicSlider"); }
    static std::string SoundTxt() { return Txt("Canvas/SettingPanel/SoundTxt"); }
    static std::string MusicTxt() { return Txt("Canvas/SettingPanel/MusicTxt"); }
};

TEST_F(SettingsTest, AFirstRunShowsFullVolumeOnBothSlidersAndStoresIt) {
    Load("MainMenu");
    EXPECT_EQ(SoundSlider()->value(), 1.0f);
    EXPECT_EQ(MusicSlider()->value(), 1.0f);
    EXPECT_EQ(SoundTxt(), "100%");
    EXPECT_EQ(MusicTxt(), "100%");
    // The default of -1 is outside the volume range, so reading 1 proves that the first visit
    // wrote the key and did not just show a full slider.
    EXPECT_EQ(Prefs::GetFloat("Sound", -1.0f), 1.0f);
    EXPECT_EQ(Prefs::GetFloat("Music", -1.0f), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

struct PercentCase {
    float value;
    const char* label;
};
// Being parameterized, each value runs in a fixture of its own, so no stored volume carries over
// from one value to the next.
class Percentages : public SettingsTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(Percentages, TheLabelIsTheWholePercentTruncated) {
    const PercentCase& c = GetParam();
    // The text function is checked on its own first, then through the scene: a wrong label below
    // with a right one here points at the slider's binding.
    EXPECT_EQ(SettingControl::PercentText(c.value), c.label);
    Load("MainMenu");
    SoundSlider()->SetValue(c.value);  // as a drag does: the scene's binding runs SetSound
    MusicSlider()->SetValue(c.value);
    EXPECT_EQ(SoundTxt(), c.label);
    EXPECT_EQ(MusicTxt(), c.label);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sound"), c.value);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Music"), c.value);
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.value);
}
// 0.339 gives 33% and not 34%, as the label truncates. 0.29 as a float lies just under 0.29, so a
// hundred times it, worked out in double, is about 28.9999992 and would be cut to 28%; the label
// has to say 29%. Test names must be unique, so they use thousandths: in whole percents 0.333 and
// 0.339 would both be v33.
INSTANTIATE_TEST_SUITE_P(Values, Percentages,
                         ::testing::Values(PercentCase{0.0f, "0%"}, PercentCase{0.5f, "50%"},
                                           PercentCase{0.333f, "33%"}, PercentCase{0.339f, "33%"},
                                           PercentCase{0.999f, "99%"}, PercentCase{1.0f, "100%"},
                                           PercentCase{0.57f, "57%"}, PercentCase{0.29f, "29%"},
                                           PercentCase{0.005f, "0%"}),
                         [](const auto& i) { return "v" + std::to_string(static_cast<int>(i.param.value * 1000)); });

TEST_F(SettingsTest, StoredValuesAreReadBackOnTheNextVisit) {
    // Two different values, so that swapped keys would show. The listener's volume follows Sound,
    // not Music.
    Prefs::SetFloat("Sound", 0.25f);
    Prefs::SetFloat("Music", 0.75f);
    Load("MainMenu");
    EXPECT_EQ(SoundSlider()->value(), 0.25f);
    EXPECT_EQ(MusicSlider()->value(), 0.75f);
    EXPECT_EQ(SoundTxt(), "25%");
    EXPECT_EQ(MusicTxt(), "75%");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
}

struct BadStored {
    const char* name;
    float stored;
    float shown;
};
// Covers the sound volume alone. What lies outside 0 to 1 goes to the nearer end, so 5 becomes 1
// and -1 becomes 0, while a value that is not a number becomes full volume.
class BadStoredVolumes : public SettingsTest, public ::testing::WithParamInterface<BadStored> {};

TEST_P(BadStoredVolumes, AreShownAndStoredInRange) {
    const BadStored& c = GetParam();
    Prefs::SetFloat("Sound", c.stored);
    Load("MainMenu");
    EXPECT_EQ(SoundSlider()->value(), c.shown);
    // Loading the menu also repairs the store, so the bad value is gone by the next visit. A NaN
    // left there would fail this line, since it equals nothing, not even itself.
    EXPECT_EQ(Prefs::GetFloat("Sound"), c.shown);
    EXPECT_EQ(AudioListener::volume(), c.shown);
}
INSTANTIATE_TEST_SUITE_P(Values, BadStoredVolumes,
                         ::testing::Values(BadStored{"above_one", 5.0f, 1.0f}, BadStored{"negative", -1.0f, 0.0f},
                                           BadStored{"not_a_number", std::numeric_limits<float>::quiet_NaN(), 1.0f},
                                           BadStored{"infinite", std::numeric_limits<float>::infinity(), 1.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

// The ghost car's switch: off until the player turns it on; a stored value from elsewhere reads
// as off and the switch stores a clean one.
TEST_F(SettingsTest, TheGhostSwitchShowsAndStoresOffOrOn) {
    struct Case {
        const char* name;
        int stored;  // -1: never stored
        const char* shown;
        int afterToggle;
        const char* shownAfter;
    };
    const Case cases[] = {
        {"never stored", -1, "Ghost car: Off", 1, "Ghost car: On"},
        {"off", 0, "Ghost car: Off", 1, "Ghost car: On"},
        {"on", 1, "Ghost car: On", 0, "Ghost car: Off"},
        {"a value from elsewhere", 7, "Ghost car: Off", 1, "Ghost car: On"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, since the toggles of the row before have left a Ghost key
        // behind.
        Prefs::Use(PrefStore::InMemory());
        if (c.stored >= 0) Prefs::SetInt("Ghost", c.stored);
        GameObject* panel = GameObject::Create(std::string("GhostPanel ") + c.name);
        auto* label = panel->AddComponent<Text>();
        auto* control = panel->AddComponent<SettingControl>();
        // Assigned before the frame below, because the start that runs in it writes the label's
        // first text.
        control->GhostLabel = label;
        world.Frames(1);  // its start
        EXPECT_EQ(label->text, c.shown);
        // The -1 serves twice: as the mark for a row that stores nothing and as the default when
        // the key is missing. So this one line checks that starting neither creates the key nor
        // corrects an odd value such as 7.
        EXPECT_EQ(Prefs::GetInt("Ghost", -1), c.stored);
        control->ToggleGhost();
        EXPECT_EQ(Prefs::GetInt("Ghost", -1), c.afterToggle);
        EXPECT_EQ(label->text, c.shownAfter);
        control->ToggleGhost();
        // The second toggle gives the opposite of the first, 0 after 1 or 1 after 0. The row that
        // began with 7 ends at 0, never back at 7.
        EXPECT_EQ(Prefs::GetInt("Ghost", -1), 1 - c.afterToggle);
        // Destruction takes effect with the frame that follows, so the panel is gone before the
        // next row makes its own.
        Destroy(panel);
        world.Frames(1);
    }
}

TEST_F(SettingsTest, AVolumeStoredAsAnotherTypeReadsAsTheDefault) {
    Prefs::SetString("Music", "loud");
    Load("MainMenu");
    EXPECT_EQ(MusicSlider()->value(), 1.0f);
    // Reading the key as a float now finds a real 1, so the visit has replaced the text with a
    // number.
    EXPECT_EQ(Prefs::GetFloat("Music", -1.0f), 1.0f);
}

TEST_F(SettingsTest, WithoutTheStartSceneTheMusicSliderStillStoresAndLabels) {
    // The menu started on its own: no music component in the run.
    Load("MainMenu");
    // The precondition of the whole test: with a music component left in the run, the steps below
    // would prove nothing about its absence.
    ASSERT_EQ(MusicController::instance, nullptr);
    MusicSlider()->SetValue(0.4f);
    EXPECT_EQ(MusicTxt(), "40%");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Music"), 0.4f);
    // The buttons' click sound is skipped too.
    Get<MainMenuController>("Canvas")->SettingBtn();
    EXPECT_TRUE(Shown("Canvas/SettingPanel"));
}

// --- the music component -------------------------------------------------------------------

class MusicTest : public MenuSceneTest {};

// The two keys end in two places: Music sets the volume of the music's own source, Sound that of
// the listener. Both have to be in place after the single frame that Load runs.
TEST_F(MusicTest, TakesTheStoredVolumesAtCreation) {
    Prefs::SetFloat("Sound", 0.2f);
    Prefs::SetFloat("Music", 0.6f);
    Load("Start");
    MusicController* m = MusicController::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->musicSource->volume, 0.6f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.2f);
    EXPECT_TRUE(m->musicSource->isPlaying());
}

TEST_F(MusicTest, TheMusicSliderSetsTheLongLivedMusic) {
    Load("Start");
    // Gets past the start scene's wait, so the slider belongs to the main menu while the music
    // component came from the scene before it.
    world.Seconds(3.1);
    ASSERT_EQ(ActiveScene(), "MainMenu");
    Get<Slider>("Canvas/SettingPanel/MusicSlider")->SetValue(0.3f);
    EXPECT_FLOAT_EQ(MusicController::instance->musicSource->volume, 0.3f);
}

TEST_F(MusicTest, SurvivesSceneLoadsAndTheFirstStaysTheInstance) {
    Load("Start");
    MusicController* first = MusicController::instance;
    ASSERT_NE(first, nullptr);
    // The start scene once more (a second music component comes with it).
    Load("Start");
    // Counts over every scene the world searches, looking at root objects only. The result is the
    // first component plus the one that came with the second Load.
    int count = 0;
    for (Scene* s : world.SearchOrder())
        for (const auto& root : s->roots())
            if (root->GetComponent<MusicController>()) ++count;
    EXPECT_EQ(count, 2) << "a later one is neither registered nor removed";
    EXPECT_EQ(MusicController::instance.get(), first);
    Load("LevelSelection");
    EXPECT_EQ(MusicController::instance.get(), first);
    // Explains the survival: the object lives in the world's persistent scene, which a Single load
    // does not clear.
    EXPECT_EQ(first->gameObject()->scene(), &world.persistentScene());
}

TEST_F(MusicTest, TheClickPlaysTheClickSourceOnceForLevelPlayToo) {
    Load("Start");
    MusicController* m = MusicController::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->clickSource->isPlaying());
    MusicController::Click();
    EXPECT_TRUE(m->clickSource->isPlaying());
    // Stopped by hand, so that the source playing again can only be the work of the hook.
    m->clickSource->Stop();
    // Level play reaches the click through its menu hook.
    MenuHook::ClickSound();
    EXPECT_TRUE(m->clickSource->isPlaying());
    // Relies on the fixture's click clip being shorter than one second.
    world.Seconds(1.0);
    EXPECT_FALSE(m->clickSource->isPlaying()) << "the click does not loop";
}

}  // namespace
}  // namespace zk::menustest
