/*
 * Sorts a copy of the frame times to pick a percentile by nearest rank, and formats the median and
 * 99th percentile as one line.
 */
#include "engine/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zk {

double FrameStats::Percentile(double p) const {
    if (samples_.empty()) return 0.0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    p = std::clamp(p, 0.0, 100.0);
    auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    // Ranks count from 1: p99 of 10 samples takes the tenth, and p0 is raised to the first.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

std::string FrameStats::Summary() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "median %.2f ms, p99 %.2f ms over %zu frames", Median(), Percentile(99.0),
                  count());
    return buf;
}

}  // namespace zk
