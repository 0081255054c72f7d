// What a frame of moving objects costs on a real OpenGL context: 100, 1,000 and 10,000 boxes
// that move every frame, ticked and drawn into a 1280x720 window, with the draw calls it took.
// BM_QualityLevels draws a street (a ground, rows of buildings, trees and roads that stand still,
// and 40 moving cars) at each quality level, and prints each level's ratio to Low measured in
// the same run (Low first), and the heap allocations per steady frame: the whole frame's, and
// those while the renderer draws (at malloc, so the GL driver's under its calls count too).
// Needs a display: run it under xvfb-run (it skips with a message without one).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/render/gl_renderer.h"
#include "bench/support/allocations.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"

namespace zk {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A box that bobs up and down, out of step with its neighbours.
class Bobber final : public Component {
public:
    Vector3 home{0.0f};
    float phase = 0.0f;
    void Update() override {
        transform()->SetPosition(home + Vector3(0.0f, 0.5f * std::sin(Time::time * 3.0f + phase), 0.0f));
    }
};

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
    GlWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(0);
    }
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The window and the renderer in it, or the benchmark skipped with the reason. The renderer
// goes before the window's context.
struct Drawing {
    std::optional<GlWindow> gl;
    GlRenderer renderer;
    bool Open(benchmark::State& state) {
        if (!DisplayAvailable()) {
            state.SkipWithError("no display: run this benchmark under xvfb-run");
            return false;
        }
        gl.emplace();
        if (!gl->context) {
            state.SkipWithError(("no OpenGL 3.3 context: " + gl->error).c_str());
            return false;
        }
        std::string error;
        if (!renderer.Init(&error)) {
            state.SkipWithError(("the renderer did not start: " + error).c_str());
            return false;
        }
        return true;
    }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_MovingBoxes(benchmark::State& state) {
    Drawing drawing;
    if (!drawing.Open(state)) return;
    GlWindow& gl = *drawing.gl;
    GlRenderer& renderer = drawing.renderer;
    World world;
    // A square field of boxes, all in view of a camera above and behind it.
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float spacing = 1.5f;
    const float half = 0.5f * spacing * static_cast<float>(side - 1);
    for (int i = 0; i < n; ++i) {
        GameObject* g = GameObject::Create("box");
        auto* b = g->AddComponent<Bobber>();
        b->home = Vector3(static_cast<float>(i % side) * spacing - half, 0.0f,
                          static_cast<float>(i / side) * spacing - half);
        b->phase = static_cast<float>(i) * 0.37f;
        auto* m = g->AddComponent<MeshRenderer>();
        m->color = Color(0.2f + 0.6f * static_cast<float>(i % 3) / 2.0f, 0.5f, 0.8f - 0.3f * static_cast<float>(i % 2));
        m->size = Vector3(0.8f);
    }
    GameObject* cam = GameObject::Create("camera");
    const float reach = std::max(half, 5.0f);
    cam->transform()->SetPosition(Vector3(0.0f, reach * 1.1f, -reach * 1.9f));
    cam->transform()->SetForward(-cam->transform()->position());
    cam->AddComponent<Camera>()->farClip = reach * 6.0f;

    // The frame in three parts: the world's tick (the boxes move), the renderer's work on the
    // CPU (matrices, culling, uploads, draw calls), and the GPU finishing the picture.
    double tickMs = 0, renderMs = 0, finishMs = 0;
    auto frame = [&] {
        auto t0 = std::chrono::steady_clock::now();
        world.Step(1.0 / 60.0);
        auto t1 = std::chrono::steady_clock::now();
        renderer.Render(world, kWidth, kHeight);
        auto t2 = std::chrono::steady_clock::now();
        SDL_GL_SwapWindow(gl.window);
        glFinish();
        auto t3 = std::chrono::steady_clock::now();
        tickMs += Ms(t1 - t0);
        renderMs += Ms(t2 - t1);
        finishMs += Ms(t3 - t2);
        return Ms(t3 - t0);
    };
    for (int i = 0; i < 5; ++i) frame();
    tickMs = renderMs = finishMs = 0;
    for (auto _ : state) state.SetIterationTime(frame() / 1000.0);
    const double frames = static_cast<double>(state.iterations());
    state.counters["tick_ms"] = tickMs / frames;
    state.counters["render_cpu_ms"] = renderMs / frames;
    state.counters["gpu_finish_ms"] = finishMs / frames;
    const GlRenderer::Counters& c = renderer.counters();
    state.counters["draw_calls"] = c.drawCalls;
    state.counters["moving_drawn"] = c.dynamicMeshes;
    state.counters["baked"] = c.bakedMeshes;
}
BENCHMARK(BM_MovingBoxes)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

double g_lowFrameMs = 0.0;  // Low's mean frame in this run, the reference of the others

void BM_QualityLevels(benchmark::State& state) {
    Drawing drawing;
    if (!drawing.Open(state)) return;
    GlWindow& gl = *drawing.gl;
    GlRenderer& renderer = drawing.renderer;
    World world;
    const auto quality = static_cast<RenderQuality>(state.range(0));
    auto* look = GameObject::Create("look")->AddComponent<RenderSettings>();
    look->fogStart = 90.0f;
    look->fogEnd = 520.0f;
    auto add = [](MeshShape shape, Vector3 at, Vector3 size, Color c, Surface surface, bool still) {
        GameObject* g = GameObject::Create("part");
        g->transform()->SetPosition(at);
        auto* m = g->AddComponent<MeshRenderer>();
        m->shape = shape;
        m->size = size;
        m->color = c;
        m->surface = surface;
        m->isStatic = still;
        return g;
    };
    add(MeshShape::Plane, Vector3(0.0f), Vector3(2000.0f, 1.0f, 2000.0f), Color(0.36f, 0.56f, 0.3f), Surface::Grass, true);
    for (int z = -10; z < 40; ++z) add(MeshShape::Road, Vector3(0, 0, z * 10.0f), Vector3(1.0f), Color::White(), Surface::Plain, true);
    for (int z = 0; z < 16; ++z)
        for (float x : {-14.0f, 14.0f}) {
            add(MeshShape::Building, Vector3(x, 0, z * 24.0f), Vector3(1.0f), Color(0.8f, 0.75f, 0.7f), Surface::Plain, true);
            add(MeshShape::Tree, Vector3(x * 0.55f, 0, z * 24.0f + 12.0f), Vector3(1.0f), Color::White(), Surface::Plain, true);
        }
    std::vector<GameObject*> cars;
    for (int i = 0; i < 40; ++i)
        cars.push_back(add(MeshShape::Car, Vector3(i % 2 ? 2.0f : -2.0f, 0, i * 9.0f), Vector3(1.0f), Color(0.8f, 0.1f, 0.1f),
                           Surface::Plain, false));
    GameObject* cam = GameObject::Create("camera");
    cam->AddComponent<Camera>();
    SetRenderQuality(quality);

    int step = 0;
    std::uint64_t renderAllocs = 0;
    auto frame = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        // The camera drives up the street behind the cars, which drive too.
        ++step;
        const float z = -20.0f + 0.25f * static_cast<float>(step % 600);
        cam->transform()->SetPosition(Vector3(0.0f, 3.5f, z));
        cam->transform()->SetForward(Vector3(0.0f, -0.12f, 1.0f));
        for (size_t i = 0; i < cars.size(); ++i)
            cars[i]->transform()->SetPosition(Vector3(i % 2 ? 2.0f : -2.0f, 0, static_cast<float>(i) * 9.0f + 0.3f * static_cast<float>(step % 600)));
        world.Step(1.0 / 60.0);
        const std::uint64_t beforeRender = bench::AllocationCount();
        renderer.Render(world, kWidth, kHeight);
        renderAllocs += bench::AllocationCount() - beforeRender;
        SDL_GL_SwapWindow(gl.window);
        glFinish();
        return Ms(std::chrono::steady_clock::now() - t0);
    };
    for (int i = 0; i < 60; ++i) frame();
    renderAllocs = 0;
    std::uint64_t allocs = 0, frames = 0;
    double totalMs = 0.0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        const double ms = frame();
        allocs += bench::AllocationCount() - before;
        ++frames;
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    SetRenderQuality(RenderQuality::Low);
    const double meanMs = totalMs / static_cast<double>(std::max<std::uint64_t>(frames, 1));
    if (quality == RenderQuality::Low) g_lowFrameMs = meanMs;
    // The world's, the renderer's and the driver's allocations alike (the count is at malloc).
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max<std::uint64_t>(frames, 1));
    // Those made while the renderer draws (its own and the driver's under its GL calls).
    state.counters["render_allocs_per_frame"] =
        static_cast<double>(renderAllocs) / static_cast<double>(std::max<std::uint64_t>(frames, 1));
    if (g_lowFrameMs > 0.0) state.counters["ratio_to_low"] = meanMs / g_lowFrameMs;
    const GlRenderer::Counters& c = renderer.counters();
    state.counters["draw_calls"] = c.drawCalls;
    state.counters["shadow_calls"] = c.shadowCalls;
    state.counters["samples"] = c.antialiasSamples;
}
BENCHMARK(BM_QualityLevels)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
