// The names under which the game stores its values (Prefs), one per key, for every room that
// reads or writes them: level play, the menus, the ads and the player services. The texts are
// what the players' stored files hold: changing one loses that value for every player.
#pragma once
#include <string>
#include <string_view>

namespace zk::StoredKey {

// --- progress ----------------------------------------------------------------------------------
// The player's coins: a won level pays them, the menus and the garage show them.
inline constexpr std::string_view Coins = "Coins";
// The level being played, from 0: the level selection stores the one picked, "Next" the one after.
inline constexpr std::string_view Level = "Level";
// 1 once level `n` is open: a won level opens the next one, a rewarded ad opens a locked one.
inline std::string LevelOpen(int n) { return "Level_" + std::to_string(n); }
// 1 once tutorial `n` (1 or 2, on the first two levels) is passed.
inline std::string TutorialPassed(int n) { return "Tutorial_" + std::to_string(n); }

// --- settings ----------------------------------------------------------------------------------
// The sound and the music volumes, 0 to 1 (1 when never set).
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
// The player's controls, one pair per action of the controls screen (`action` is its stored
// name, "Gas", "FlyUp"...): the key's name as scripts write it ("W", "LeftShift") and the pad
// control's ("RightTrigger", "None" for none). Never set: the action's default.
inline std::string ControlKey(std::string_view action) { return "Key_" + std::string(action); }
inline std::string ControlPad(std::string_view action) { return "Pad_" + std::string(action); }
// 1: the best run of the level being played drives beside the player as a ghost; anything
// else (0 when never set) leaves it hidden.
inline constexpr std::string_view Ghost = "Ghost";
// The most of the screen's pixels per side the page draws, 0.25 to 1 (1 when never set): the
// cap on its render scale, which drops under it by itself to hold the frame rate.
inline constexpr std::string_view RenderScale = "RenderScale";
// The look's level, 0 low, 1 medium, 2 high; absent until the game has chosen one for the
// device (at the first run, by whether it holds 60 fps at medium) or the player has.
inline constexpr std::string_view Quality = "Quality";

// --- ads -----------------------------------------------------------------------------------------
// 1 when the region lookup (services) found the player in Russia: the ads then go through the
// second network and the in-house ones. The only link between the two rooms.
inline constexpr std::string_view IsRussia = "IsRussia";
// 1 once ads may show (the first opportunity, or a launch with ads enabled).
inline constexpr std::string_view ShowAds = "Show_Ads";
// 1 once the first opportunity after installation has passed without an ad.
inline constexpr std::string_view MissSecondAd = "Miss_Second_Ad";
// At half the ad rate, 1 when the next opportunity is the one skipped.
inline constexpr std::string_view LessAds = "LessAds";
// 1: ads may show from the first launch on.
inline constexpr std::string_view AdsEnabled = "AdsEnabled";
// The ad test panel's choices: 1 switches the app-open ad off; the banner kind (0 none, 1 top,
// 2 smart).
inline constexpr std::string_view ToggleAO = "ToggleAO";
inline constexpr std::string_view Banner = "Banner";

// --- player services -----------------------------------------------------------------------------
// 1 once the tracking question has been put to the player.
inline constexpr std::string_view TrackingSet = "TrackingSet";

}  // namespace zk::StoredKey
