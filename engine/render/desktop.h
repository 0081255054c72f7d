// The desktop run of the game: an SDL2 window (landscape 1280x720, resizable, F11 for full
// screen) with an OpenGL 3.3 context, live input, and the frame loop that ticks the world on
// the steady clock and draws it. Also the pictures and figures of a run without a screen:
// a PNG of the last frame and the frame-time statistics.
#pragma once
#include <string>
#include <string_view>

namespace zk {

class World;

struct DesktopOptions {
    int frames = -1;             // stop after this many frames (exit 0); -1 runs until quit
    std::string screenshotPath;  // PNG of the last frame drawn
    bool stats = false;          // frame-time median and 99th percentile at exit, on stdout
    int width = 1280, height = 720;
    std::string title = "Zelkora";
};

// A display to open a window on (X11 or Wayland). Asked before SDL is touched: without one
// SDL would quietly pick an offscreen driver.
bool DisplayAvailable();
// What to tell a player who started the game without a display.
std::string NoDisplayMessage(std::string_view program);

// Opens the window and runs the world until it quits, the window closes or `frames` have been
// drawn. 0 on a normal end; 1 with a message on stderr when the window, the GL context or the
// screenshot cannot be made.
int RunDesktop(World& world, const DesktopOptions& options);

}  // namespace zk
