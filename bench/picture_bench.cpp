// What a downloaded picture costs: the check every JPEG passes before stb decodes it (a walk
// over each scan's data), beside the whole decode, which includes it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <stb_image_write.h>

#include "engine/picture/jpeg_check.h"
#include "engine/picture/picture.h"

namespace {

using namespace zk;

// An ad-sized picture (1024x768, quality 90) with detail in every block.
const std::vector<uint8_t>& AdJpeg() {
    static const std::vector<uint8_t> jpg = [] {
        const int w = 1024, h = 768;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
        uint32_t seed = 1;
        for (size_t i = 0; i < px.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            px[i] = static_cast<uint8_t>((i / 3 % static_cast<size_t>(w)) / 4 + (seed >> 28));
        }
        std::vector<uint8_t> out;
        stbi_write_jpg_to_func(
            [](void* ctx, void* data, int size) {
                auto* o = static_cast<std::vector<uint8_t>*>(ctx);
                o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            },
            &out, w, h, 3, px.data(), 90);
        return out;
    }();
    return jpg;
}

void BM_JpegCheck(benchmark::State& state) {
    const auto& jpg = AdJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(CheckJpeg(jpg, kMaxPictureSide));
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * jpg.size()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JpegCheck)->Unit(benchmark::kMillisecond);

void BM_JpegDecode(benchmark::State& state) {
    const auto& jpg = AdJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(jpg, "ad.jpg"));
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * jpg.size()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
