// What the executable wires together: every room's component types, the runtime systems,
// the script runner's pointer events, and the window.
#pragma once
#include <string>
#include <string_view>

#include "app/script_runner.h"

namespace zk {

class TypeRegistry;
class World;

void RegisterAllTypes(TypeRegistry& r);
void InstallRuntimeSystems(World& world, bool headless);
ScriptHooks MakeScriptHooks();
// Every level's autopilot starts switched on (zelkora --autopilot); false when the game has no
// level play to drive.
bool RequestAutopilot();
// The level scene plays the run kept in `path` instead of the player (zelkora --replay FILE),
// from a store in memory set as that run began, so the player's own values stay as they are.
// Empty when it may, else why not: a file of another format or level content, a damaged one,
// or a build without level play. `scene` gets the scene the run was played in.
std::string RequestReplay(const std::string& path, bool quitWhenPlayed, std::string& scene);
// How the replay went: 0 it played to its recorded end, 1 it parted from its record, -1 it
// did not finish; `message` says so.
int ReplayOutcome(std::string& message);
// The look's level for this run only (zelkora --quality low|medium|high), not stored; false
// for a name that is none of them.
bool ForceQuality(World& world, std::string_view level);
// The ad launch leaves the log on (zelkora --keep-log), for debugging.
void KeepLogOn(World& world);
// Ctrl+Shift+A may open the ads test panel on the main menu (zelkora --ads-test-panel); false
// when the game has no ad layer.
bool AllowAdsTestPanel(World& world);
// No request leaves the machine (zelkora --offline).
void GoOffline(World& world);
// The simulated ad networks, with the settings of "ad_networks.json" in the data directory.
void InstallAdNetworks(World& world, const std::string& dataDir);
// Data the game ships for a first run without network (the cross-promotion's starter cache),
// copied into the data directory where it is missing.
void SeedStarterData(const std::string& contentDir);
struct WindowOptions {
    int frames = -1;         // -1 until quit; 0 opens the window and ends without a frame
    std::string screenshot;  // PNG of the last frame
    bool stats = false;
    bool unpaced = false;    // no vsync, no frame-rate cap
    bool readBack = false;   // each frame's drawing finished inside its measured time
    float renderScale = 0.0f;  // the page's render scale held there; 0 adapts it
    int width = 0, height = 0;  // the window's size; 0: the default
};
// Opens the window and plays; exit status 2 when there is no display to open it on.
int RunWindowed(World& world, const WindowOptions& options);

}  // namespace zk
