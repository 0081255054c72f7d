// The desktop run of the game: an SDL2 window (landscape 1280x720, resizable, F11 for full
// screen) with an OpenGL 3.3 context, live input, and the frame loop that ticks the world on
// the steady clock and draws it. Also the pictures and figures of a run without a screen:
// a PNG of the last frame and the frame-time statistics.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace zk {

class FrameStats;
class GlRenderer;
class World;

struct DesktopOptions {
    int frames = -1;             // stop after this many frames (exit 0); -1 runs until quit; 0 opens
                                 // the window and the renderer, draws nothing and ends
    std::string screenshotPath;  // PNG of the last frame drawn
    bool stats = false;          // frame-time median and 99th percentile at exit, on stdout
    // Off: vsync, and a sleep to the frame rate where vsync does not hold (a virtual display).
    // On: frames as fast as they come, for measuring.
    bool unpaced = false;
    // On: each frame ends with a one-pixel read-back, so its measured time includes the GPU's
    // (or the software rasteriser's) work, which otherwise runs on after the frame returns.
    bool readBack = false;
    int width = 1280, height = 720;
    std::string title = "Zelkora";
    // In the page: the player's cap on the render scale (render_scale.h), asked now and then so
    // that a changed setting takes hold; null for no cap.
    float (*renderScaleCap)() = nullptr;
    // In the page: above 0, the render scale held there (no cap, no adapting), for measuring.
    float fixedRenderScale = 0.0f;
};

// A display to open a window on (X11 or Wayland). Asked before SDL is touched: without one
// SDL would quietly pick an offscreen driver.
bool DisplayAvailable();
// What to tell a player who started the game without a display.
std::string NoDisplayMessage(std::string_view program);

// The frames a paced run aims at: the scene's Time::targetFrameRate when it sets one, else the
// display's refresh rate as SDL reports it (`displayHz`, 0 when unknown), else 60.
int PacedFrameRate(int targetFrameRate, int displayHz);

// One run of the window, kept between frames: the window, the GL context, the renderer and the
// figures. A loop of its own (RunDesktop) or a host that calls back once a frame drives it
// through Frame(); Pace() is the wait between frames for a loop that has no vsync of its own.
class DesktopRun {
public:
    // Opens the window on `world`; null with the exit status in `status` (1, with a message
    // on stderr) when the window, the GL context or the renderer cannot be made.
    static std::unique_ptr<DesktopRun> Open(World& world, const DesktopOptions& options, int* status);
    ~DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    // One frame: events, the world's tick, drawing, the swap. False once the run is over
    // (quit, the window closed, or the frames asked for are drawn); then it does nothing.
    bool Frame();
    // Sleeps until the next frame is due; nothing when unpaced.
    void Pace();
    // Writes the screenshot and the figures; the exit status (0, or 1 with a message).
    int Finish();
    int framesDrawn() const;
    // Between the starts of consecutive frames, in milliseconds.
    const FrameStats& frameIntervals() const;
    const GlRenderer& renderer() const;

    struct State;

private:
    explicit DesktopRun(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

// Opens the window and runs the world until it quits, the window closes or `frames` have been
// drawn. In the browser it returns once the first frame is asked for: the page's frames are
// the browser's calls from then on, and `world` must outlive the call (for the page's life).
// 0 on a normal end; 1 with a message on stderr when the window, the GL context or the
// screenshot cannot be made.
int RunDesktop(World& world, const DesktopOptions& options);

}  // namespace zk
