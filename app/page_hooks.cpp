#include "app/page_hooks.h"

#include <emscripten.h>

#include <sstream>
#include <string>

#include "app/registration.h"
#include "app/script_runner.h"

namespace zk {

namespace {
// The page reaches the game through C calls from JavaScript, which carry no context: the one
// game of the page is kept here.
struct PageGame {
    World* world = nullptr;
    SceneFiles* files = nullptr;
    ScriptHooks hooks;
    std::string lastOutput;
};
PageGame& Page() {
    static PageGame page;
    return page;
}
}  // namespace

void ExposeToPage(World& world, SceneFiles& files) {
    PageGame& p = Page();
    p.world = &world;
    p.files = &files;
    p.hooks = MakeScriptHooks();
}

}  // namespace zk

extern "C" {

// Runs one script command (e.g. "expect Car:CarController.speed > 5", "pref int Coins 250")
// and returns its output, ending with "N passed, N failed". The text stays valid until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* zk_command(const char* line) {
    zk::PageGame& p = zk::Page();
    if (!p.world || !p.files || !line) return "ERROR the game has not started\n";
    std::ostringstream out;
    zk::RunCommand(line, *p.world, *p.files, p.hooks, out);
    p.lastOutput = out.str();
    return p.lastOutput.c_str();
}

}  // extern "C"
