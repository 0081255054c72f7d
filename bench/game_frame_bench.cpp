// The shipped game's frames, headless, over its real content: the start scene hands over to the
// main menu, and a level is entered as level selection enters it (the "Level" setting, then the
// "Controller" scene, which brings in the "Environment" world with its traffic). The autopilot
// drives the player's car along the level's route through the same input the keyboard feeds.
//
// Steady frames should make no heap allocation: each figure counts them over 1,000 frames after
// the scene has settled (allocs_per_frame), a game controller's menu selection and the consent
// form's screen at work too. BM_LevelFramesPerSecond steps a level as fast as it
// goes (logic, physics, UI; nothing paced or drawn) and reports frames_per_second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/registration.h"
#include "bench/support/allocations.h"
#include "engine/core/gameobject.h"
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
#include "game/autopilot.h"
#include "game/flying.h"

#ifndef ZK_BENCH_CONTENT_DIR
#define ZK_BENCH_CONTENT_DIR "content"
#endif

namespace zk {
namespace {

namespace fs = std::filesystem;

constexpr int kSteadyFrames = 1000;

// A game as the executable sets it up (headless), on a fresh data folder of its own.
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

// Allocations of each of 1,000 frames after `settle` seconds, one run of them per iteration;
// with the share of those frames the player's car spent in the air.
void CountSteadyFrames(benchmark::State& state, Game& game, double settle) {
    game.world.Seconds(settle);
    GameObject* car = GameObject::Find("Car0");
    const zk::Flying* flying = car ? car->GetComponentInChildren<zk::Flying>() : nullptr;
    double perFrame = 0.0;
    double moved = 0.0;
    int inAir = 0;
    for (auto _ : state) {
        Vector3 from = game.CarAt();
        inAir = 0;
        std::uint64_t before = bench::AllocationCount();
        for (int i = 0; i < kSteadyFrames; ++i) {
            game.world.Frames(1);
            if (flying && flying->isFlying) ++inAir;
        }
        perFrame = static_cast<double>(bench::AllocationCount() - before) / kSteadyFrames;
        moved = static_cast<double>(glm::length(game.CarAt() - from));
    }
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["scenes"] = static_cast<double>(game.world.scenes().size());
    state.counters["car_moved_m"] = moved;
    state.counters["frames_flying"] = inAir;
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
    if (state.range(0) == 1 && !game.EnterLevel(0, state)) return;
    CountSteadyFrames(state, game, state.range(0) == 1 ? 3.0 : 1.0);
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
    CountSteadyFrames(state, game, 3.0);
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
    CountSteadyFrames(state, game, 0.0);
}
BENCHMARK(BM_LevelFlyingAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// Headless frames per second of a level with its traffic, unpaced: each frame is 1/60 s of
// game time, stepped as fast as the machine allows.
void BM_LevelFramesPerSecond(benchmark::State& state) {
    Game game;
    if (!game.EnterLevel(static_cast<int>(state.range(0)), state)) return;
    game.world.Seconds(3.0);
    for (auto _ : state) game.world.Frames(1);
    state.counters["frames_per_second"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LevelFramesPerSecond)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
