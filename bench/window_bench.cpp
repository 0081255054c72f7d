// What a frame of moving objects costs on a real OpenGL context: 100, 1,000 and 10,000 boxes
// that move every frame, ticked and drawn into a 1280x720 window, with the draw calls it took.
// Needs a display: run it under xvfb-run (it skips with a message without one).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_renderer.h"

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

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_MovingBoxes(benchmark::State& state) {
    if (!DisplayAvailable()) {
        state.SkipWithError("no display: run this benchmark under xvfb-run");
        return;
    }
    GlWindow gl;
    if (!gl.context) {
        state.SkipWithError(("no OpenGL 3.3 context: " + gl.error).c_str());
        return;
    }
    World world;
    GlRenderer renderer;
    std::string error;
    if (!renderer.Init(&error)) {
        state.SkipWithError(("the renderer did not start: " + error).c_str());
        return;
    }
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

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
