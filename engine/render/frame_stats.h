// Frame times of a desktop run, for --stats: kept without allocating per frame, summarised at
// exit as the median and the 99th percentile.
#pragma once
#include <string>
#include <vector>

namespace zk {

class FrameStats {
public:
    explicit FrameStats(size_t expectedFrames = 1 << 16) { samples_.reserve(expectedFrames); }
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    size_t count() const { return samples_.size(); }
    // Nearest-rank percentile (0..100) of the samples so far; 0 with none.
    double Percentile(double p) const;
    double Median() const { return Percentile(50.0); }
    // "median 4.12 ms, p99 7.80 ms over 600 frames".
    std::string Summary() const;

private:
    std::vector<double> samples_;
};

}  // namespace zk
