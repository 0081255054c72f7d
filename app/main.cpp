// zelkora: the game's executable. Opens the window and plays, or runs headless (a number of
// frames, or a script of commands and expectations).
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/registration.h"
#include "app/script_runner.h"
#include "engine/core/gameobject.h"
#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"

#ifndef ZK_VERSION
#define ZK_VERSION "0.0.0"
#endif
#ifndef ZK_DEFAULT_CONTENT_DIR
#define ZK_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

const char* kUsage =
    "usage: zelkora [options]\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --headless         run without a window (no video, no sound)\n"
    "  --scene NAME       start in scene NAME instead of the first scene of the build\n"
    "  --data-dir DIR     keep stored preferences and downloads in DIR\n"
    "                     (default: $XDG_DATA_HOME/zelkora, else ~/.local/share/zelkora)\n"
    "  --content-dir DIR  read scenes and templates from DIR (default: the installed content)\n"
    "  --frames N         run N frames, then exit 0\n"
    "  --script FILE      headless: run the commands of FILE and exit 0 when every\n"
    "                     expectation passed, 1 when one failed, 2 on an error\n"
    "  --screenshot FILE  with a window: write a PNG of the frame after --frames N\n"
    "  --stats            with a window: print the median and 99th percentile frame time\n";

struct Options {
    bool headless = false;
    std::string scene;
    std::string dataDir;
    std::string contentDir;
    int frames = -1;
    std::string script;
    std::string screenshot;
    bool stats = false;
};

int Usage(const std::string& why) {
    std::cerr << "zelkora: " << why << "\n" << kUsage;
    return 2;
}

std::optional<int> ParseCount(const std::string& s) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(s);
}

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zelkora";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zelkora";
    return ".zelkora";
}

std::string DefaultContentDir(const char* argv0) {
    if (const char* c = std::getenv("ZELKORA_CONTENT"); c && *c) return c;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::path(argv0);
    for (fs::path p : {exe.parent_path() / "content", exe.parent_path() / "../share/zelkora/content"})
        if (fs::exists(p / "scenes", ec)) return p.lexically_normal().string();
    return ZK_DEFAULT_CONTENT_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)flag;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "zelkora " << ZK_VERSION << "\n";
            return 0;
        } else if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--stats") {
            opt.stats = true;
        } else if (a == "--scene" || a == "--data-dir" || a == "--content-dir" || a == "--frames" || a == "--script" ||
                   a == "--screenshot") {
            auto v = value(a.c_str());
            if (!v || v->empty()) return Usage(a + " needs a value");
            if (a == "--scene") opt.scene = *v;
            if (a == "--data-dir") opt.dataDir = *v;
            if (a == "--content-dir") opt.contentDir = *v;
            if (a == "--script") opt.script = *v;
            if (a == "--screenshot") opt.screenshot = *v;
            if (a == "--frames") {
                auto n = ParseCount(*v);
                if (!n) return Usage("--frames wants a whole number of frames, not \"" + *v + "\"");
                opt.frames = *n;
            }
        } else {
            return Usage("unknown option \"" + a + "\"");
        }
    }
    if (!opt.script.empty() && !opt.headless) return Usage("--script runs headless: add --headless");

    zk::World world;
    zk::RegisterAllTypes(zk::TypeRegistry::Get());

    std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    auto store = zk::PrefStore::OpenInDirectory(dataDir);
    store->OnCommitted(zk::PersistDataDirectory);
    zk::Prefs::Use(std::move(store));

    std::string contentDir = opt.contentDir.empty() ? DefaultContentDir(argv[0]) : opt.contentDir;
    zk::SetContentDir(contentDir);
    zk::SceneFiles files(contentDir);
    std::string error;
    if (!files.RegisterAll(world, error)) {
        std::cerr << "zelkora: " << error << "\n";
        return 2;
    }
    zk::InstallRuntimeSystems(world, opt.headless);

    if (!opt.script.empty()) {
        if (!opt.scene.empty() && !world.LoadSceneNow(opt.scene, zk::LoadSceneMode::Single, &error)) {
            std::cerr << "zelkora: " << error << "\n";
            return 2;
        }
        return zk::RunScript(opt.script, world, files, zk::MakeScriptHooks(), std::cout);
    }

    std::string first = opt.scene;
    if (first.empty()) {
        if (world.buildOrder().empty()) {
            std::cerr << "zelkora: no scenes in " << contentDir << "/scenes\n";
            return 2;
        }
        first = world.buildOrder().front();
    }
    if (!world.LoadSceneNow(first, zk::LoadSceneMode::Single, &error)) {
        std::cerr << "zelkora: " << error << "\n";
        return 2;
    }

    if (opt.headless) {
        if (opt.frames >= 0) {
            world.Frames(opt.frames);
            return 0;
        }
        // No end given: play in real time until something asks to quit.
        world.SetClock(std::make_unique<zk::SteadyClock>());
        while (!world.quitRequested()) {
            world.Tick();
            int fps = zk::Time::targetFrameRate > 0 ? zk::Time::targetFrameRate : 60;
            std::this_thread::sleep_for(std::chrono::microseconds(1000000 / fps));
        }
        return 0;
    }
    return zk::RunWindowed(world, opt.frames, opt.screenshot, opt.stats);
}
