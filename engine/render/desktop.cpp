/*
 * Opens the SDL window and GL context, then runs each frame in a fixed order: events, cursor,
 * world tick, render, optional pixel read, swap, sleep. ScreenMapping carries the current window
 * and drawable sizes from resize events to input and rendering. A single SdlSession owns the SDL
 * objects, and the renderer must be gone before it closes them. Screenshot and statistics are
 * produced after the loop, while the context still exists.
 */
#include "engine/render/desktop.h"

#include <SDL.h>
#include "engine/render/gl.h"
#include <stb_image_write.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/frame_stats.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/sdl_input.h"

namespace zk {

namespace {

using Steady = std::chrono::steady_clock;
// As near to the start of the process as a library can see: the time to the first frame is
// counted from here.
const Steady::time_point kProcessStart = Steady::now();

double MsSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

// A variable that is set but empty counts as unset.
bool NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Owns what SDL hands out, so every early return closes it.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Kept apart from the pointers, because the session exists before SDL starts and a failed
    // start must not be shut down.
    bool videoUp = false;
    ~SdlSession() {
        // Reverse of creation: the context goes before its window, and the video subsystem last.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

// Gives back the exit code, so a caller can report and leave in one statement.
int Fail(const std::string& why) {
    std::fprintf(stderr, "zelkora: %s\n", why.c_str());
    return 1;
}

float DisplayDpi(SDL_Window* w) {
    float ddpi = 0.0f;
    int index = SDL_GetWindowDisplayIndex(w);
    // A negative index, a failed query or a zero reading all fall through to 96, so the result is
    // above zero.
    if (index >= 0 && SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) return ddpi;
    return 96.0f;
}

// Window units and pixels differ on a high-density display: a 1280x720 window may have a 2560x1440
// drawable. Device is given the pixel size. Call it again after each resize, or rendering and
// input keep using the old sizes.
void ReportScreen(SDL_Window* w, ScreenMapping& screen) {
    SDL_GetWindowSize(w, &screen.windowW, &screen.windowH);
    SDL_GL_GetDrawableSize(w, &screen.drawableW, &screen.drawableH);
    Device::SetScreen(screen.drawableW, screen.drawableH, DisplayDpi(w));
}

// Mesa's software renderer starts a thread per core of the machine, not of the process: pinned
// to two cores, fifteen threads take turns and the frame time doubles. Two per usable core keeps
// them busy without that. A value the player set stays.
void UseCoresForSoftwareGl() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the cores this process may use. If it can't be read, the driver
    // keeps its own default.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    int cores = CPU_COUNT(&set);
    if (cores <= 0) return;
    // Two usable cores give 4 threads; twelve would give 24 and are capped at 16. The final 0
    // leaves an existing value alone.
    setenv("LP_NUM_THREADS", std::to_string(std::min(2 * cores, 16)).c_str(), 0);
}

// The two flags remember what SDL was last told, so SDL is called only on a change. They must
// start as SDL does: not relative, cursor shown. A locked cursor is hidden whatever
// Cursor::visible() says.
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

bool DisplayAvailable() { return NonEmptyEnv("DISPLAY") || NonEmptyEnv("WAYLAND_DISPLAY"); }

std::string NoDisplayMessage(std::string_view program) {
    std::string p(program.empty() ? "zelkora" : program);
    return p + " needs a display to open its window, and none was found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
               "  On a machine without a screen, run it on a virtual display:\n"
               "    xvfb-run -s \"-screen 0 1280x720x24\" " + p + " [options]\n"
               "  or run it without a window:\n"
               "    " + p + " --headless [options]\n";
}

// Each setup step returns through Fail on error and relies on the destructors for cleanup. Only a
// failed screenshot is reported late, through rc, because by then the run has ended and its
// statistics are still wanted.
int RunDesktop(World& world, const DesktopOptions& opt) {
    if (!DisplayAvailable()) return Fail(NoDisplayMessage("zelkora"));
    // Touches come as finger events and the mouse as mouse events, never one as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SdlSession sdl;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail(std::string("cannot start SDL video: ") + SDL_GetError());
    sdl.videoUp = true;

    // Has to come before the context is created, since Mesa reads the variable when its driver
    // starts.
    UseCoresForSoftwareGl();
    // SDL applies these attributes while creating the window and context, so setting them later
    // would have no effect on this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Zero or negative sizes fall back to the default.
    const int w = opt.width > 0 ? opt.width : 1280;
    const int h = opt.height > 0 ? opt.height : 720;
    sdl.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) return Fail(std::string("cannot open the window: ") + SDL_GetError());
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context) return Fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(sdl.window, sdl.context);
    // epoxy reports ten times the major version plus the minor, so 33 means 3.3 and 32 is printed
    // as "3.2".
    if (epoxy_gl_version() < 33) return Fail("OpenGL 3.3 is needed; the driver offers " +
                                             std::to_string(epoxy_gl_version() / 10) + "." +
                                             std::to_string(epoxy_gl_version() % 10));
    SDL_GL_SetSwapInterval(1);

    // Declared after sdl, so on an early return it is destroyed first, with the context still
    // alive.
    auto renderer = std::make_unique<GlRenderer>();
    std::string error;
    if (!renderer->Init(&error)) return Fail("cannot start the renderer: " + error);
    // Init can succeed and still fill in the error; that case costs only the UI text, so the run
    // goes on.
    if (!error.empty()) Debug::LogWarning("UI text will not show: " + error);

    ScreenMapping screen;
    // Fills in the sizes before the first event or frame uses them.
    ReportScreen(sdl.window, screen);
    world.SetClock(std::make_unique<SteadyClock>());

    FrameStats work(opt.frames > 0 ? static_cast<size_t>(opt.frames) + 1 : 1 << 16);
    FrameStats interval(opt.frames > 0 ? static_cast<size_t>(opt.frames) + 1 : 1 << 16);
    double firstFrameMs = -1.0;
    bool relative = false, cursorShown = true;
    int frame = 0;
    std::vector<std::uint8_t> pixels;
    Steady::time_point deadline = Steady::now();
    Steady::time_point lastStart = Steady::now();

    while (true) {
        const Steady::time_point start = Steady::now();
        // The first pass has no earlier start to measure from, so a run that reaches its limit of
        // 100 frames records 99 intervals.
        if (frame > 0) interval.Add(std::chrono::duration<double, std::milli>(start - lastStart).count());
        lastStart = start;

        SDL_Event e;
        // Drains the whole queue before the tick, so the world sees this frame's input at once.
        while (SDL_PollEvent(&e)) {
            EventOutcome out = FeedEvent(e, world, screen);
            if (out.toggleFullscreen) {
                // The window's own flags are asked each time, which leaves no separate copy of the
                // state to fall out of step.
                bool full = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            if (out.resized) ReportScreen(sdl.window, screen);
        }
        // Quitting here skips the tick, and the frame isn't counted.
        if (world.quitRequested()) break;
        ApplyCursor(relative, cursorShown);

        world.Tick();
        renderer->Render(world, screen.drawableW, screen.drawableH);
        ++frame;
        // Decided after the tick, so a quit requested by the world during it still gets its frame
        // drawn and shown.
        const bool last = (opt.frames > 0 && frame >= opt.frames) || world.quitRequested();
        // Must precede the swap, after which the back buffer's contents are undefined.
        if (last && !opt.screenshotPath.empty()) renderer->ReadPixels(screen.drawableW, screen.drawableH, pixels);
        SDL_GL_SwapWindow(sdl.window);
        if (firstFrameMs < 0.0) firstFrameMs = MsSince(kProcessStart);
        // Covers events, tick, drawing and the swap with any vsync wait inside it, but not the
        // sleep below.
        work.Add(MsSince(start));
        if (last) break;

        // Vsync paces the desktop; where it does nothing (Xvfb) the target frame rate still holds.
        if (Time::targetFrameRate > 0) {
            const auto period = std::chrono::duration_cast<Steady::duration>(
                std::chrono::duration<double>(1.0 / Time::targetFrameRate));
            // Deadlines advance by whole periods, so small errors in sleeping don't add up. At 50
            // frames a second, a deadline of 100 ms becomes 120: at 112 it sleeps 8 ms, and at 125
            // it goes straight on and aims for 140. At 150 it is more than a period late, so the
            // deadline restarts from 150 instead of rushing frames to catch up.
            deadline += period;
            const auto now = Steady::now();
            if (deadline < now - period) deadline = now;
            else if (deadline > now) std::this_thread::sleep_until(deadline);
        } else {
            // Keeps the deadline current, so a target rate set later starts from now.
            deadline = Steady::now();
        }
    }

    // A failure below only sets the code; the statistics are still printed and the renderer is
    // still torn down.
    int rc = 0;
    if (!opt.screenshotPath.empty()) {
        if (pixels.empty()) {
            rc = Fail("no frame was drawn, so no screenshot was written");
        } else if (!stbi_write_png(opt.screenshotPath.c_str(), screen.drawableW, screen.drawableH, 4, pixels.data(),
                                   screen.drawableW * 4)) {
            rc = Fail("cannot write the screenshot " + opt.screenshotPath);
        }
    }
    if (opt.stats) {
        // A reference into the renderer, so it has to be read before the reset below.
        const GlRenderer::Counters& c = renderer->counters();
        std::printf("frames: %d at %dx%d\n", frame, screen.drawableW, screen.drawableH);
        std::printf("frame time: %s\n", work.Summary().c_str());
        // A run of a single frame has no interval to summarise.
        if (interval.count() > 0) std::printf("frame interval: %s\n", interval.Summary().c_str());
        std::printf("first frame: %.1f ms after start\n", firstFrameMs);
        std::printf("last frame: %d draw calls; %d meshes drawn one by one; %d baked into %d pieces (%zu vertices), "
                    "%d pieces in view; %zu UI vertices\n",
                    c.drawCalls, c.dynamicMeshes, c.bakedMeshes, c.staticChunks, c.staticVertices,
                    c.staticChunksDrawn, c.uiVertices);
        std::printf("effects: %d particles, %d trail points\n", c.particles, c.trailPoints);
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::printf("renderer: %s\n", name ? name : "unknown");
        std::fflush(stdout);
    }
    // Destroyed while the GL context is still there; sdl deletes the context on return.
    renderer.reset();
    return rc;
}

}  // namespace zk
