// Frame times of a run, for --stats, and the pacing that keeps a run to its frame rate. Plain
// C++ in this header alone, so that a headless run reports and paces the same way as the
// window without linking SDL or the renderer.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace zk {

// Kept without allocating per frame, summarised at exit as the median and 99th percentile.
class FrameStats {
public:
    explicit FrameStats(size_t expectedFrames = 1 << 16) { samples_.reserve(expectedFrames); }
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    size_t count() const { return samples_.size(); }
    // Nearest-rank percentile (0..100) of the samples so far; 0 with none.
    double Percentile(double p) const {
        if (samples_.empty()) return 0.0;
        std::vector<double> sorted = samples_;
        std::sort(sorted.begin(), sorted.end());
        p = std::clamp(p, 0.0, 100.0);
        auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
        return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
    }
    double Median() const { return Percentile(50.0); }
    // "median 4.12 ms, p99 7.80 ms over 600 frames".
    std::string Summary() const {
        char buf[128];
        std::snprintf(buf, sizeof buf, "median %.2f ms, p99 %.2f ms over %zu frames", Median(), Percentile(99.0),
                      count());
        return buf;
    }

    // The frames over `limitMs` among those of the first `seconds` of the run (the frame times
    // added up), in order: "3 of 212 frames over 16.7 ms in the first 5 s: #1 41.20, #2 22.05,
    // #9 17.30". A level that starts without stutter reads "0 of ...".
    std::string SlowStart(double seconds, double limitMs, size_t listAtMost = 12) const {
        double elapsed = 0.0;
        size_t within = 0, slow = 0;
        std::string list;
        for (size_t i = 0; i < samples_.size() && elapsed < seconds * 1000.0; ++i, ++within) {
            elapsed += samples_[i];
            if (!(samples_[i] > limitMs)) continue;
            if (++slow > listAtMost) continue;
            char one[48];
            std::snprintf(one, sizeof one, "%s#%zu %.2f", list.empty() ? ": " : ", ", i + 1, samples_[i]);
            list += one;
        }
        char head[128];
        std::snprintf(head, sizeof head, "%zu of %zu frames over %.1f ms in the first %g s", slow, within, limitMs, seconds);
        return head + list + (slow > listAtMost ? ", ..." : "");
    }

private:
    std::vector<double> samples_;
};

// Holds frames to a rate by sleeping until each one is due. Where vsync paces the frames the
// sleep finds the time already passed and does nothing; where the display ignores vsync (a
// virtual display) it is what keeps the game from burning every core. A frame late by more
// than a whole period starts the count afresh instead of rushing to catch up.
class FramePacer {
public:
    using Steady = std::chrono::steady_clock;
    void Wait(double framesPerSecond) {
        if (!(framesPerSecond > 0.0)) return;
        const auto period = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
        const auto now = Steady::now();
        if (!started_) {
            started_ = true;
            due_ = now;
        }
        due_ += period;
        if (due_ < now - period) due_ = now;
        else if (due_ > now) std::this_thread::sleep_until(due_);
    }

private:
    Steady::time_point due_;
    bool started_ = false;
};

}  // namespace zk
