// zelkora: the game's executable. Opens the window and plays, or runs headless (a number of
// frames, or a script of commands and expectations).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/registration.h"
#include "app/script_runner.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#ifdef __EMSCRIPTEN__
#include "app/page_hooks.h"
#endif
#include "engine/desktop/frame_stats.h"

#ifndef ZK_VERSION
// Turns the command line into an Options, sets up the world, the preference store, the content and
// the systems from it, then hands over to a script, a headless replay, a headless run or the
// window. The set-up order matters: types come before scene files, the store before the systems
// that read stored settings, and the scene last. Refused arguments and failed set-up steps end
// with status 2; otherwise the chosen run supplies the exit status.
#define ZK_VERSION "0.0.0"
#endif
#ifndef ZK_DEFAULT_CONTENT_DIR
// The last resort of DefaultContentDir. Unless the build defines another, it is a relative path
// and so depends on the folder the game was started from.
#define ZK_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

// Printed to stdout for --help and to stderr after a refused command line. The parser in main does
// not read it, so an option added or changed there needs its line edited here too.
const char* kUsage =
    "usage: zelkora [options]\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --headless         run without a window (no video, no sound)\n"
    "  --scene NAME       start in scene NAME instead of the first scene of the build\n"
    "  --data-dir DIR     keep stored preferences and downloads in DIR\n"
    "                     (default: $XDG_DATA_HOME/zelkora, else ~/.local/share/zelkora)\n"
    "  --content-dir DIR  read scenes and templates from DIR (default: the installed content)\n"
    "  --frames N         run N frames, then exit 0 (0: load the scene, open the window\n"
    "                     when there is one, and exit without a frame)\n"
    "  --script FILE      headless: run the commands of FILE and exit 0 when every\n"
    "                     expectation passed, 1 when one failed, 2 on an error\n"
    "  --screenshot FILE  with a window: write a PNG of the frame after --frames N\n"
    "  --size WxH         the window's size in pixels (default 1280x720), e.g. 800x360 as a\n"
    "                     phone held sideways\n"
    "  --stats            print the median and 99th percentile frame time at exit\n"
    "  --read-back        with --stats: wait for each frame's drawing (a one-pixel read-back)\n"
    "                     inside its measured time, so the figure includes the rasterising\n"
    "  --render-scale S   in the page: draw S (0.25 to 1) of the screen's pixels per side and\n"
    "                     hold it, for measuring (default: it adapts to hold the frame rate,\n"
    "                     under the player's setting)\n"
    "  --unpaced          frames as fast as they come (default: vsync, else 60 fps or\n"
    "                     the scene's frame rate), for measuring\n"
    "  --keep-log         keep the log on after the ad layer starts (it switches it off)\n"
    "  --offline          send no request over the network: each fails at once (also when\n"
    "                     ZELKORA_OFFLINE is set to 1; the tests run so)\n"
    "  --replay FILE      play the level run kept in FILE (the data folder's replays/ keeps\n"
    "                     each level's best and last run) instead of the player: headless it\n"
    "                     plays at full speed and exits 0 when the run reached its recorded\n"
    "                     end step for step, 1 when it parted from it, 2 when the file is\n"
    "                     refused (another format or level content, damaged or cut short)\n"
    "  --quality LEVEL    the look for this run: low, medium or high (default: the stored\n"
    "                     setting; see the settings screen)\n"
    "  --autopilot        the levels drive themselves along their routes, level after level\n"
    "                     (with a window, an attract mode to watch)\n"
    "  --ads-test-panel   Ctrl+Shift+A on the main menu opens the ads test panel, for checking\n"
    "                     the ad set-up (a build with ZK_ADS_TEST_PANEL=ON always allows it)\n";

struct Options {
    bool headless = false;
    std::string scene;
    std::string dataDir;
    std::string contentDir;
    // -1 means --frames was not given, which differs from 0, a request for no frames. ParseCount
    // refuses a minus sign, so the command line cannot produce -1.
    int frames = -1;
    std::string script;
    std::string replay;
    std::string screenshot;
    bool stats = false;
    bool unpaced = false;
    bool readBack = false;
    // 0 means not given and lets the scale adapt; the parser accepts only 0.25 to 1, so the two
    // cannot be confused.
    float renderScale = 0.0f;
    bool keepLog = false;
    bool offline = false;
    bool adsTestPanel = false;
    int width = 0, height = 0;  // the window's; 0: the default
    std::string quality;        // --quality, for this run; empty: the stored setting
};

// Returns the exit status as well as printing, so main can refuse a command line with a single
// return statement.
int Usage(const std::string& why) {
    std::cerr << "zelkora: " << why << "\n" << kUsage;
    return 2;
}

// Accepts digits only, so signs, spaces and decimal points give nullopt. The limit of nine digits
// keeps std::stoi from throwing: 999999999 still fits a 32-bit int, while ten digits might not.
std::optional<int> ParseCount(const std::string& s) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(s);
}

// A headless run of --frames N, or until something asks to quit, in real time (paced like the
// window unless unpaced). With --stats, the time each frame's work took.
int RunHeadless(zk::World& world, const Options& opt) {
    using Steady = std::chrono::steady_clock;
    // Gets the frame count when it is known and positive, else 65536 (1 << 16), since an
    // open-ended run has no count to give.
    zk::FrameStats work(opt.frames > 0 ? static_cast<size_t>(opt.frames) : 1 << 16);
    // Measures only the step passed in, in milliseconds. The pacer's wait stays outside it, so
    // idle time does not count as work.
    auto timed = [&](auto&& step) {
        const auto t0 = Steady::now();
        step();
        work.Add(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
    };
    // A counted run keeps the hand-advanced clock, so --frames 60 covers one second of game time
    // however long the machine takes over it.
    if (opt.frames >= 0) {
        // Frames of 1/60 s each on the world's hand-advanced clock, as a script steps them.
        for (int i = 0; i < opt.frames && !world.quitRequested(); ++i) timed([&] { world.Frames(1); });
    } else {
        // An open-ended run needs real time, so the steady clock replaces the hand-advanced one
        // before the first Tick.
        world.SetClock(std::make_unique<zk::SteadyClock>());
        zk::FramePacer pacer;
        while (!world.quitRequested()) {
            timed([&] { world.Tick(); });
            // A scene's target rate of zero or below counts as unset and falls back to 60 frames a
            // second.
            if (!opt.unpaced) pacer.Wait(zk::Time::targetFrameRate > 0 ? zk::Time::targetFrameRate : 60);
        }
    }
    if (opt.stats) {
        std::printf("frames: %zu headless\n", work.count());
        std::printf("frame time: %s\n", work.Summary().c_str());
        std::fflush(stdout);
    }
    return 0;
}

// A replay without a window: its fixed steps as fast as they come, until it has played (or
// --frames N of them), then its outcome as the exit status.
int RunReplayHeadless(zk::World& world, const Options& opt) {
    // A run of the longest kept length and then some: a replay that never ends is a fault.
    constexpr int kMostFrames = 180000 + 600;
    // A limit given with --frames replaces the built-in 180600. Either way the loop normally ends
    // sooner, because main asks a headless replay to quit once it has played.
    const int frames = opt.frames >= 0 ? opt.frames : kMostFrames;
    for (int i = 0; i < frames && !world.quitRequested(); ++i) world.Frames(1);
    std::string message;
    const int outcome = zk::ReplayOutcome(message);
    // Negative means the replay has not reached an outcome. With --frames the early stop was asked
    // for and counts as success; without it the run fails with 1.
    if (outcome < 0) {
        if (opt.frames >= 0) return 0;
        std::cerr << "zelkora: the replay did not finish\n";
        return 1;
    }
    (outcome == 0 ? std::cout : std::cerr) << "zelkora: replay: " << message << "\n";
    // Here the outcome is already a valid exit status: 0 when the run matched its record, 1 when
    // it parted from it.
    return outcome;
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// "/zelkora" at the root of the disk. With neither variable the folder is relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zelkora";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zelkora";
    return ".zelkora";
}

// ZELKORA_CONTENT wins and is taken as it stands, with no check that it holds scenes; the folders
// found from the executable must have a "scenes" folder to be chosen.
std::string DefaultContentDir(const char* argv0) {
    if (const char* c = std::getenv("ZELKORA_CONTENT"); c && *c) return c;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The /proc link gives the real path of the executable even when it was started through a
    // symlink or found on PATH. Where it cannot be read, argv[0] stands in, which may be relative
    // to the working directory.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::path(argv0);
    // For /usr/bin/zelkora this tries /usr/bin/content and then /usr/bin/../share/zelkora/content,
    // returned in its normal form /usr/share/zelkora/content.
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
        // Moves the loop's own index on, so the value is not read again as an option. The
        // reference a still names the option afterwards, because it is bound to the element and
        // not to i.
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)flag;
            return args[++i];
        };
        // Acts as soon as it is reached: a bad option before it is still refused, while those
        // after it are not looked at.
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
        } else if (a == "--unpaced") {
            opt.unpaced = true;
        } else if (a == "--read-back") {
            opt.readBack = true;
        } else if (a == "--keep-log") {
            opt.keepLog = true;
        } else if (a == "--offline") {
            opt.offline = true;
        } else if (a == "--ads-test-panel") {
            opt.adsTestPanel = true;
        } else if (a == "--autopilot") {
            // Takes effect at once instead of going through Options, and is refused in a build
            // without level play.
            if (!zk::RequestAutopilot()) return Usage("--autopilot needs the level play, which this build leaves out");
        } else if (a == "--scene" || a == "--data-dir" || a == "--content-dir" || a == "--frames" || a == "--script" ||
                   a == "--screenshot" || a == "--size" || a == "--replay" || a == "--render-scale" ||
                   a == "--quality") {
            auto v = value(a.c_str());
            if (!v || v->empty()) return Usage(a + " needs a value");
            // No value of these starts so (scene names, frame counts, sizes): the value was left
            // out, and the next option would be taken for it.
            if (v->rfind("--", 0) == 0) return Usage(a + " needs a value before the option " + *v);
            if (a == "--scene") opt.scene = *v;
            if (a == "--data-dir") opt.dataDir = *v;
            if (a == "--content-dir") opt.contentDir = *v;
            if (a == "--script") opt.script = *v;
            if (a == "--replay") opt.replay = *v;
            if (a == "--screenshot") opt.screenshot = *v;
            if (a == "--quality") {
                if (*v != "low" && *v != "medium" && *v != "high")
                    return Usage("--quality wants low, medium or high, not \"" + *v + "\"");
                opt.quality = *v;
            }
            if (a == "--size") {
                // "800x360" splits at index 3 into 800 and 360. "800x" leaves an empty height and
                // "800x360x2" a height of "360x2", and ParseCount refuses both.
                const size_t x = v->find('x');
                auto w = x == std::string::npos ? std::nullopt : ParseCount(v->substr(0, x));
                auto h = x == std::string::npos ? std::nullopt : ParseCount(v->substr(x + 1));
                if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192)
                    return Usage("--size wants WIDTHxHEIGHT in pixels, 64 to 8192 each, not \"" + *v + "\"");
                opt.width = *w;
                opt.height = *h;
            }
            if (a == "--render-scale") {
                char* end = nullptr;
                const float f = std::strtof(v->c_str(), &end);
                // The end pointer catches text with no number and trailing characters such as
                // "0.5x". The range test is negated as a whole so that "nan", which strtof accepts
                // and which fails every comparison, is refused too.
                if (end == v->c_str() || *end != '\0' || !(f >= 0.25f && f <= 1.0f))
                    return Usage("--render-scale wants a share of the pixels from 0.25 to 1, not \"" + *v + "\"");
                opt.renderScale = f;
            }
            if (a == "--frames") {
                auto n = ParseCount(*v);
                if (!n) return Usage("--frames wants a whole number of frames, not \"" + *v + "\"");
                opt.frames = *n;
            }
        } else {
            return Usage("unknown option \"" + a + "\"");
        }
    }
    // Checks between options wait until the whole line is read, so the order they were typed in
    // does not matter.
    if (!opt.script.empty() && !opt.headless) return Usage("--script runs headless: add --headless");
    if (!opt.screenshot.empty() && opt.headless)
        return Usage("--screenshot needs the window: a headless run draws nothing");
    if (!opt.screenshot.empty() && opt.frames == 0)
        return Usage("--screenshot needs a frame to picture: --frames 0 draws none");
    if (!opt.screenshot.empty()) {
        // Said before the window opens and the frames run, not after them.
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(opt.screenshot).parent_path();
        // A bare file name has an empty parent path and means the working directory, so it passes.
        // The error-code overload reports failure as "not a directory" instead of throwing.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            return Usage("--screenshot: the folder " + folder.string() + " does not exist");
    }
    // RequestReplay supplies the scene name itself, so a --scene given beside it would be
    // overwritten.
    if (!opt.replay.empty() && (!opt.script.empty() || !opt.scene.empty()))
        return Usage("--replay plays the level scene its run was kept in: no --script or --scene with it");
    if (!opt.script.empty() && (opt.stats || opt.unpaced))
        return Usage(std::string(opt.stats ? "--stats" : "--unpaced") +
                     " does not apply to --script: a script steps its own frames");

    // On the heap: in the browser the game goes on after main returns (the page's frames are
    // the browser's calls), so nothing it needs may live on main's stack.
    auto worldOwner = std::make_unique<zk::World>();
    zk::World& world = *worldOwner;
    zk::RegisterAllTypes(zk::TypeRegistry::Get());
    // Each of these marks follows the set-up stage it names, so a stage moved elsewhere should
    // take its mark along.
    zk::Device::MarkStartStep("types");
    if (opt.keepLog) zk::KeepLogOn(world);
    if (opt.adsTestPanel && !zk::AllowAdsTestPanel(world))
        return Usage("--ads-test-panel needs the ad layer, which this build leaves out");
    // Only the exact value "1" switches the network off; "0", "true" or an empty value leaves it
    // on. The setting is made before the ad networks are installed.
    if (const char* off = std::getenv("ZELKORA_OFFLINE"); opt.offline || (off && std::string_view(off) == "1"))
        zk::GoOffline(world);

    std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    zk::SetDataDirectory(dataDir);
    auto store = zk::PrefStore::OpenInDirectory(dataDir);
    // Both callbacks have to be attached before the store is moved into Prefs below, after which
    // the local variable must not be used.
    store->OnCommitted(zk::PersistDataDirectory);
    // The player is told once on screen when the store's writes stop reaching the disk.
    store->OnNotKept([](const std::string& what) { zk::ReportStorageNotKept(what); });
    zk::Prefs::Use(std::move(store));
    zk::Device::MarkStartStep("prefs");

    std::string contentDir = opt.contentDir.empty() ? DefaultContentDir(argv[0]) : opt.contentDir;
    zk::SetContentDir(contentDir);
    // Copies missing starter files into the data directory, so that directory has to be set first.
    zk::SeedStarterData(contentDir);
    auto filesOwner = std::make_unique<zk::SceneFiles>(contentDir);
    zk::SceneFiles& files = *filesOwner;
    std::string error;
    if (!files.RegisterAll(world, error)) {
        std::cerr << "zelkora: " << error << "\n";
        return 2;
    }
    zk::Device::MarkStartStep("scene files");
    zk::InstallRuntimeSystems(world, opt.headless);
    // Has to follow InstallRuntimeSystems, which applies the stored level and may start the
    // automatic chooser. ForceQuality then sets its own level and stops the chooser; in the
    // reverse order the stored level would win.
    if (!opt.quality.empty()) zk::ForceQuality(world, opt.quality);
    zk::InstallAdNetworks(world, dataDir);
    zk::Device::MarkStartStep("systems");

    if (!opt.script.empty()) {
        // A script may begin without a scene: one is loaded here only when --scene names it, and
        // the build's first scene is not used as a default.
        if (!opt.scene.empty() && !world.LoadSceneNow(opt.scene, zk::LoadSceneMode::Single, &error)) {
            std::cerr << "zelkora: " << error << "\n";
            return 2;
        }
        return zk::RunScript(opt.script, world, files, zk::MakeScriptHooks(), std::cout);
    }

    std::string first = opt.scene;
    if (!opt.replay.empty()) {
        // On success this fills first with the recorded scene and switches Prefs to a store in
        // memory, so the level's writes do not reach the player's store opened above. It must
        // therefore come before the scene loads. An empty answer means the replay was accepted.
        const std::string why = zk::RequestReplay(opt.replay, opt.headless, first);
        if (!why.empty()) {
            std::cerr << "zelkora: --replay refused " << why << "\n";
            return 2;
        }
    }
    // Reached with an empty name when neither --scene nor --replay chose one. The build order is
    // tested first because front() on an empty list is undefined.
    if (first.empty()) {
        if (world.buildOrder().empty()) {
            std::cerr << "zelkora: no scenes in " << contentDir << "/scenes\n";
            return 2;
        }
        first = world.buildOrder().front();
    }
    // Loads before the window opens, so a wrong scene name ends with a message and status 2
    // instead of an empty window.
    if (!world.LoadSceneNow(first, zk::LoadSceneMode::Single, &error)) {
        std::cerr << "zelkora: " << error << "\n";
        return 2;
    }
    zk::Device::MarkStartStep("scene");

    // Has to be tested before the plain headless run, whose condition a headless replay also
    // meets.
    if (opt.headless && !opt.replay.empty()) return RunReplayHeadless(world, opt);
    if (opt.headless) return RunHeadless(world, opt);
    zk::WindowOptions window;
    window.frames = opt.frames;
    window.screenshot = opt.screenshot;
    window.stats = opt.stats;
    window.unpaced = opt.unpaced;
    window.readBack = opt.readBack;
    window.renderScale = opt.renderScale;
    // Either both sizes are set by --size or both stay 0, and RunWindowed keeps its default size
    // unless both are above 0.
    window.width = opt.width;
    window.height = opt.height;
#ifdef __EMSCRIPTEN__
    // Until this has run, zk_command answers the page only with an error, so it comes before the
    // window takes over.
    zk::ExposeToPage(world, files);
    const int status = zk::RunWindowed(world, window);
    // The browser calls the frames from here on: the game stays for the page's life.
    (void)worldOwner.release();
    (void)filesOwner.release();
    return status;
#else
    // Here the run is over when the call returns, and the owners clean up in reverse order of
    // declaration: the scene files go first, then the world they were registered with.
    return zk::RunWindowed(world, window);
#endif
}
