/*
 * Picks what share of the display's pixels to draw, from measured frame times. SetScreen and
 * SetCap set the bounds, and every change of bounds clamps the scale back into them. AddFrame
 * gathers times into windows and judges each full window by its median: slow ones cut the scale, a
 * run of quick ones raises it a step. It returns true when the scale moved, so the caller must
 * then apply size().
 */
#include "engine/desktop/render_scale.h"

#include <algorithm>
#include <cmath>

namespace zk {

float RenderScale::CapFromSetting(float stored) {
    if (!std::isfinite(stored)) return 1.0f;
    return std::clamp(stored, kMinScale, 1.0f);
}

void RenderScale::SetScreen(int cssWidth, int cssHeight, float devicePixelRatio) {
    cssW_ = std::max(cssWidth, 1);
    cssH_ = std::max(cssHeight, 1);
    ratio_ = std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    Clamp();
}

void RenderScale::SetCap(float cap) {
    cap_ = CapFromSetting(cap);
    Clamp();
}

void RenderScale::Fix(float scale) {
    fixed_ = CapFromSetting(scale);
    scale_ = fixed_;
}

// A fixed scale overrides cap and screen, so later clamps leave it alone.
float RenderScale::limit() const {
    if (fixed_ > 0.0f) return fixed_;
    float l = cap_;
    if (std::min(cssW_, cssH_) <= kSmallScreenCss && ratio_ > kSmallScreenMaxRatio)
        l = std::min(l, kSmallScreenMaxRatio / ratio_);
    return std::max(l, kMinScale);
}

// Never above limit(), as std::clamp needs ordered bounds.
float RenderScale::floor() const { return std::min(limit(), kMinPixelsPerCss / ratio_); }

void RenderScale::Clamp() { scale_ = std::clamp(scale_, floor(), limit()); }

RenderSize RenderScale::size() const {
    const auto side = [&](int css) { return std::max(1, static_cast<int>(std::lround(css * ratio_ * scale_))); };
    return {side(cssW_), side(cssH_)};
}

bool RenderScale::AddFrame(float ms) {
    if (fixed_ > 0.0f || !std::isfinite(ms) || ms < 0.0f) return false;
    // Both bounds learned from past windows expire after a count of accepted frames; 2 lies above
    // any scale, so it blocks nothing.
    if (ceilingLeft_ > 0 && --ceilingLeft_ == 0) ceiling_ = 2.0f;
    if (floorLeft_ > 0 && --floorLeft_ == 0) floor_ = 0.0f;
    window_[filled_++] = ms;
    if (filled_ < kWindow) return false;
    filled_ = 0;
    std::vector<float>& w = window_;
    std::nth_element(w.begin(), w.begin() + kWindow / 2, w.end());
    const float median = w[kWindow / 2];
    const float before = scale_;
    if (cutFrom_ > 0.0f) {
        // The window after a cut: what it bought against what its pixels promised.
        const float kept = (scale_ * scale_) / (cutFrom_ * cutFrom_);
        // Going from 1.0 to 0.8 keeps 0.64 of the pixels; at a 20 ms median that promises 7.2 ms,
        // and a gain under 1.8 ms undoes the cut.
        const float promised = cutMedian_ * (1.0f - kept);
        const float from = cutFrom_;
        cutFrom_ = 0.0f;
        if (cutMedian_ - median < 0.25f * promised) {
            scale_ = from;
            // Holds off another futile cut until it expires.
            floor_ = from;
            floorLeft_ = kCeilingFrames;
            ceiling_ = 2.0f;
            ceilingLeft_ = 0;
            calm_ = 0;
            Clamp();
            return scale_ != before;
        }
    }
    if (median > kHigh * budgetMs_) {
        calm_ = 0;
        if (scale_ <= std::max(floor(), floor_ + kStep * 0.5f) + 1e-4f) return false;
        // The pixels to keep, as if the whole frame were theirs: a frame's fixed part makes this
        // too little of a cut rather than too much, and the next window cuts again.
        const float keep = std::sqrt(kAim * budgetMs_ / median);
        float next = std::floor(scale_ * keep / kStep + 1e-4f) * kStep;
        // Rounding may land on the current scale; a cut takes at least one step.
        next = std::min(next, scale_ - kStep);
        ceiling_ = scale_;
        ceilingLeft_ = kCeilingFrames;
        cutFrom_ = scale_;
        cutMedian_ = median;
        scale_ = std::max({next, floor(), floor_});
    } else if (median < kLow * budgetMs_) {
        if (++calm_ < kCalmWindows) return false;
        calm_ = 0;
        const float next = std::min(scale_ + kStep, limit());
        // Refuses to climb back to the scale that was last too slow.
        if (next >= ceiling_ - kStep * 0.5f) return false;
        scale_ = next;
    } else {
        calm_ = 0;
        return false;
    }
    Clamp();
    return scale_ != before;
}

}  // namespace zk
