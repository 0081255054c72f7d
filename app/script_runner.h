// The script runner: drives a headless game through scenes, keys, clicks and calls, one
// command a line, and checks expectations. Ends with "N passed, N failed". Lines split into
// words as script_words.h says; paths and accessors follow engine/scene/path.h.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>

namespace zk {

class GameObject;
class World;
class SceneFiles;

// What the runner needs from rooms it does not own (the UI's pointer events).
struct ScriptHooks {
    std::function<bool(GameObject*, std::string& why)> click;
    std::function<bool(GameObject*, std::string& why)> press;
    std::function<bool(GameObject*, std::string& why)> release;
    // The middle of the object's rectangle on the screen (pixels, y up); false when it has none.
    std::function<bool(GameObject*, float& x, float& y)> screenCentre;
};

// Exit status: 0 all expectations passed, 1 some failed, 2 the script stopped on an error.
int RunScript(const std::string& path, World& world, SceneFiles& files, const ScriptHooks& hooks,
              std::ostream& out);
// One command line against a game that is running (the page's console hook): the same
// commands and output as a script line, ending with "N passed, N failed"; the same status.
int RunCommand(const std::string& line, World& world, SceneFiles& files, const ScriptHooks& hooks,
               std::ostream& out);

}  // namespace zk
