// What a downloaded picture costs to decode: an ad-sized JPEG and PNG, with the time per
// megapixel to compare decoders by.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <stb_image_write.h>

#include "engine/picture/picture.h"

namespace {

using namespace zk;

constexpr int kAdWidth = 1024, kAdHeight = 768;

// An ad-sized picture (1024x768) with detail in every block.
std::vector<uint8_t> AdPixels(int channels) {
    std::vector<uint8_t> px(static_cast<size_t>(kAdWidth) * kAdHeight * static_cast<size_t>(channels));
    uint32_t seed = 1;
    for (size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        px[i] = static_cast<uint8_t>((i / static_cast<size_t>(channels) % static_cast<size_t>(kAdWidth)) / 4 + (seed >> 28));
    }
    return px;
}

void Append(void* ctx, void* data, int size) {
    auto* o = static_cast<std::vector<uint8_t>*>(ctx);
    o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Quality 90, as the ads are made.
const std::vector<uint8_t>& AdJpeg() {
    static const std::vector<uint8_t> jpg = [] {
        std::vector<uint8_t> out;
        stbi_write_jpg_to_func(Append, &out, kAdWidth, kAdHeight, 3, AdPixels(3).data(), 90);
        return out;
    }();
    return jpg;
}

// With transparency, as an icon is.
const std::vector<uint8_t>& AdPng() {
    static const std::vector<uint8_t> png = [] {
        std::vector<uint8_t> out;
        stbi_write_png_to_func(Append, &out, kAdWidth, kAdHeight, 4, AdPixels(4).data(), kAdWidth * 4);
        return out;
    }();
    return png;
}

// Milliseconds per megapixel decoded, the figure to compare between decoders.
void PerMegapixel(benchmark::State& state, size_t bytes) {
    const double megapixels = static_cast<double>(state.iterations()) * kAdWidth * kAdHeight / 1e6;
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["ms_per_MP"] = benchmark::Counter(megapixels * 1e-3, benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}

void BM_JpegDecode(benchmark::State& state) {
    const auto& jpg = AdJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(jpg, "ad.jpg"));
    PerMegapixel(state, jpg.size());
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

void BM_PngDecode(benchmark::State& state) {
    const auto& png = AdPng();
    for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(png, "ad.png"));
    PerMegapixel(state, png.size());
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
