// The stored keys keep the texts the players' stored files already hold, and no two names
// share one (two values would overwrite each other).
#include "keys/stored_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zk {
namespace {

// Compares each listed stored key with a literal text, so that a changed constant or prefix fails
// here and does not leave values already stored out of reach. One table feeds both tests: the
// first checks each row's text, the second looks for repeats among them. A key without a row is
// covered by neither, so a new key needs a row of its own.
struct KeyCase {
    const char* name;
    std::string key;
    const char* stored;
};

// Keys built from a number have several rows: 0, 3 and 12 show that the number is appended in
// plain decimal, without padding.
const KeyCase kKeys[] = {
    {"Coins", std::string(StoredKey::Coins), "Coins"},
    {"Level", std::string(StoredKey::Level), "Level"},
    {"LevelOpen(0)", StoredKey::LevelOpen(0), "Level_0"},
    {"LevelOpen(3)", StoredKey::LevelOpen(3), "Level_3"},
    {"LevelOpen(12)", StoredKey::LevelOpen(12), "Level_12"},
    {"TutorialPassed(1)", StoredKey::TutorialPassed(1), "Tutorial_1"},
    {"TutorialPassed(2)", StoredKey::TutorialPassed(2), "Tutorial_2"},
    {"Sound", std::string(StoredKey::Sound), "Sound"},
    {"Music", std::string(StoredKey::Music), "Music"},
    {"ControlKey(Gas)", StoredKey::ControlKey("Gas"), "Key_Gas"},
    {"ControlPad(FlyUp)", StoredKey::ControlPad("FlyUp"), "Pad_FlyUp"},
    {"Ghost", std::string(StoredKey::Ghost), "Ghost"},
    {"RenderScale", std::string(StoredKey::RenderScale), "RenderScale"},
    {"IsRussia", std::string(StoredKey::IsRussia), "IsRussia"},
    {"ShowAds", std::string(StoredKey::ShowAds), "Show_Ads"},
    {"MissSecondAd", std::string(StoredKey::MissSecondAd), "Miss_Second_Ad"},
    {"LessAds", std::string(StoredKey::LessAds), "LessAds"},
    {"AdsEnabled", std::string(StoredKey::AdsEnabled), "AdsEnabled"},
    {"ToggleAO", std::string(StoredKey::ToggleAO), "ToggleAO"},
    {"Banner", std::string(StoredKey::Banner), "Banner"},
    {"TrackingSet", std::string(StoredKey::TrackingSet), "TrackingSet"},
};

TEST(StoredKeys, EachNameKeepsTheTextStoredFilesHold) {
    for (const KeyCase& c : kKeys) EXPECT_EQ(c.key, c.stored) << c.name;
}

TEST(StoredKeys, NoTwoNamesShareAKey) {
    std::set<std::string> seen;
    // insert reports false when the text is already in the set, so the later row of a clashing
    // pair is the one named.
    for (const KeyCase& c : kKeys) EXPECT_TRUE(seen.insert(c.key).second) << c.name << " repeats \"" << c.key << "\"";
}

}  // namespace
}  // namespace zk
