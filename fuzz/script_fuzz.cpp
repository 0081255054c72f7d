// Scripts for the runner (zelkora --headless --script, and the page's console): any text runs
// to "N passed, N failed" or stops with an error naming its line, never a crash. It runs over
// the game's own content with every component type registered, a fresh world each time.
// Inputs that would step more than a few hundred frames are left out: a long wait is what
// such a script asks for, not a fault.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/registration.h"
#include "app/script_runner.h"
#include "app/script_words.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "fuzz/fuzz_files.h"

namespace {

// The frames a script would step at most, by the commands that step them.
double FramesAsked(std::string_view text) {
    double frames = 0;
    size_t lines = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (++lines > 200) return 1e9;
        std::vector<zk::ScriptWord> w;
        std::string why;
        if (!zk::SplitScriptWords(line, w, why) || w.empty()) continue;
        const std::string& c = w[0].text;
        if ((c == "frames" || c == "seconds") && w.size() >= 2) {
            char* stop = nullptr;
            const double n = std::strtod(w[1].text.c_str(), &stop);
            if (!std::isfinite(n)) return 1e9;
            frames += std::fabs(c == "seconds" ? n * 60 : n) + 1;
        } else if (c == "scene") {
            frames += 11;
        } else {
            frames += 2;  // a tap steps two
        }
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        zk::RegisterAllTypes(zk::TypeRegistry::Get());
        zk::Debug::SetEcho(false);
        return true;
    }();
    (void)once;
    const std::string_view text = zk::fuzz::AsText(data, size);
    if (FramesAsked(text) > 400) return -1;
    const std::string path = zk::fuzz::ScratchDir() + "/fuzz.zks";
    zk::fuzz::WriteBytes(path, text);

    std::ostringstream out;
    int status = 0;
    {
        auto world = std::make_unique<zk::World>();
        zk::Prefs::Use(zk::PrefStore::InMemory());
        const std::string content = ZK_SOURCE_DIR "/content";
        zk::SetContentDir(content);
        zk::SceneFiles files(content);
        std::string error;
        if (!files.RegisterAll(*world, error)) std::abort();
        // The world's hooks (the ad asks among them) as a headless run of the game has them.
        zk::InstallRuntimeSystems(*world, true);
        status = zk::RunScript(path, *world, files, zk::MakeScriptHooks(), out);
    }
    const std::string said = out.str();
    if (status < 0 || status > 2 || said.find(" passed, ") == std::string::npos) std::abort();
    if (status == 2 && said.find("ERROR ") == std::string::npos) std::abort();
    zk::Debug::ClearHistory();
    return 0;
}
