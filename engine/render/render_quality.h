// How much the renderer spends on the look: Low is the plain look (flat colours under one sun,
// a sky colour) for slow devices; Medium adds sun shadows, the surfaces' patterns, the sky's
// gradient and sun, and smoothed edges; High sharper and softer shadows that reach further,
// finer texture filtering and more samples per edge, at a higher cost per frame. One value for
// the whole game, set from the stored setting at start and by the settings screen.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/describe_fwd.h"

namespace zk {

enum class RenderQuality : int { Low = 0, Medium = 1, High = 2 };

template <>
struct EnumNames<RenderQuality> {
    static const std::vector<std::pair<RenderQuality, const char*>>& List();
};

RenderQuality CurrentRenderQuality();
void SetRenderQuality(RenderQuality q);
// "Low", "Medium", "High".
std::string_view QualityName(RenderQuality q);
// A stored number as a quality: out of range or not a whole level is Medium.
RenderQuality QualityFromNumber(double n);

// Picks the level a device holds at 60 fps from frame times measured at Medium: the median of
// the frames handed in after the first `skip` (loading, first draws) once `measure` of them are
// in. Low when Medium's median leaves no room in a 60 fps frame (over `lowAboveMs`), High when
// it leaves more than half of it (under `highBelowMs`), else Medium. Allocates only when made.
class QualityProbe {
public:
    explicit QualityProbe(int skip = 120, int measure = 240, double lowAboveMs = 14.0, double highBelowMs = 6.0);
    // One frame's time; true once the verdict is in (and from then on).
    bool Add(double milliseconds);
    bool decided() const { return decided_; }
    RenderQuality verdict() const { return verdict_; }
    double medianMs() const { return median_; }

private:
    std::vector<double> samples_;
    int skip_, measure_;
    double lowAbove_, highBelow_, median_ = 0.0;
    bool decided_ = false;
    RenderQuality verdict_ = RenderQuality::Medium;
};

}  // namespace zk
