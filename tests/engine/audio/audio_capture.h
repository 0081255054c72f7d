// What the audio tests listen with: an output that keeps every frame the mixer hands over, at
// the pace of the game's frames, and the loudest sample of what it kept.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/audio/audio.h"

namespace zk::audiotest {

class Capture final : public AudioOutput {
public:
    std::vector<float>* samples;
    explicit Capture(std::vector<float>* s) : samples(s) {}
    int FramesWanted(double realSeconds) override { return static_cast<int>(std::lround(realSeconds * kAudioSampleRate)); }
    void Submit(const float* stereo, int frames) override { samples->insert(samples->end(), stereo, stereo + 2 * frames); }
};

inline float Peak(const std::vector<float>& s, size_t from = 0) {
    float p = 0.0f;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

}  // namespace zk::audiotest
