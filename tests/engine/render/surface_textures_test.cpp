// The surfaces' patterns as the renderer uploads them, and the shapes that carry them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/mesh.h"
#include "engine/render/surface_textures.h"

namespace zk {
namespace {

struct Stats {
    double mean[3] = {0, 0, 0};
    double spread = 0;  // mean absolute difference of the red channel from its mean
};

Stats Measure(const std::vector<std::uint8_t>& rgba) {
    Stats s;
    const size_t n = rgba.size() / 4;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) s.mean[c] += rgba[i * 4 + static_cast<size_t>(c)];
    for (double& m : s.mean) m /= static_cast<double>(n);
    for (size_t i = 0; i < n; ++i) s.spread += std::fabs(rgba[i * 4] - s.mean[0]);
    s.spread /= static_cast<double>(n);
    return s;
}

TEST(SurfaceTextures, PlainLeavesTheColourAsItIs) {
    const auto plain = MakeSurfaceLayer(Surface::Plain, 16);
    ASSERT_EQ(plain.size(), 16u * 16u * 4u);
    for (size_t i = 0; i < plain.size(); i += 4) {
        ASSERT_EQ(plain[i], kSurfaceNeutral);
        ASSERT_EQ(plain[i + 3], 255);
    }
    EXPECT_NEAR(kSurfaceNeutral / 255.0f * kSurfaceGain, 1.0f, 0.003f);
}

TEST(SurfaceTextures, EachPatternHasDetailAndKeepsItsColourAboutAsBright) {
    for (const auto& [surface, name] : EnumNames<Surface>::List()) {
        if (surface == Surface::Plain) continue;
        SCOPED_TRACE(name);
        const Stats s = Measure(MakeSurfaceLayer(surface, 128));
        // A pattern, not a flat colour...
        EXPECT_GT(s.spread, 3.0);
        // ...that darkens or lightens what it lies on by no more than a quarter on the whole.
        for (double m : s.mean) {
            EXPECT_GT(m * kSurfaceGain / 255.0, 0.75);
            EXPECT_LT(m * kSurfaceGain / 255.0, 1.25);
        }
    }
    EXPECT_EQ(EnumNames<Surface>::List().size(), static_cast<size_t>(Surface::Count));
}

TEST(SurfaceTextures, PatternsTileAcrossTheirEdges) {
    // A face repeats its layer: the last column runs on into the first about as smoothly as
    // any two neighbouring columns do inside it.
    for (Surface surface : {Surface::Asphalt, Surface::Grass, Surface::Terrain, Surface::Foliage}) {
        const int n = 128;
        const auto t = MakeSurfaceLayer(surface, n);
        auto at = [&](int x, int y) { return static_cast<int>(t[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4]); };
        double seam = 0, inside = 0;
        for (int y = 0; y < n; ++y) {
            seam += std::abs(at(n - 1, y) - at(0, y));
            inside += std::abs(at(n / 2 - 1, y) - at(n / 2, y));
        }
        EXPECT_LT(seam, inside * 2.0 + 64.0) << static_cast<int>(surface);
    }
}

TEST(SurfaceTextures, EachSmallerLevelIsTheMeanOfFour) {
    std::vector<std::uint8_t> img(4 * 4 * 4, 0);
    // The top-left 2x2 block: 0, 100, 200, 255 in red.
    const int values[4] = {0, 100, 200, 255};
    const int at[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) img[(static_cast<size_t>(at[i][1]) * 4 + static_cast<size_t>(at[i][0])) * 4] = static_cast<std::uint8_t>(values[i]);
    const auto half = HalveRgba(img, 4);
    ASSERT_EQ(half.size(), 2u * 2u * 4u);
    EXPECT_EQ(half[0], (0 + 100 + 200 + 255 + 2) / 4);
    EXPECT_EQ(half[4], 0);
    // Down to one texel, and a short image gives zeros rather than reading past its end.
    EXPECT_EQ(HalveRgba(HalveRgba(half, 2), 1).size(), 4u);
    EXPECT_EQ(HalveRgba(std::vector<std::uint8_t>(3, 9), 4), std::vector<std::uint8_t>(16, 0));
}

TEST(SurfaceTextures, EverySurfaceMapsOntoFacesWithARepeatOfSomeMetres) {
    for (const auto& [surface, name] : EnumNames<Surface>::List()) {
        const SurfaceMapping m = MappingOf(surface);
        EXPECT_GT(m.metresU, 0.0f) << name;
        EXPECT_GT(m.metresV, 0.0f) << name;
    }
    // The crate's frame lies on a one-metre crate's edges: its corner is a repeat's corner.
    const SurfaceMapping crate = MappingOf(Surface::Crate);
    EXPECT_FLOAT_EQ(-0.5f / crate.metresU + crate.offsetU, 0.0f);
}

// The shapes say what their parts are made of; the renderer's own surface goes onto the
// coloured parts only when baked.
TEST(SurfaceTextures, ShapesCarryTheirSurfacesAndBakingGivesTheRenderersToTintedParts) {
    struct Case {
        MeshShape shape;
        Surface expected;
    };
    for (const Case& c : {Case{MeshShape::Road, Surface::Asphalt}, Case{MeshShape::Building, Surface::Facade},
                          Case{MeshShape::Tree, Surface::Foliage}, Case{MeshShape::Hills, Surface::Terrain}}) {
        const MeshData m = BuildShape(c.shape);
        int with = 0;
        for (const MeshVertex& v : m.vertices) with += v.surface == static_cast<std::uint8_t>(c.expected);
        EXPECT_GT(with, 0) << ShapeName(c.shape);
    }
    const MeshData road = BuildShape(MeshShape::Road);
    MeshData baked;
    AppendBaked(baked, road, glm::mat4(1.0f), Color(1, 0, 0), Surface::Pavement);
    ASSERT_EQ(baked.vertices.size(), road.vertices.size());
    for (size_t i = 0; i < road.vertices.size(); ++i) {
        const bool tinted = road.vertices[i].tint != 0;
        EXPECT_EQ(baked.vertices[i].surface, tinted ? static_cast<std::uint8_t>(Surface::Pavement) : road.vertices[i].surface);
    }
    // Plain leaves the shape's own.
    MeshData kept;
    AppendBaked(kept, road, glm::mat4(1.0f), Color(1, 0, 0));
    for (size_t i = 0; i < road.vertices.size(); ++i) EXPECT_EQ(kept.vertices[i].surface, road.vertices[i].surface);
}

TEST(SurfaceTextures, TheFarCountryIsARingOfUpFacingHillsRoundTheMiddle) {
    const MeshData hills = BuildShape(MeshShape::Hills);
    const Bounds b = hills.ComputeBounds();
    EXPECT_GT(b.Size().x, 1900.0f);
    EXPECT_GT(b.max.y, 60.0f);
    EXPECT_LT(b.min.y, 0.0f);
    size_t up = 0, terrain = 0;
    for (const MeshVertex& v : hills.vertices) {
        if (v.surface != static_cast<std::uint8_t>(Surface::Terrain)) continue;
        ++terrain;
        up += v.normal.y > 0.0f;
        // Nothing of the country within the playground's middle.
        EXPECT_GT(std::hypot(v.position.x, v.position.z), 420.0f);
    }
    EXPECT_GT(terrain, 0u);
    EXPECT_EQ(up, terrain);
}

}  // namespace
}  // namespace zk
