// The render scale of the page: how many of the screen's pixels the game draws. A browser on a
// phone (or on a software rasteriser) pays for every pixel, and the page's drawing buffer is
// the window's size times the device pixel ratio, up to 3 x 3 pixels for each CSS pixel. The
// scale is the share of that size, per side, that the game draws; the browser stretches the
// canvas over the window.
//
//   - the player's setting caps it (the stored "RenderScale", 0.25 to 1; 1 when never set);
//   - a small screen (a phone) draws at most kSmallScreenMaxRatio pixels per CSS pixel: past
//     that no eye at a phone's distance sees more, and each step costs the square in pixels;
//   - it then adapts to hold the frame budget: frames whose drawing took too long (timed to the
//     end of the GPU's work, see DesktopRun) lower it at once, in proportion to the pixels
//     that must go, but not under kMinPixelsPerCss; frames well inside the budget for a while raise it a step, and a step that
//     proved too slow is not tried again for a while;
//   - a cut that bought back under a quarter of the time its pixels promised (the frame goes
//     elsewhere: the game's own work, the browser's compositing of the window) is undone, and
//     the scale stays at or over the one it was cut from for a while: fewer pixels would only
//     blur the picture.
// No GL here: the window applies the size this gives.
#pragma once
#include <vector>

namespace zk {

struct RenderSize {
    int width = 0, height = 0;
    bool operator==(const RenderSize&) const = default;
};

class RenderScale {
public:
    // A screen whose short side is at most this many CSS pixels is small (a phone's).
    static constexpr int kSmallScreenCss = 500;
    static constexpr float kSmallScreenMaxRatio = 1.5f;
    // The player's cap never goes under this share of the pixels per side.
    static constexpr float kMinScale = 0.25f;
    // Adapting never goes under this many pixels per CSS pixel (the player's lower cap aside):
    // under it the UI's text blurs past reading.
    static constexpr float kMinPixelsPerCss = 0.5f;
    static constexpr float kStep = 0.05f;
    // Timed frames judged together: a decision per this many.
    static constexpr int kWindow = 6;
    // Of the frame budget: a window's median over kHigh lowers the scale, aiming at kAim; under
    // kLow for kCalmWindows windows in a row raises it a step.
    static constexpr float kHigh = 0.85f, kAim = 0.7f, kLow = 0.5f;
    static constexpr int kCalmWindows = 3;
    // A scale that proved too slow is the ceiling for this many timed frames.
    static constexpr int kCeilingFrames = 600;

    // The player's cap: a stored value as the setting takes it (0.25..1; 1 for no number).
    static float CapFromSetting(float stored);

    // The screen: its size in CSS pixels and the device's pixels per CSS pixel.
    void SetScreen(int cssWidth, int cssHeight, float devicePixelRatio);
    void SetCap(float cap);
    // Holds the scale at `scale` (0.25..1 of the full pixels, the small screen's ratio aside)
    // whatever the frames take: for measuring.
    void Fix(float scale);
    void SetBudgetMs(float ms) { budgetMs_ = ms > 0.0f ? ms : budgetMs_; }
    // One frame's time, to the end of its drawing. True when the scale changed.
    bool AddFrame(float ms);

    // The scale now, of the screen's full pixels per side (cap and small screen included).
    float scale() const { return scale_; }
    // The most the scale may be: the cap, less on a small screen.
    float limit() const;
    // The least adapting may take it to.
    float floor() const;
    // The drawing buffer's size at the current scale: at least 1 x 1.
    RenderSize size() const;
    float budgetMs() const { return budgetMs_; }

private:
    void Clamp();

    int cssW_ = 1280, cssH_ = 720;
    float ratio_ = 1.0f;
    float cap_ = 1.0f;
    float fixed_ = 0.0f;  // 0: adapting
    float scale_ = 1.0f;
    float budgetMs_ = 1000.0f / 60.0f;
    float ceiling_ = 2.0f;  // above any scale: none
    int ceilingLeft_ = 0;
    float floor_ = 0.0f;  // under any scale: none
    int floorLeft_ = 0;
    // The last cut, until the window after it has judged it: the scale and median before it.
    float cutFrom_ = 0.0f, cutMedian_ = 0.0f;
    int calm_ = 0;
    std::vector<float> window_ = std::vector<float>(kWindow);
    int filled_ = 0;
};

}  // namespace zk
