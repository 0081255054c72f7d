#include "engine/render/render_quality.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {
// The plain look until the game sets its level at start (tools and tests that draw on their
// own keep the look they always had).
RenderQuality g_quality = RenderQuality::Low;
}

const std::vector<std::pair<RenderQuality, const char*>>& EnumNames<RenderQuality>::List() {
    static const std::vector<std::pair<RenderQuality, const char*>> names = {
        {RenderQuality::Low, "Low"}, {RenderQuality::Medium, "Medium"}, {RenderQuality::High, "High"}};
    return names;
}

RenderQuality CurrentRenderQuality() { return g_quality; }
void SetRenderQuality(RenderQuality q) { g_quality = QualityFromNumber(static_cast<int>(q)); }

std::string_view QualityName(RenderQuality q) {
    for (const auto& [v, n] : EnumNames<RenderQuality>::List())
        if (v == q) return n;
    return "Medium";
}

RenderQuality QualityFromNumber(double n) {
    if (n == 0.0) return RenderQuality::Low;
    if (n == 2.0) return RenderQuality::High;
    return RenderQuality::Medium;
}

QualityProbe::QualityProbe(int skip, int measure, double lowAboveMs, double highBelowMs)
    : skip_(std::max(skip, 0)), measure_(std::max(measure, 1)), lowAbove_(lowAboveMs), highBelow_(highBelowMs) {
    samples_.reserve(static_cast<size_t>(measure_));
}

bool QualityProbe::Add(double ms) {
    if (decided_) return true;
    if (skip_ > 0) {
        --skip_;
        return false;
    }
    // A frame time that is no number says nothing about the device.
    if (!std::isfinite(ms) || ms < 0.0) return false;
    samples_.push_back(ms);
    if (static_cast<int>(samples_.size()) < measure_) return false;
    const auto mid = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
    std::nth_element(samples_.begin(), mid, samples_.end());
    median_ = *mid;
    verdict_ = median_ > lowAbove_ ? RenderQuality::Low : median_ < highBelow_ ? RenderQuality::High : RenderQuality::Medium;
    decided_ = true;
    return true;
}

}  // namespace zk
