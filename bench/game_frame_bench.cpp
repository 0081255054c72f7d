// The shipped game's frames, headless, over its real content: the start scene hands over to the
// main menu, and a level is entered as level selection enters it (the "Level" setting, then the
// "Controller" scene, which brings in the "Environment" world with its traffic). The autopilot
// drives the player's car along the level's route through the same input the keyboard feeds.
//
// Steady frames should make no heap allocation: each figure counts them over 1,000 frames after
// the scene has settled (allocs_per_frame), a game controller's menu selection and the consent
// form's screen at work too.
// BM_LevelFramesPerSecond steps a level as fast as it goes (logic, physics, UI; nothing paced
// or drawn) and reports frames_per_second.
//
// A level's figures count frames of active play only: game time running at its normal pace and
// the level not yet over (no complete or failed panel, no pause). When the autopilot ends the
// level, the level is entered again (outside the count) and play goes on; "frames_counted"
// says how many frames the figure stands on.
//
// BM_PeerProfileMode runs the peer racing game, SuperTuxKart, in its own profile mode
// (`supertuxkart --no-graphics --profile-laps=3 --numkarts=4`, headless like ours) when it is
// installed, on the CPUs this program is pinned to (`taskset -c 1 bench_game_frame_bench`), and
// reads its average frames per second; the level figures then print their ratio to it
// ("ratio_to_peer"). Without it, the benchmark says so and the ratios are left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/admob_ads_manager.h"
#include "app/registration.h"
#include "bench/support/allocations.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/consent.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/dialog_screen.h"
#include "engine/ui/event_system.h"
#include "flight/flyer_controller.h"
#include "flight/manager.h"
#include "flight/third_person_character.h"
#include "game/autopilot.h"
#include "game/flying.h"
#include "game/ui_manager.h"

#ifndef ZK_BENCH_CONTENT_DIR
#define ZK_BENCH_CONTENT_DIR "content"
#endif

namespace zk {
namespace {

namespace fs = std::filesystem;

constexpr int kSteadyFrames = 1000;

// A game as the executable sets it up (headless, offline), on a fresh data folder of its own.
struct Game {
    fs::path data = fs::temp_directory_path() / ("zk_game_frame_bench_" + std::to_string(::getpid()));
    World world;
    SceneFiles files{ZK_BENCH_CONTENT_DIR};
    std::string error;

    Game() {
        std::error_code ec;
        fs::remove_all(data, ec);
        fs::create_directories(data);
        static bool registered = false;
        if (!registered) RegisterAllTypes(TypeRegistry::Get());
        registered = true;
        // Nothing leaves the machine: the game runs as the tests run it (--offline).
        GoOffline(world);
        Autopilot::requested = true;
        SetDataDirectory(data.string());
        Prefs::Use(PrefStore::OpenInDirectory(data.string()));
        SetContentDir(ZK_BENCH_CONTENT_DIR);
        SeedStarterData(ZK_BENCH_CONTENT_DIR);
        if (!files.RegisterAll(world, error)) return;
        InstallRuntimeSystems(world, true);
        InstallAdNetworks(world, data.string());
        // The start scene puts the ad object up for good and goes on to the main menu.
        if (!world.LoadSceneNow("Start", LoadSceneMode::Single, &error)) return;
        world.Seconds(2.5);
    }
    ~Game() {
        Prefs::Use(nullptr);
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    bool InScene(const char* name, benchmark::State& state) {
        Scene* s = world.activeScene();
        if (error.empty() && s && s->name() == name) return true;
        std::string why = error.empty() ? std::string("not in ") + name + " but in " + (s ? s->name() : "none") : error;
        state.SkipWithError(why.c_str());
        return false;
    }
    // Level `n` as its button starts it, with the autopilot at the wheel (kept on the level
    // when it is complete).
    bool EnterLevel(int n, benchmark::State& state) {
        Prefs::SetInt("Level", n);
        if (!world.LoadSceneNow("Controller", LoadSceneMode::Single, &error)) return InScene("Controller", state);
        world.Frames(2);
        if (GameObject* pilot = GameObject::Find("Autopilot"))
            if (auto* a = pilot->GetComponent<Autopilot>()) a->playOn = false;
        return InScene("Controller", state);
    }
    // Where the player's car is (the origin when there is none).
    Vector3 CarAt() const {
        GameObject* car = GameObject::Find("Car0");
        return car ? car->transform()->position() : Vector3(0.0f);
    }
    bool Flying() const {
        GameObject* car = GameObject::Find("Car0");
        auto* f = car ? car->GetComponentInChildren<zk::Flying>() : nullptr;
        return f && f->isFlying;
    }
};

// Play is on: game time at its normal pace, a level's screens up and the level not over.
bool ActivePlay() {
    return Time::timeScale == 1.0f && UI_manager::instance && !UI_manager::instance->levelEnded;
}

// The peer's frames per second in its profile mode, run once per program (0: not installed or
// it said nothing we could read).
double PeerFramesPerSecond(std::string& note) {
    static double fps = -1.0;
    static std::string said;
    if (fps >= 0.0) {
        note = said;
        return fps;
    }
    fps = 0.0;
    const char* peer = "/usr/games/supertuxkart";
    if (std::getenv("ZK_BENCH_NO_PEER") || !fs::exists(peer)) {
        said = "SuperTuxKart is not installed (apt-get install supertuxkart): no peer figure";
        note = said;
        return fps;
    }
    fs::path home = fs::temp_directory_path() / ("zk_bench_peer_" + std::to_string(::getpid()));
    fs::create_directories(home);
    std::string cmd = "HOME='" + home.string() + "' " + peer +
                      " --no-graphics --profile-laps=3 --numkarts=4 2>&1";
    if (FILE* out = ::popen(cmd.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, out))
            if (const char* at = std::strstr(line, "Average FPS:")) fps = std::atof(at + 12);
        ::pclose(out);
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    said = fps > 0.0 ? "peer: SuperTuxKart --no-graphics --profile-laps=3 --numkarts=4 on the same CPUs"
                     : "SuperTuxKart ran but printed no average frame rate: no peer figure";
    note = said;
    return fps;
}

// A level entered again once the autopilot has ended it is given this long before frames
// count again (its first steps settle the cars and sort the standing colliders).
constexpr double kReentrySettle = 3.0;

// Frames of active play on the level, `wanted` of them: `frame` runs one frame and keeps what it
// measured only when `keep` is called after it, which happens when play was on before the frame
// and still is after it (the frame that ends the level, saving the result, does not count).
// When the level ends it is entered again and settled, outside the count. False (with the
// benchmark skipped) when play never comes.
template <class Frame>
bool PlayFrames(benchmark::State& state, Game& game, int level, int wanted, Frame&& frame) {
    int counted = 0;
    int idle = 0;
    while (counted < wanted) {
        if (ActivePlay()) {
            if (frame([] { return ActivePlay(); })) {
                ++counted;
                idle = 0;
                continue;
            }
        } else {
            game.world.Frames(1);
        }
        if (++idle > 60 * 60) {
            state.SkipWithError("a minute of game time went by without active play");
            return false;
        }
        if (UI_manager::instance && UI_manager::instance->levelEnded) {
            if (!game.EnterLevel(level, state)) return false;
            game.world.Seconds(kReentrySettle);
        }
    }
    return true;
}

// Allocations of each of 1,000 frames after `settle` seconds, one run of them per iteration;
// with the share of those frames the player's car spent in the air and how far it went. On a
// level (`level` >= 0) only frames of active play count.
void CountSteadyFrames(benchmark::State& state, Game& game, double settle, int level = -1) {
    game.world.Seconds(settle);
    auto carFlying = [] {
        GameObject* car = GameObject::Find("Car0");
        return car ? car->GetComponentInChildren<zk::Flying>() : nullptr;
    };
    double perFrame = 0.0;
    double moved = 0.0;
    int inAir = 0;
    int counted = 0;
    // ZK_BENCH_WATCH_ALLOCATIONS=1: counted frames stop a debugger at each allocation.
    const bool watch = std::getenv("ZK_BENCH_WATCH_ALLOCATIONS") != nullptr;
    for (auto _ : state) {
        Vector3 from = game.CarAt();
        inAir = 0;
        counted = 0;
        std::uint64_t allocations = 0;
        auto one = [&] {
            std::uint64_t before = bench::AllocationCount();
            bench::WatchAllocations(watch);
            game.world.Frames(1);
            bench::WatchAllocations(false);
            allocations += bench::AllocationCount() - before;
            const zk::Flying* flying = carFlying();
            if (flying && flying->isFlying) ++inAir;
            ++counted;
        };
        if (level < 0) {
            for (int i = 0; i < kSteadyFrames; ++i) one();
        } else {
            double distance = 0.0;
            auto played = [&](auto stillOn) {
                Vector3 at = game.CarAt();
                std::uint64_t before = bench::AllocationCount();
                bench::WatchAllocations(watch);
                game.world.Frames(1);
                bench::WatchAllocations(false);
                std::uint64_t made = bench::AllocationCount() - before;
                if (!stillOn()) return false;
                allocations += made;
                const zk::Flying* flying = carFlying();
                if (flying && flying->isFlying) ++inAir;
                ++counted;
                distance += static_cast<double>(glm::length(game.CarAt() - at));
                return true;
            };
            if (!PlayFrames(state, game, level, kSteadyFrames, played)) return;
            moved = distance;
        }
        perFrame = static_cast<double>(allocations) / std::max(counted, 1);
        if (level < 0) moved = static_cast<double>(glm::length(game.CarAt() - from));
    }
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["scenes"] = static_cast<double>(game.world.scenes().size());
    state.counters["car_moved_m"] = moved;
    state.counters["frames_flying"] = inAir;
    state.counters["frames_counted"] = counted;
    state.counters["counted_at_malloc"] = bench::CountsMalloc() ? 1.0 : 0.0;
}

void BM_MainMenuAllocations(benchmark::State& state) {
    Game game;
    if (!game.InScene("MainMenu", state)) return;
    CountSteadyFrames(state, game, static_cast<double>(state.range(0)));
}
// Counted from 1 s after the menu came up (the ad networks still starting), and from 30 s.
BENCHMARK(BM_MainMenuAllocations)->Arg(1)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with a game controller in use: plugged in and pushed once on the main menu, so its
// selection is shown there (arg 0), and kept looking for menus on level 0 while the autopilot
// drives (arg 1).
void BM_PadInUseAllocations(benchmark::State& state) {
    Game game;
    if (!game.InScene("MainMenu", state)) return;
    Input::PlugPad(0);
    Input::SetPadButton(0, PadButton::DPadDown, true);
    game.world.Frames(1);
    Input::SetPadButton(0, PadButton::DPadDown, false);
    game.world.Frames(1);
    const Navigator& nav = game.world.GetSystem<UiSystem>().navigation();
    if (!nav.shown()) {
        state.SkipWithError("the pad shows no selection on the main menu");
        return;
    }
    bool onLevel = state.range(0) == 1;
    if (onLevel && !game.EnterLevel(0, state)) return;
    CountSteadyFrames(state, game, onLevel ? 3.0 : 1.0, onLevel ? 0 : -1);
    state.counters["selection_shown"] = nav.shown() ? 1.0 : 0.0;
}
BENCHMARK(BM_PadInUseAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The consent form of a first launch up on the game's own screen (as the window and the page
// draw it), over the main menu (arg 0) and over level 0 with the autopilot driving behind it
// (arg 1): it comes up four seconds after the start scene, and stays unanswered.
void BM_ConsentScreenAllocations(benchmark::State& state) {
    Game game;
    if (!game.InScene("MainMenu", state)) return;
    game.world.GetSystem<DialogScreens>().drawn = true;
    // The form takes every tap, as it does a player's: the autopilot drives behind it on a
    // level whose hints are done (a hint would wait for its tap).
    if (state.range(0) == 1) Prefs::SetInt("Tutorial_1", 1);
    if (state.range(0) == 1 && !game.EnterLevel(0, state)) return;
    game.world.Seconds(2.5);
    const DialogScreens& screens = game.world.GetSystem<DialogScreens>();
    if (screens.showing() != DialogScreens::Kind::Consent) {
        state.SkipWithError("the consent form is not on the screen");
        return;
    }
    CountSteadyFrames(state, game, 1.0);
    state.counters["form_up"] = screens.showing() == DialogScreens::Kind::Consent ? 1.0 : 0.0;
    state.counters["screens_built"] = screens.builtCount();
}
BENCHMARK(BM_ConsentScreenAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 0 is driven on the ground (its fly toggle is hidden).
void BM_LevelDrivingAllocations(benchmark::State& state) {
    Game game;
    if (!game.EnterLevel(0, state)) return;
    CountSteadyFrames(state, game, 3.0, 0);
}
BENCHMARK(BM_LevelDrivingAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 1's gates hang in the air: the autopilot takes off and flies them.
void BM_LevelFlyingAllocations(benchmark::State& state) {
    Game game;
    if (!game.EnterLevel(1, state)) return;
    game.world.Seconds(3.0);
    if (!game.Flying()) {
        state.SkipWithError("the car is not flying on level 1");
        return;
    }
    CountSteadyFrames(state, game, 0.0, 1);
}
BENCHMARK(BM_LevelFlyingAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeerProfileMode(benchmark::State& state) {
    std::string note;
    double fps = 0.0;
    for (auto _ : state) fps = PeerFramesPerSecond(note);
    state.SetLabel(note);
    if (fps > 0.0) state.counters["peer_frames_per_second"] = fps;
}
BENCHMARK(BM_PeerProfileMode)->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 0 driven with a banner up (the top banner, or its in-house stand-in offline).
void BM_LevelBannerUpAllocations(benchmark::State& state) {
    Game game;
    if (!game.InScene("MainMenu", state)) return;
    if (Adds* adds = Adds::Instance) adds->Banner = Adds::BannerType::TopBanner;
    if (!game.EnterLevel(0, state)) return;
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowBanner();
    game.world.Seconds(1.0);
    AdmobAdsManager* admob = AdmobAdsManager::Instance;
    if (!admob || !admob->BannerShowing) {
        state.SkipWithError("no banner is up on level 0");
        return;
    }
    CountSteadyFrames(state, game, 2.0, 0);
    state.counters["banner_up"] = AdmobAdsManager::Instance && AdmobAdsManager::Instance->BannerShowing ? 1.0 : 0.0;
}
BENCHMARK(BM_LevelBannerUpAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// The flight playground with the drone taken and flown up: the walker brought beside it, F to
// take it, W held.
void BM_FlightPlaygroundAllocations(benchmark::State& state) {
    Game game;
    if (!game.world.LoadSceneNow("FlightPlayground", LoadSceneMode::Single, &game.error)) {
        game.InScene("FlightPlayground", state);
        return;
    }
    game.world.Frames(5);
    Input::TapKey(KeyCode::Mouse0);
    game.world.Frames(2);
    GameObject* walker = GameObject::Find("ThirdPersonCharacter");
    auto* character = walker ? walker->GetComponent<ThirdPersonCharacter>() : nullptr;
    if (!character) {
        state.SkipWithError("no walker in the playground");
        return;
    }
    character->targetCharacterPosition = Vector3(45, 0, 405);
    walker->transform()->SetPosition(Vector3(45, 0, 405));
    game.world.Frames(3);
    Input::SetKeyState(KeyCode::F, true);
    game.world.Frames(1);
    Input::SetKeyState(KeyCode::F, false);
    game.world.Frames(1);
    game.world.Seconds(3.0);
    Input::SetKeyState(KeyCode::W, true);
    Manager* manager = nullptr;
    if (GameObject* scripts = GameObject::Find("Scripts")) manager = scripts->GetComponent<Manager>();
    FlyerController* flyer = manager ? manager->PossessedController() : nullptr;
    if (!flyer || !flyer->activated) {
        Input::SetKeyState(KeyCode::W, false);
        state.SkipWithError("no flyer taken in the playground");
        return;
    }
    CountSteadyFrames(state, game, 2.0);
    Input::SetKeyState(KeyCode::W, false);
    state.counters["flyer_in_use"] = flyer->activated ? 1.0 : 0.0;
}
BENCHMARK(BM_FlightPlaygroundAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// Headless frames per second of a level with its traffic, unpaced: each frame is 1/60 s of
// game time, stepped as fast as the machine allows; only frames of active play are timed.
void BM_LevelFramesPerSecond(benchmark::State& state) {
    Game game;
    int level = static_cast<int>(state.range(0));
    if (!game.EnterLevel(level, state)) return;
    game.world.Seconds(3.0);
    double seconds = 0.0;
    int64_t counted = 0;
    for (auto _ : state) {
        bool ok = PlayFrames(state, game, level, 1, [&](auto stillOn) {
            auto t0 = std::chrono::steady_clock::now();
            game.world.Frames(1);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!stillOn()) return false;
            state.SetIterationTime(s);
            seconds += s;
            return true;
        });
        if (!ok) return;
        ++counted;
    }
    double fps = seconds > 0.0 ? static_cast<double>(counted) / seconds : 0.0;
    state.counters["frames_per_second"] = fps;
    state.counters["frames_counted"] = static_cast<double>(counted);
    std::string note;
    double peer = PeerFramesPerSecond(note);
    if (peer > 0.0) state.counters["ratio_to_peer"] = fps / peer;
    state.SetLabel(note);
}
BENCHMARK(BM_LevelFramesPerSecond)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
