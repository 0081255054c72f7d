// What the renderer's CPU side costs a frame, before the GPU sees anything: laying out a full
// HUD into the UI batch, simulating and building effects, and (once per scene change) baking a
// level's static meshes (and the consent form's screen over the HUD). Also the heap allocations
// a steady frame makes, which should be none.
#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/effects/effects.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/platform/consent.h"
#include "engine/platform/device.h"
#include "engine/render/effects_draw.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/ui_draw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dialog_screen.h"
#include "engine/ui/widgets.h"


namespace {

using namespace zk;

// Makes a named child of parent with a RectTransform and returns the object itself, so that the
// caller can add an Image, Text or Button to it. Both anchors are the same point of the parent, so
// the box does not stretch with it and size is its whole width and height.
GameObject* Box(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent->transform(), false);
    auto* r = g->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return g;
}

// A level HUD: objective line, timer, coins, fuel gauge, speed dial, eight touch buttons with
// labels, a slider, a minimap frame.
void BuildHud() {
    // The objects hang from this canvas, which DrawCanvases finds through the world. A World must
    // therefore exist before the HUD is built.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // The parent comes last because it varies: the canvas for free-standing lines, a button for
    // its own label.
    auto text = [&](const char* s, Vector2 anchor, Vector2 pos, Vector2 size, int fs, GameObject* parent) {
        auto* t = Box(parent, "Text", anchor, pos, size)->AddComponent<Text>();
        t->text = s;
        t->fontSize = fs;
        t->alignment = TextAnchor::MiddleCenter;
    };
    text("Reach the checkpoint before the timer runs out", {0.5f, 1}, {0, -40}, {900, 50}, 30, canvas);
    text("01:24", {1, 1}, {-110, -40}, {180, 50}, 36, canvas);
    text("Coins: 1200", {0, 1}, {130, -40}, {240, 40}, 26, canvas);
    auto* fuel = Box(canvas, "Fuel", {0, 0}, {180, 60}, {300, 28})->AddComponent<Image>();
    fuel->type = ImageType::Filled;
    fuel->fillAmount = 0.6f;
    auto* dial = Box(canvas, "Speed", {1, 0}, {-110, 110}, {150, 150})->AddComponent<Image>();
    dial->type = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillAmount = 0.4f;
    text("87 km/h", {1, 0}, {-110, 110}, {150, 40}, 24, canvas);
    const char* labels[] = {"GAS", "BRAKE", "LEFT", "RIGHT", "FLY", "BOOST", "PAUSE", "GARAGE"};
    for (int i = 0; i < 8; ++i) {
        // Centres run from -420 to 420 in steps of 120, so the row is symmetrical about the middle
        // of the bottom edge. At 110 wide, neighbours are 10 apart: GAS spans -475 to -365 and
        // BRAKE starts at -355.
        GameObject* b = Box(canvas, labels[i], {0.5f, 0}, {-420.0f + 120.0f * i, 60}, {110, 56});
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        // Parented to the button, anchored at its centre and given its size, so the label covers
        // exactly the button's box.
        text(labels[i], {0.5f, 0.5f}, {0, 0}, {110, 56}, 22, b);
    }
    Box(canvas, "Slider", {0, 0.5f}, {150, 0}, {220, 20})->AddComponent<Image>();
    Box(canvas, "Map", {1, 1}, {-120, -160}, {200, 200})->AddComponent<Image>()->color = Color(0, 0, 0, 0.4f);
}

// Loaded on the first call and shared by both HUD benchmarks, so reading the font stays out of
// their timed loops. The object is never deleted. Loading may fail, which is why the callers test
// loaded() before they measure.
const Font& BenchFont() {
    static Font* f = [] {
        auto* font = new Font;
        font->Load(kDefaultFontPath, 48.0f, nullptr);
        return font;
    }();
    return *f;
}

// Lays out the unchanged HUD anew each iteration. The world is not advanced here, so the time is
// that of Begin and DrawCanvases alone.
void BM_HudIntoUiBatch(benchmark::State& state) {
    auto device = std::make_unique<FakeDeviceInfo>();
    Device::Use(std::move(device));
    World world;
    BuildHud();
    if (!BenchFont().loaded()) state.SkipWithError("no DejaVu font (fonts-dejavu-core)");
    UiBatch batch;
    // Warm: the first frames grow the batch's buffers to the HUD's size.
    for (int i = 0; i < 3; ++i) {
        batch.Begin(1280, 720, &BenchFont());
        DrawCanvases(world, batch);
    }
    // Read after the warm-up, so the growth of the buffers is not charged to the steady frames.
    // The total is divided by the iterations: one stray allocation in 1,000 frames shows as 0.001,
    // not as 0.
    long long before = zk::bench::AllocationCount();
    for (auto _ : state) {
        batch.Begin(1280, 720, &BenchFont());
        DrawCanvases(world, batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(zk::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["ui_vertices"] = static_cast<double>(batch.vertices().size());
    state.counters["texture_runs"] = static_cast<double>(batch.runs().size());
    // The device set above is global, so it is put back for the benchmarks that run after this
    // one. A skipped run gets here too, since SkipWithError does not return from the function.
    Device::UseDesktop();
}
BENCHMARK(BM_HudIntoUiBatch);

// The same HUD with the consent form's screen up over it: the backdrop, the box, the wrapped
// message and the two buttons, laid out each frame with no allocation either.
void BM_ConsentScreenIntoUiBatch(benchmark::State& state) {
    auto device = std::make_unique<FakeDeviceInfo>();
    Device::Use(std::move(device));
    World world;
    BuildHud();
    world.GetSystem<DialogScreens>().drawn = true;
    // The callback ignores its result: what is measured is the form while it is up, not an answer
    // to it.
    world.GetSystem<consent::SimulatedConsent>().ShowForm([](std::optional<consent::FormError>) {});
    world.Frames(2);
    // Without this check a form that failed to appear would leave the plain HUD being timed under
    // this benchmark's name.
    if (world.GetSystem<DialogScreens>().showing() != DialogScreens::Kind::Consent)
        state.SkipWithError("the consent form is not on the screen");
    if (!BenchFont().loaded()) state.SkipWithError("no DejaVu font (fonts-dejavu-core)");
    UiBatch batch;
    for (int i = 0; i < 3; ++i) {
        batch.Begin(1280, 720, &BenchFont());
        DrawCanvases(world, batch);
    }
    long long before = zk::bench::AllocationCount();
    for (auto _ : state) {
        // The world's own frame is inside the loop here, unlike in BM_HudIntoUiBatch, so the time
        // and the allocations include it. The difference between the two benchmarks is not the
        // cost of drawing the form alone.
        world.Frames(1);
        batch.Begin(1280, 720, &BenchFont());
        DrawCanvases(world, batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(zk::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["ui_vertices"] = static_cast<double>(batch.vertices().size());
    Device::UseDesktop();
}
BENCHMARK(BM_ConsentScreenIntoUiBatch);

// Runs eight moving emitters, each with particles and a trail, through the whole CPU path: move,
// simulate, then build vertices and indices.
void BM_EffectsFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < 8; ++i) {
        GameObject* g = GameObject::Create("Jet");
        g->transform()->SetPosition(Vector3(static_cast<float>(i), 0, 0));
        g->AddComponent<ParticleSystem>();
        g->AddComponent<TrailRenderer>();
    }
    EffectsDraw fx;
    std::vector<FxVertex> vs;
    std::vector<std::uint32_t> is;
    // Room for 16,384 vertices and 32,768 indices. clear() keeps a vector's capacity, so these two
    // allocate during a frame only if it outgrows that room.
    vs.reserve(1 << 14);
    is.reserve(1 << 15);
    float z = 0.0f;
    auto frame = [&] {
        // Moving the jets gives the trails a path to follow: 0.3 units per 1/60 s is 18 units a
        // second.
        for (const auto& root : world.persistentScene().roots()) root->transform()->Translate(Vector3(0, 0, 0.3f));
        fx.Update(world, 1.0f / 60.0f);
        vs.clear();
        is.clear();
        fx.Build(glm::mat4(1.0f), vs, is);
        z += 0.3f;
    };
    // Two simulated seconds of run-in, so that counting starts with particles and trails already
    // built up.
    for (int i = 0; i < 120; ++i) frame();
    long long before = zk::bench::AllocationCount();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(vs.data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(zk::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["particles"] = fx.liveParticles();
    state.counters["trail_points"] = fx.trailPoints();
}
BENCHMARK(BM_EffectsFrame);

// The CPU half of baking a level's static batch (400 objects): done when the scene changes.
void BM_BakeStaticLevel(benchmark::State& state) {
    // The four shapes are built once, outside the loop, so an iteration times only placing and
    // appending them.
    const MeshShape kinds[] = {MeshShape::Building, MeshShape::Tree, MeshShape::Box, MeshShape::Road};
    std::vector<MeshData> shapes;
    for (MeshShape k : kinds) shapes.push_back(BuildShape(k));
    MeshData batch;
    for (auto _ : state) {
        batch.Clear();
        for (int i = 0; i < 400; ++i) {
            // A grid of 20 by 20, 15 units apart: object 399 stands at (285, 0, 285). The turn
            // about y differs from one object to the next, 37 degrees for object 1 and 10 for
            // object 10 (370 % 360).
            glm::mat4 m = PartMatrix(Vector3(static_cast<float>(i % 20) * 15.0f, 0, static_cast<float>(i / 20) * 15.0f),
                                     Vector3(1.0f), Vector3(0, static_cast<float>(i * 37 % 360), 0));
            AppendBaked(batch, shapes[static_cast<size_t>(i) % shapes.size()], m, Color(0.8f, 0.7f, 0.6f));
        }
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(batch.vertices.size());
}
BENCHMARK(BM_BakeStaticLevel)->Unit(benchmark::kMillisecond);

// Hiding a level's 1,000 or 10,000 moving meshes at once (a scene unload does this): each
// renderer leaves the renderer's list of shown meshes.
void BM_HideMovingMeshes(benchmark::State& state) {
    // Each iteration needs a fresh world, since hiding works only once on shown meshes. Building
    // and dropping it costs far more than a benchmark of the hiding should include, hence the
    // manual time.
    const int n = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        World world;
        GameObject* level = GameObject::Create("Level");
        for (int i = 0; i < n; ++i) {
            GameObject* g = GameObject::Create("box");
            g->transform()->SetParent(level->transform(), false);
            g->AddComponent<MeshRenderer>();
        }
        auto t0 = std::chrono::steady_clock::now();
        // One call on the parent hides all n children.
        level->SetActive(false);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += s;
        // UseManualTime takes the iteration's time from here, and the library chooses the number
        // of iterations by it.
        state.SetIterationTime(s);
    }
    // The figure to compare between the two sizes: 10 ms for 10,000 meshes is 1 us each. It stays
    // level if leaving the list costs the same however long the list is, and grows with n if each
    // removal has to search it.
    state.counters["us_per_mesh"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_HideMovingMeshes)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
