#include "engine/render/surface_textures.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

// A hash of a lattice point, 0..1, wrapping every `period` cells so the layers tile.
float Lattice(int x, int y, int period, std::uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2654435761u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise at (u, v) in 0..1 across the layer, `cells` lattice cells per repeat.
float Noise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Lattice(x0, y0, cells, seed), b = Lattice(x0 + 1, y0, cells, seed);
    const float c = Lattice(x0, y0 + 1, cells, seed), d = Lattice(x0 + 1, y0 + 1, cells, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves of noise, 0..1.
float Fractal(float u, float v, int cells, int octaves, std::uint32_t seed) {
    float sum = 0.0f, weight = 0.0f, amp = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u, v, cells << o, seed + static_cast<std::uint32_t>(o) * 17u);
        weight += amp;
        amp *= 0.5f;
    }
    return sum / weight;
}

struct Rgb {
    float r, g, b;
};

// How far from the nearest line of a grid of `n` lines per repeat, in repeats.
float FromLine(float t, int n) {
    const float f = t * static_cast<float>(n);
    return std::fabs(f - std::round(f)) / static_cast<float>(n);
}

Rgb Texel(Surface s, float u, float v, float px) {
    switch (s) {
        case Surface::Plain: return {1, 1, 1};
        case Surface::Asphalt: {
            // Fine grain, a few pale stones, and wide faint patches of wear.
            const float grain = Lattice(static_cast<int>(u / px), static_cast<int>(v / px), static_cast<int>(1.0f / px), 11);
            const float patches = Fractal(u, v, 3, 3, 5);
            float k = 0.86f + 0.16f * grain + 0.14f * (patches - 0.5f);
            if (grain > 0.985f) k += 0.25f;
            return {k, k, k * 1.02f};
        }
        case Surface::Grass: {
            const float blades = Fractal(u * 1.0f, v * 0.35f, 32, 2, 21);
            const float patches = Fractal(u, v, 4, 3, 23);
            const float k = 0.8f + 0.35f * blades;
            // Drier, yellower patches and lusher ones.
            const float dry = std::clamp((patches - 0.5f) * 2.2f, -1.0f, 1.0f);
            return {k * (1.0f + 0.16f * dry), k * (1.0f + 0.04f * dry), k * (1.0f - 0.18f * dry)};
        }
        case Surface::Pavement: {
            // Four by four slabs with dark joints, each slab a shade of its own.
            const int sx = static_cast<int>(u * 4.0f), sy = static_cast<int>(v * 4.0f);
            const float slab = Lattice(sx, sy, 4, 31);
            const float joint = std::min(FromLine(u, 4), FromLine(v, 4));
            const float grain = Noise(u, v, 64, 33);
            float k = 0.9f + 0.12f * slab + 0.08f * grain;
            if (joint < 0.012f) k *= 0.62f;
            return {k, k * 0.99f, k * 0.96f};
        }
        case Surface::Facade: {
            // One bay: pale pilasters at its sides (mullions across a window band), a ledge at
            // the floor line, and faint panel seams.
            const float side = FromLine(u, 1);
            const float floorLine = FromLine(v, 1);
            const float grain = Fractal(u, v, 8, 2, 41);
            float k = 0.92f + 0.1f * grain;
            if (FromLine(u, 2) < 0.006f) k *= 0.9f;
            if (side < 0.045f) k = 1.18f + 0.04f * grain;
            else if (side < 0.06f) k *= 0.78f;
            if (floorLine < 0.03f) k = 0.72f;
            return {k, k, k};
        }
        case Surface::Crate: {
            // A dark frame round the face, four planks across it, grain along them.
            const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
            const float grain = Fractal(u * 0.25f, v * 2.0f, 16, 3, 51);
            const int plank = static_cast<int>(v * 4.0f);
            float k = 0.86f + 0.28f * grain + 0.08f * (Lattice(plank, 0, 4, 53) - 0.5f);
            if (FromLine(v, 4) < 0.01f) k *= 0.55f;
            if (edge < 0.09f) k = (0.7f + 0.2f * grain) * (edge < 0.012f ? 0.6f : 1.0f);
            return {k * 1.04f, k, k * 0.93f};
        }
        case Surface::Gate: {
            // Diagonal bands, two to a repeat: the colour and a darker shade of it.
            const float d = u + v;
            const float band = d * 2.0f - std::floor(d * 2.0f);
            const float k = band < 0.5f ? 1.12f : 0.62f;
            return {k, k, k};
        }
        case Surface::Foliage: {
            const float clumps = Fractal(u, v, 8, 3, 61);
            const float leaf = Lattice(static_cast<int>(u / px / 2.0f), static_cast<int>(v / px / 2.0f), static_cast<int>(0.5f / px), 63);
            const float k = 0.7f + 0.45f * clumps + 0.15f * (leaf - 0.5f);
            return {k * 0.96f, k, k * 0.92f};
        }
        case Surface::Terrain: {
            const float base = Fractal(u, v, 4, 4, 71);
            const float k = 0.78f + 0.4f * base;
            const float bare = std::clamp((Fractal(u, v, 3, 2, 73) - 0.62f) * 5.0f, 0.0f, 1.0f);
            // Bare, browner ground where the second noise runs high.
            return {k * (1.0f + 0.3f * bare), k * (1.0f - 0.08f * bare), k * (1.0f - 0.25f * bare)};
        }
        case Surface::Count: break;
    }
    return {1, 1, 1};
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * static_cast<float>(kSurfaceNeutral)), 0L, 255L));
}

}  // namespace

std::vector<std::uint8_t> MakeSurfaceLayer(Surface surface, int size) {
    size = std::max(size, 1);
    std::vector<std::uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    const float px = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgb c = Texel(surface, (static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px, px);
            std::uint8_t* t = &out[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            t[0] = Byte(c.r);
            t[1] = Byte(c.g);
            t[2] = Byte(c.b);
            t[3] = 255;
        }
    return out;
}

std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int size) {
    const int half = std::max(1, size / 2);
    std::vector<std::uint8_t> out(static_cast<size_t>(half) * static_cast<size_t>(half) * 4);
    if (rgba.size() < static_cast<size_t>(size) * static_cast<size_t>(size) * 4) return out;
    const auto at = [&](int x, int y, int c) {
        x = std::min(x, size - 1);
        y = std::min(y, size - 1);
        return static_cast<int>(rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)]);
    };
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c) {
                const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                out[(static_cast<size_t>(y) * static_cast<size_t>(half) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}

SurfaceMapping MappingOf(Surface surface) {
    switch (surface) {
        case Surface::Asphalt: return {4.0f, 4.0f};
        case Surface::Grass: return {6.0f, 6.0f};
        case Surface::Pavement: return {3.0f, 3.0f};
        // A bay of a building: 2.1 m wide, a floor (3.2 m) high, the ledge between two window bands
        // and the mullions at the bands' ends.
        case Surface::Facade: return {2.1f, 3.2f, 0.0f, -0.1f / 3.2f};
        // One face of a one-metre crate, its frame on the crate's edges.
        case Surface::Crate: return {1.0f, 1.0f, 0.5f, 0.5f};
        case Surface::Gate: return {1.6f, 1.6f};
        case Surface::Foliage: return {1.5f, 1.5f};
        case Surface::Terrain: return {40.0f, 40.0f};
        case Surface::Plain:
        case Surface::Count: break;
    }
    return {};
}

}  // namespace zk
