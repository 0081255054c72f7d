#include "engine/desktop/desktop.h"

#include <SDL.h>
#include "engine/render/gl.h"
#include <stb_image_write.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/desktop/frame_stats.h"
#include "engine/desktop/render_scale.h"
#include "engine/desktop/sdl_dialogs.h"
#include "engine/desktop/sdl_input.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/gl_renderer.h"

namespace zk {

namespace {

using Steady = std::chrono::steady_clock;
// As near to the start of the process as a library can see: the time to the first frame is
// counted from here.
const Steady::time_point kProcessStart = Steady::now();

double MsSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

#ifndef __EMSCRIPTEN__
bool NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
#endif

// Owns what SDL hands out, so every early return closes it.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;
    bool padsUp = false;
    ~SdlSession() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (padsUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "zelkora: %s\n", why.c_str());
    return 1;
}

float DisplayDpi(SDL_Window* w) {
    float ddpi = 0.0f;
    int index = SDL_GetWindowDisplayIndex(w);
    if (index >= 0 && SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) return ddpi;
    return 96.0f;
}

void ReportScreen(SDL_Window* w, ScreenMapping& screen, RenderScale& scale) {
    SDL_GetWindowSize(w, &screen.windowW, &screen.windowH);
    SDL_GL_GetDrawableSize(w, &screen.drawableW, &screen.drawableH);
    float dpi = DisplayDpi(w);
#ifdef __EMSCRIPTEN__
    // The page draws at its render scale: the canvas's drawing buffer gets that size and the
    // browser stretches it over the window.
    scale.SetScreen(screen.windowW, screen.windowH, static_cast<float>(emscripten_get_device_pixel_ratio()));
    const RenderSize size = scale.size();
    if (size.width != screen.drawableW || size.height != screen.drawableH) {
        dpi *= static_cast<float>(size.width) / static_cast<float>(std::max(screen.drawableW, 1));
        emscripten_set_canvas_element_size("#canvas", size.width, size.height);
        screen.drawableW = size.width;
        screen.drawableH = size.height;
    }
#else
    (void)scale;
#endif
    // The window's points are the page's CSS pixels in the browser, the screen's on a desktop;
    // in the page the drawing buffer's pixels per point follow the render scale.
    const float ratio = screen.windowW > 0 ? static_cast<float>(screen.drawableW) / static_cast<float>(screen.windowW) : 1.0f;
    Device::SetScreen(screen.drawableW, screen.drawableH, dpi, ratio);
}

#ifdef __EMSCRIPTEN__
// One frame in this many is timed to the end of its drawing (a one-pixel read-back) for the
// render scale; the cap is asked again once in kCapEvery frames.
constexpr int kScaleProbeEvery = 5;
constexpr int kCapEvery = 60;
#endif

// Mesa's software renderer starts a thread per core of the machine, not of the process: pinned
// to two cores, fifteen threads take turns and the frame time doubles. Two per usable core keeps
// them busy without that. A value the player set stays.
void UseCoresForSoftwareGl() {
#ifndef __EMSCRIPTEN__
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    int cores = CPU_COUNT(&set);
    if (cores <= 0) return;
    setenv("LP_NUM_THREADS", std::to_string(std::min(2 * cores, 16)).c_str(), 0);
#endif
}

#ifdef __EMSCRIPTEN__
// The page hides its loading bar at the first frame and counts the frames for its tests.
EM_JS(void, PageFrameDrawn, (int frame), {
    if (Module['zkFrameDrawn']) Module['zkFrameDrawn'](frame);
});
#endif

void ApplyCursor(bool& relative, bool& shown) {
    bool wantRelative = Cursor::lockState() == CursorLockMode::Locked;
    if (wantRelative != relative) {
        SDL_SetRelativeMouseMode(wantRelative ? SDL_TRUE : SDL_FALSE);
        relative = wantRelative;
    }
    bool wantShown = Cursor::visible() && !wantRelative;
    if (wantShown != shown) {
        SDL_ShowCursor(wantShown ? SDL_ENABLE : SDL_DISABLE);
        shown = wantShown;
    }
}

}  // namespace

bool DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    // In a browser the page is the display; under node (the headless build) there is none.
    return EM_ASM_INT({ return typeof document !== 'undefined' && !!Module['canvas']; }) != 0;
#else
    return NonEmptyEnv("DISPLAY") || NonEmptyEnv("WAYLAND_DISPLAY");
#endif
}

std::string NoDisplayMessage(std::string_view program) {
    std::string p(program.empty() ? "zelkora" : program);
    return p + " needs a display to open its window, and none was found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
               "  On a machine without a screen, run it on a virtual display:\n"
               "    xvfb-run -s \"-screen 0 1280x720x24\" " + p + " [options]\n"
               "  or run it without a window:\n"
               "    " + p + " --headless [options]\n";
}

int PacedFrameRate(int targetFrameRate, int displayHz) {
    if (targetFrameRate > 0) return targetFrameRate;
    // A refresh rate outside what displays have is a driver's guess, not the display.
    if (displayHz >= 24 && displayHz <= 500) return displayHz;
    return 60;
}

struct DesktopRun::State {
    World* world = nullptr;
    DesktopOptions opt;
    SdlSession sdl;
    SdlGamepads pads;  // after sdl: closed before the subsystem goes
    std::unique_ptr<GlRenderer> renderer;
    ScreenMapping screen;
    FrameStats work, interval;
    FramePacer pacer;
    RenderScale renderScale;
    int displayHz = 0;
    bool vsync = false;
    double firstFrameMs = -1.0;
    bool relative = false, cursorShown = true;
    int frame = 0;
    bool over = false;
    std::vector<std::uint8_t> pixels;
    Steady::time_point lastStart;
};

DesktopRun::DesktopRun(std::unique_ptr<State> state) : s_(std::move(state)) {}
DesktopRun::~DesktopRun() {
    if (s_) s_->renderer.reset();  // while the GL context is still there
    if (s_ && s_->world && World::Exists() && &World::Current() == s_->world) RemoveSdlDialogs(*s_->world);
}
int DesktopRun::framesDrawn() const { return s_->frame; }
const FrameStats& DesktopRun::frameIntervals() const { return s_->interval; }
const GlRenderer& DesktopRun::renderer() const { return *s_->renderer; }

// Draws the world once into the back buffer, never shown (the next frame clears and draws over
// it), and waits for the drawing, so that whatever the first draws of a scene build is built.
static void WarmUp(GlRenderer& renderer, World& world, int width, int height) {
    renderer.Render(world, width, height);
    glFinish();
}

std::unique_ptr<DesktopRun> DesktopRun::Open(World& world, const DesktopOptions& opt, int* status) {
    *status = 1;
    if (!DisplayAvailable()) {
        Fail(NoDisplayMessage("zelkora"));
        return nullptr;
    }
    // Touches come as finger events and the mouse as mouse events, never one as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto st = std::make_unique<State>();
    st->world = &world;
    st->opt = opt;
    SdlSession& sdl = st->sdl;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Fail(std::string("cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    sdl.videoUp = true;
    Device::MarkStartStep("video");
    // Game controllers (in the browser, its Gamepad API): those plugged in already arrive as
    // plug-in events with the first frame's. A game without them still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        sdl.padsUp = true;
    else
        Debug::LogWarning(std::string("Game controllers will not work: ") + SDL_GetError());

    UseCoresForSoftwareGl();
#ifdef __EMSCRIPTEN__
    // WebGL2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const int w = opt.width > 0 ? opt.width : 1280;
    const int h = opt.height > 0 ? opt.height : 720;
    sdl.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) {
        Fail(std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    Device::MarkStartStep("window");
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context) {
        Fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdl.window, sdl.context);
    Device::MarkStartStep("context");
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        Fail("OpenGL 3.3 is needed; the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
#endif
    st->vsync = !opt.unpaced && SDL_GL_SetSwapInterval(1) == 0;
    if (opt.unpaced) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(sdl.window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) st->displayHz = mode.refresh_rate;
    Device::MarkStartStep("swap");

    st->renderer = std::make_unique<GlRenderer>();
    std::string error;
    if (!st->renderer->Init(&error)) {
        Fail("cannot start the renderer: " + error);
        return nullptr;
    }
    if (!error.empty()) Debug::LogWarning("UI text will not show: " + error);
    Device::MarkStartStep("renderer");

    if (opt.fixedRenderScale > 0.0f)
        st->renderScale.Fix(opt.fixedRenderScale);
    else if (opt.renderScaleCap)
        st->renderScale.SetCap(opt.renderScaleCap());
    ReportScreen(sdl.window, st->screen, st->renderScale);
    InstallSdlDialogs(world, sdl.window);
    world.SetClock(std::make_unique<SteadyClock>());
    const size_t expected = opt.frames > 0 ? static_cast<size_t>(opt.frames) + 1 : 1 << 16;
    st->work = FrameStats(expected);
    st->interval = FrameStats(expected);
    // No frames asked for: the window and the renderer have started, which is all there is.
    st->over = opt.frames == 0;
    // The scene's first draws make what they need (the 3D programs, the baked scenery, the
    // driver's own variants): made here, as part of the start, instead of in the first frames.
    // In the page the first frame follows at once (RunDesktop) and is the warm-up itself: shown
    // sooner, and drawn once rather than twice.
#ifndef __EMSCRIPTEN__
    if (!st->over) WarmUp(*st->renderer, world, st->screen.drawableW, st->screen.drawableH);
#endif
    st->lastStart = Steady::now();
    *status = 0;
    return std::unique_ptr<DesktopRun>(new DesktopRun(std::move(st)));
}

#ifdef __EMSCRIPTEN__
// The page's render scale follows the frames timed to the end of their drawing: each with a
// read-back, or one in kScaleProbeEvery.
static void AdaptRenderScale(DesktopRun::State& s, Steady::time_point start) {
    if (s.frame % kCapEvery == 0 && s.opt.renderScaleCap && s.opt.fixedRenderScale <= 0.0f) {
        const float before = s.renderScale.scale();
        s.renderScale.SetCap(s.opt.renderScaleCap());
        if (s.renderScale.scale() != before) ReportScreen(s.sdl.window, s.screen, s.renderScale);
    }
    if (!s.opt.readBack && s.frame % kScaleProbeEvery != 0) return;
    if (!s.opt.readBack) s.renderer->ReadOnePixel();
    s.renderScale.SetBudgetMs(1000.0f / static_cast<float>(PacedFrameRate(Time::targetFrameRate, s.displayHz)));
    if (s.renderScale.AddFrame(static_cast<float>(MsSince(start)))) ReportScreen(s.sdl.window, s.screen, s.renderScale);
}
#endif

bool DesktopRun::Frame() {
    State& s = *s_;
    if (s.over) return false;
    World& world = *s.world;
    const Steady::time_point start = Steady::now();
    if (s.frame > 0) s.interval.Add(std::chrono::duration<double, std::milli>(start - s.lastStart).count());
    s.lastStart = start;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        EventOutcome out = FeedEvent(e, world, s.screen, &s.pads);
        if (out.toggleFullscreen) {
            bool full = (SDL_GetWindowFlags(s.sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(s.sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        if (out.resized) ReportScreen(s.sdl.window, s.screen, s.renderScale);
    }
    if (world.quitRequested()) {
        s.over = true;
        return false;
    }
    ApplyCursor(s.relative, s.cursorShown);

    const Scene* before = world.activeScene();
    world.Tick();
    // A scene loaded in this frame is drawn once unseen first, as part of its load.
    if (world.activeScene() != before) WarmUp(*s.renderer, world, s.screen.drawableW, s.screen.drawableH);
    s.renderer->Render(world, s.screen.drawableW, s.screen.drawableH);
    ++s.frame;
    const bool last = (s.opt.frames > 0 && s.frame >= s.opt.frames) || world.quitRequested();
    if (last && !s.opt.screenshotPath.empty())
        s.renderer->ReadPixels(s.screen.drawableW, s.screen.drawableH, s.pixels);
    if (s.opt.readBack) s.renderer->ReadOnePixel();
#ifdef __EMSCRIPTEN__
    AdaptRenderScale(s, start);
#endif
    SDL_GL_SwapWindow(s.sdl.window);
    if (s.firstFrameMs < 0.0) s.firstFrameMs = MsSince(kProcessStart);
    s.work.Add(MsSince(start));
#ifdef __EMSCRIPTEN__
    PageFrameDrawn(s.frame);
#endif
    s.over = last;
    return !last;
}

void DesktopRun::Pace() {
    if (s_->opt.unpaced) return;
    s_->pacer.Wait(PacedFrameRate(Time::targetFrameRate, s_->displayHz));
}

int DesktopRun::Finish() {
    State& s = *s_;
    int rc = 0;
    if (!s.opt.screenshotPath.empty()) {
        if (s.pixels.empty()) {
            rc = Fail("no frame was drawn, so no screenshot was written");
        } else if (!stbi_write_png(s.opt.screenshotPath.c_str(), s.screen.drawableW, s.screen.drawableH, 4,
                                   s.pixels.data(), s.screen.drawableW * 4)) {
            rc = Fail("cannot write the screenshot " + s.opt.screenshotPath);
        }
    }
    if (s.opt.stats) {
        const GlRenderer::Counters& c = s.renderer->counters();
        std::printf("frames: %d at %dx%d\n", s.frame, s.screen.drawableW, s.screen.drawableH);
        std::printf("frame time: %s\n", s.work.Summary().c_str());
        std::printf("start: %s\n", s.work.SlowStart(5.0, 1000.0 / 60.0).c_str());
        if (s.interval.count() > 0) std::printf("frame interval: %s\n", s.interval.Summary().c_str());
        if (s.opt.unpaced)
            std::printf("pacing: none (--unpaced)\n");
        else
            std::printf("pacing: %s, at most %d fps\n", s.vsync ? "vsync" : "no vsync",
                        PacedFrameRate(Time::targetFrameRate, s.displayHz));
        if (s.firstFrameMs >= 0.0) std::printf("first frame: %.1f ms after start\n", s.firstFrameMs);
        std::printf("last frame: %d draw calls; %d moving meshes in %d instanced calls; %d baked into %d pieces "
                    "(%zu vertices), %d pieces in view; %zu UI vertices\n",
                    c.drawCalls, c.dynamicMeshes, c.instancedCalls, c.bakedMeshes, c.staticChunks, c.staticVertices,
                    c.staticChunksDrawn, c.uiVertices);
        std::printf("effects: %d particles, %d trail points\n", c.particles, c.trailPoints);
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::printf("renderer: %s\n", name ? name : "unknown");
        std::fflush(stdout);
    }
    return rc;
}

int RunDesktop(World& world, const DesktopOptions& opt) {
    int status = 1;
    std::unique_ptr<DesktopRun> run = DesktopRun::Open(world, opt, &status);
    if (!run) return status;
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: it calls one frame per display refresh and has its thread back
    // in between. A loop of our own would never give it back. The run is the one heap object
    // the calls share (nothing on this stack survives the return); it lives as long as the page.
    // The first frame is drawn here, to show as soon as main returns rather than at the next
    // refresh after it.
    Device::MarkStartStep("opened");
    if (!run->Frame()) return run->Finish();
    emscripten_set_main_loop_arg(
        [](void* p) {
            auto* r = static_cast<DesktopRun*>(p);
            if (r->Frame()) return;
            r->Finish();
            emscripten_cancel_main_loop();
        },
        run.release(), 0, false);
    return 0;
#else
    while (run->Frame()) run->Pace();
    return run->Finish();
#endif
}

}  // namespace zk
