// What the page's script (and a player's browser console) can ask of the running game: a
// script command (app/script_runner.h). Browser build only; main hands the game over once it
// is set up.
#pragma once

namespace zk {

class World;
class SceneFiles;

void ExposeToPage(World& world, SceneFiles& files);

}  // namespace zk
