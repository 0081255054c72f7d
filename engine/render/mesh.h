// The game's procedural meshes: primitives (box, cylinder, sphere, plane, ramp, wing) and the
// compositions the levels are built from (cars, folding wings, flyers, trees, buildings, road
// strips). Plain data with no GL, so headless code, scene files and tests use it alike; the
// renderer uploads these once and bakes the static ones into one batch.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/math.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

// Primitives are 1 m across and centred on the origin (the plane lies at y = 0 facing up; the
// ramp rises towards +Z). Compositions have their natural size in metres and stand on the
// origin (y = 0 is the ground), facing +Z.
enum class MeshShape : int {
    Box,
    Cylinder,   // axis along Y
    Sphere,
    Plane,
    Ramp,
    Wing,       // a tapered wing across X, chord along Z
    Car,        // 1.8 x 1.5 x 4.2
    Wings,      // the car's flight wings: main pair, rear pair, two jet pods
    Flyer,      // a small aircraft, 7 m span, 6 m long
    Tree,       // 4.5 m high
    Building,   // 10 x 20 x 10, window bands on each side
    Road,       // a strip 8 m wide and 10 m long along Z, with lane marks
    CarBody,    // the car without its wheels, which turn on their own (Wheel)
    Wheel,      // a tyre 1 m across and 0.3 m wide about X, with a hub and spokes that show it turn
    WingL,      // the car's left flight wing, hinged at the origin and reaching out along -X
    WingR,      // the right one, along +X
    Hills,      // rolling country in a ring 430 m to 980 m out, with woods: a world to the horizon
    Count
};

template <>
struct EnumNames<MeshShape> {
    static const std::vector<std::pair<MeshShape, const char*>>& List();
};

std::string_view ShapeName(MeshShape shape);

// What a face is made of, for the pattern the renderer lays over its colour at medium and high
// quality (procedural textures made at load, see surface_textures.h). Plain has none.
enum class Surface : std::uint8_t {
    Plain,
    Asphalt,
    Grass,
    Pavement,
    Facade,   // wall panels and the mullions that split a window band into windows
    Crate,    // planks in a frame, one crate face per metre
    Gate,     // hazard stripes
    Foliage,
    Terrain,  // coarse grass with bare patches, for the far country
    Count
};

template <>
struct EnumNames<Surface> {
    static const std::vector<std::pair<Surface, const char*>>& List();
};

// A vertex as the GPU takes it. `tint` 255 multiplies the colour by the renderer's colour,
// 0 keeps it (wheels stay black on a red car). `surface` is a Surface.
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    std::uint8_t r = 255, g = 255, b = 255, tint = 255;
    std::uint8_t surface = 0, spare[3] = {0, 0, 0};
};

struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 Size() const { return max - min; }
    Vector3 Center() const { return (min + max) * 0.5f; }
};

// Triangles wind so that (b - a) x (c - a) points out of the surface.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    Bounds ComputeBounds() const;
    size_t TriangleCount() const { return indices.size() / 3; }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// The colour a part of a composition is drawn with.
struct PartColor {
    Color color = Color::White();
    bool tinted = true;
    Surface surface = Surface::Plain;
    static PartColor Tint(float shade = 1.0f) { return {Color(shade, shade, shade, 1.0f), true}; }
    static PartColor Fixed(Color c) { return {c, false}; }
    PartColor On(Surface s) const { return {color, tinted, s}; }
};

// The mesh of a shape at its natural size. Unknown values give an empty mesh.
MeshData BuildShape(MeshShape shape);

// Appends `part` moved by `m` (any affine transform; normals follow the inverse transpose, a
// mirroring transform keeps the triangles facing out), with `tint` multiplied into the tinted
// vertices (which then no longer take the renderer's colour: used to bake static batches), and
// `surface`, unless Plain, given to them too.
void AppendTransformed(MeshData& out, const MeshData& part, const glm::mat4& m);
void AppendBaked(MeshData& out, const MeshData& part, const glm::mat4& m, Color tint,
                 Surface surface = Surface::Plain);

// Building blocks, appended to `out` in the part's local space, moved by `m`.
void AddBox(MeshData& out, const glm::mat4& m, PartColor c);
void AddCylinder(MeshData& out, const glm::mat4& m, PartColor c, int segments = 16);
void AddSphere(MeshData& out, const glm::mat4& m, PartColor c, int rings = 8, int segments = 12);
void AddPlane(MeshData& out, const glm::mat4& m, PartColor c);
void AddRamp(MeshData& out, const glm::mat4& m, PartColor c);
void AddWing(MeshData& out, const glm::mat4& m, PartColor c);

// Model matrix of a part: translation, then rotation (Euler degrees, the game's order), then
// scale.
glm::mat4 PartMatrix(Vector3 position, Vector3 scale, Vector3 eulerDegrees = Vector3(0.0f));

}  // namespace zk
