// The patterns laid over the scene's colours at medium and high quality, one square layer per
// Surface, made by code when the renderer starts (no picture files): grain for asphalt, blades
// and patches for grass, slabs for pavement, panels and mullions for facades, planks for the
// crate, stripes for gates, leaves for trees, coarse country for the hills. Each layer's texels
// multiply the colour by texel * kSurfaceGain, so the mean of a layer keeps the colour it
// lies on about as bright as before. Plain data, the smaller levels included, so the renderer
// uploads them as they are and tests read them without a GL context.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"

namespace zk {

inline constexpr float kSurfaceGain = 1.25f;
// A texel of 204 leaves a colour as it is (204 / 255 * 1.25 = 1).
inline constexpr std::uint8_t kSurfaceNeutral = 204;

// One layer of `size` x `size` RGBA8 texels (size a power of two), rows in order; seamless
// across its edges, as the faces repeat it.
std::vector<std::uint8_t> MakeSurfaceLayer(Surface surface, int size);

// The next smaller level of a square RGBA8 image: each texel the mean of four.
std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int size);

// How many metres one repeat of a layer covers on a face, and where the repeat starts.
struct SurfaceMapping {
    float metresU = 1.0f, metresV = 1.0f;
    float offsetU = 0.0f, offsetV = 0.0f;
};
SurfaceMapping MappingOf(Surface surface);

}  // namespace zk
