// What the page's script (and a player's browser console) can ask of the running game: a
// script command (app/script_runner.h), the frames drawn so far, and the heap allocations
// made so far. Browser build only; main hands the game over once it is set up.
#pragma once

namespace zk {

class World;
class SceneFiles;

void ExposeToPage(World& world, SceneFiles& files);
// One frame more on the canvas (the window run calls it).
void CountPageFrame();

}  // namespace zk
