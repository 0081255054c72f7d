/*
 * Builds the renderer's triangle meshes on the CPU from a few unit-sized primitives. A primitive
 * makes its geometry round the origin in a temporary mesh, which AppendTransformed then moves by a
 * matrix into the output; the composite shapes are lists of such calls, and BuildShape picks one
 * by enum value. Triangles are wound so that (p1 - p0) x (p2 - p0) points out of the solid, and
 * this has to survive mirroring. A vertex also carries a tint flag and a surface number, which
 * AppendBaked uses to fix an object's colour into its vertices.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace zk {

const std::vector<std::pair<MeshShape, const char*>>& EnumNames<MeshShape>::List() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. A new shape needs an entry here as well as a case in BuildShape.
    static const std::vector<std::pair<MeshShape, const char*>> names = {
        {MeshShape::Box, "Box"},   {MeshShape::Cylinder, "Cylinder"}, {MeshShape::Sphere, "Sphere"},
        {MeshShape::Plane, "Plane"}, {MeshShape::Ramp, "Ramp"},       {MeshShape::Wing, "Wing"},
        {MeshShape::Car, "Car"},   {MeshShape::Wings, "Wings"},       {MeshShape::Flyer, "Flyer"},
        {MeshShape::Tree, "Tree"}, {MeshShape::Building, "Building"}, {MeshShape::Road, "Road"},
        {MeshShape::CarBody, "CarBody"}, {MeshShape::Wheel, "Wheel"}, {MeshShape::WingL, "WingL"},
        {MeshShape::WingR, "WingR"},
        {MeshShape::Hills, "Hills"},
    };
    return names;
}

const std::vector<std::pair<Surface, const char*>>& EnumNames<Surface>::List() {
    static const std::vector<std::pair<Surface, const char*>> names = {
        {Surface::Plain, "Plain"},       {Surface::Asphalt, "Asphalt"}, {Surface::Grass, "Grass"},
        {Surface::Pavement, "Pavement"}, {Surface::Facade, "Facade"},   {Surface::Crate, "Crate"},
        {Surface::Gate, "Gate"},         {Surface::Foliage, "Foliage"}, {Surface::Terrain, "Terrain"},
    };
    return names;
}

// The view points at a string literal, so it outlives the call. A value without an entry in the
// list, such as MeshShape::Count, gives an empty name.
std::string_view ShapeName(MeshShape shape) {
    for (const auto& [s, n] : EnumNames<MeshShape>::List())
        if (s == shape) return n;
    return "";
}

Bounds MeshData::ComputeBounds() const {
    // Without this an empty mesh would come back with min above max, the inverted box the search
    // starts from.
    if (vertices.empty()) return {};
    // lowest() and not min(): for floats min() is the smallest positive value, and a mesh lying
    // wholly in negative coordinates would get a wrong maximum.
    Bounds b{Vector3(std::numeric_limits<float>::max()), Vector3(std::numeric_limits<float>::lowest())};
    for (const MeshVertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// Scale acts first, then rotation, then translation, so `scale` is measured along the part's own
// axes before it is turned. A cylinder scaled {0.72, 0.3, 0.72} and turned 90 degrees about Z is
// therefore a wheel 0.3 wide along X.
glm::mat4 PartMatrix(Vector3 position, Vector3 scale, Vector3 eulerDegrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = m * glm::mat4_cast(Euler(eulerDegrees));
    return glm::scale(m, scale);
}

namespace {

// Rounds to the nearest step after clamping: 0.5 gives 127.5 and so 128, and a colour brighter
// than 1 saturates at 255 instead of wrapping round.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

MeshVertex MakeVertex(Vector3 p, Vector3 n, PartColor c) {
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.r = ToByte(c.color.r);
    v.g = ToByte(c.color.g);
    v.b = ToByte(c.color.b);
    // A flag held in a byte: 255 lets the object's colour multiply this vertex, 0 keeps the part's
    // own colour.
    v.tint = c.tinted ? 255 : 0;
    v.surface = static_cast<std::uint8_t>(c.surface);
    return v;
}

// Appends local-space geometry built by `build` into `out`, moved by `m`.
template <class Build>
void AddMoved(MeshData& out, const glm::mat4& m, Build&& build) {
    // Building into an empty mesh keeps `build` free of what `out` already holds;
    // AppendTransformed shifts the indices afterwards.
    MeshData local;
    build(local);
    AppendTransformed(out, local, m);
}

// Corner i of a hexahedron has logical coordinates (i & 1, i >> 1 & 1, i >> 2 & 1). The face
// lists run so that (p1 - p0) x (p2 - p0) points out.
constexpr int kHexFaces[6][4] = {
    {1, 3, 7, 5},  // +X
    {0, 4, 6, 2},  // -X
    {2, 6, 7, 3},  // +Y
    {0, 1, 5, 4},  // -Y
    {4, 5, 7, 6},  // +Z
    {0, 2, 3, 1},  // -Z
};

// The corners run round the outline in the order that makes the cross product point outwards. They
// are not shared with neighbouring quads, which gives each face its own flat normal. The split
// runs along p0 to p2.
void AddQuad(MeshData& out, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, PartColor c) {
    // The diagonals give a fair normal for a slightly warped quad.
    Vector3 n = Normalized(Cross(p2 - p0, p3 - p1));
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (Vector3 p : {p0, p1, p2, p3}) out.vertices.push_back(MakeVertex(p, n, c));
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
}

// A rectangle round `c` spanned by half-edges `a` and `b`; it faces along a x b.
void AddFacingQuad(MeshData& out, Vector3 c, Vector3 a, Vector3 b, PartColor col) {
    AddQuad(out, c - a - b, c + a - b, c + a + b, c - a + b, col);
}

// Same winding rule as AddQuad: the face looks along (b - a) x (c - a), so swapping two corners
// turns it over.
void AddTriangle(MeshData& out, Vector3 a, Vector3 b, Vector3 c, PartColor col) {
    Vector3 n = Normalized(Cross(b - a, c - a));
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (Vector3 p : {a, b, c}) out.vertices.push_back(MakeVertex(p, n, col));
    for (std::uint32_t i : {0u, 1u, 2u}) out.indices.push_back(base + i);
}

// The corners must follow the bit numbering of kHexFaces with each logical axis growing along its
// real one; a set mirrored in one axis would have all six faces pointing inwards. The result is 24
// vertices and 12 triangles.
void AddHexahedron(MeshData& out, const Vector3 (&corner)[8], PartColor c) {
    for (const auto& f : kHexFaces) AddQuad(out, corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]], c);
}

// One half of a wing, root at x = 0, tip at x = `side` * 0.5.
void AddWingHalf(MeshData& out, float side, PartColor c) {
    struct Section {
        float x, te, le, half;
    };
    // The z extent shrinks from 0.5 at the root to 0.2 at the tip, whose front edge lies at z = 0
    // instead of 0.25, so the wing sweeps back; the thickness halves from 0.06 to 0.03.
    const Section root{0.0f, -0.25f, 0.25f, 0.03f};
    const Section tip{0.5f * side, -0.2f, 0.0f, 0.015f};
    // Logical x must grow with real x so the faces keep facing out.
    const Section& lo = side > 0 ? root : tip;
    const Section& hi = side > 0 ? tip : root;
    Vector3 k[8];
    for (int i = 0; i < 8; ++i) {
        const Section& s = (i & 1) ? hi : lo;
        float y = (i & 2) ? s.half : -s.half;
        float z = (i & 4) ? s.le : s.te;
        k[i] = Vector3(s.x, y, z);
    }
    AddHexahedron(out, k, c);
}

}  // namespace

// Adds `part`, moved by `m`, behind what `out` already holds. The two must be different meshes,
// since growing `out` while walking it would invalidate the loop. `m` must be invertible: a scale
// of zero on an axis leaves no usable normal matrix.
void AppendTransformed(MeshData& out, const MeshData& part, const glm::mat4& m) {
    // Normals take the inverse transpose, because under uneven scaling the plain matrix would tilt
    // them off their faces. They are normalized again below since scaling also changes their
    // length.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(m)));
    // A negative determinant means the matrix mirrors, which would turn each triangle inside out;
    // swapping its last two indices, (0, 1, 2) to (0, 2, 1), restores the outward winding.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (MeshVertex v : part.vertices) {
        v.position = Vector3(m * glm::vec4(v.position, 1.0f));
        v.normal = Normalized(normalMat * v.normal);
        out.vertices.push_back(v);
    }
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        out.indices.push_back(base + part.indices[t]);
        out.indices.push_back(base + part.indices[t + (mirrored ? 2 : 1)]);
        out.indices.push_back(base + part.indices[t + (mirrored ? 1 : 2)]);
    }
}

// Like AppendTransformed, but the object's colour and surface are folded into the vertices, so
// pieces of differently coloured objects can share one mesh and one draw.
void AppendBaked(MeshData& out, const MeshData& part, const glm::mat4& m, Color tint, Surface surface) {
    size_t first = out.vertices.size();
    AppendTransformed(out, part, m);
    // Starts at the first vertex just added, so objects baked earlier are left alone.
    for (size_t i = first; i < out.vertices.size(); ++i) {
        MeshVertex& v = out.vertices[i];
        // Fixed parts such as glass and tyres keep both their colour and their surface.
        if (v.tint == 0) continue;
        // Plain stands for no override here: the part's own surface stays.
        if (surface != Surface::Plain) v.surface = static_cast<std::uint8_t>(surface);
        v.r = ToByte(v.r / 255.0f * tint.r);
        v.g = ToByte(v.g / 255.0f * tint.g);
        v.b = ToByte(v.b / 255.0f * tint.b);
        // Clearing the flag marks the colour as final, so the tint cannot be applied a second
        // time. A byte of 128 under a tint of 0.5 has become 64 by now.
        v.tint = 0;
    }
}

void AddBox(MeshData& out, const glm::mat4& m, PartColor c) {
    AddMoved(out, m, [&](MeshData& local) {
        Vector3 k[8];
        // The bits of i pick the corner, as kHexFaces expects: i = 5 is x and z high, y low, so
        // (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            k[i] = Vector3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        AddHexahedron(local, k, c);
    });
}

// A cylinder of diameter 1 and height 1 along Y, so the scale in `m` is its size directly. Fewer
// than three segments would enclose nothing, hence the minimum.
void AddCylinder(MeshData& out, const glm::mat4& m, PartColor c, int segments) {
    segments = std::max(segments, 3);
    AddMoved(out, m, [&](MeshData& local) {
        auto at = [&](int i, float y) {
            // The modulo makes the last column land exactly on the first, with no crack from
            // rounding at a full turn.
            float a = 2.0f * 3.14159265358979f * static_cast<float>(i % segments) / static_cast<float>(segments);
            return Vector3(0.5f * std::cos(a), y, 0.5f * std::sin(a));
        };
        // Sides with smooth normals: a wheel reads round with few segments.
        auto base = static_cast<std::uint32_t>(local.vertices.size());
        // One column more than there are segments: the seam gets its own pair of vertices, and the
        // index loop below needs no wrap. Bottom vertices are even, top ones odd, so segment 2
        // uses base + 4 to base + 7.
        for (int i = 0; i <= segments; ++i) {
            Vector3 b = at(i, -0.5f), t = at(i, 0.5f);
            Vector3 n = Normalized(Vector3(b.x, 0.0f, b.z));
            local.vertices.push_back(MakeVertex(b, n, c));
            local.vertices.push_back(MakeVertex(t, n, c));
        }
        for (int i = 0; i < segments; ++i) {
            std::uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            for (std::uint32_t k : {b0, t0, t1, b0, t1, b1}) local.indices.push_back(k);
        }
        // The caps repeat the rim vertices with straight up or down normals; sharing the side's
        // vertices would smooth the hard edge away.
        for (float y : {0.5f, -0.5f}) {
            Vector3 n(0.0f, y > 0 ? 1.0f : -1.0f, 0.0f);
            auto centre = static_cast<std::uint32_t>(local.vertices.size());
            local.vertices.push_back(MakeVertex(Vector3(0.0f, y, 0.0f), n, c));
            for (int i = 0; i < segments; ++i) local.vertices.push_back(MakeVertex(at(i, y), n, c));
            for (int i = 0; i < segments; ++i) {
                // Here the rim does wrap: with 12 segments the last slice joins centre + 12 back
                // to centre + 1.
                std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % segments;
                local.indices.push_back(centre);
                // The bottom cap takes the rim the other way round, so that it faces down.
                local.indices.push_back(y > 0 ? b : a);
                local.indices.push_back(y > 0 ? a : b);
            }
        }
    });
}

// A sphere of diameter 1 made of rows from the +Y pole down to the -Y pole. Each row has segments
// + 1 vertices, the last repeating the first, so 10 rings and 16 segments give 11 x 17 = 187
// vertices.
void AddSphere(MeshData& out, const glm::mat4& m, PartColor c, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    AddMoved(out, m, [&](MeshData& local) {
        const float pi = 3.14159265358979f;
        auto base = static_cast<std::uint32_t>(local.vertices.size());
        for (int j = 0; j <= rings; ++j) {
            float phi = pi * static_cast<float>(j) / static_cast<float>(rings);
            for (int i = 0; i <= segments; ++i) {
                float theta = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
                Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                // In floats sin(pi) is not quite zero, so the pole rows are set exactly and all
                // their points coincide.
                if (j == 0 || j == rings) n = Vector3(0.0f, j == 0 ? 1.0f : -1.0f, 0.0f);
                local.vertices.push_back(MakeVertex(n * 0.5f, n, c));
            }
        }
        auto idx = [&](int j, int i) { return base + static_cast<std::uint32_t>(j * (segments + 1) + i); };
        for (int j = 0; j < rings; ++j)
            for (int i = 0; i < segments; ++i) {
                // At the top row p0 and p1 are the same point, at the bottom row p2 and p3 are, so
                // each of those rows keeps just one triangle per segment.
                std::uint32_t p0 = idx(j, i), p1 = idx(j, i + 1), p2 = idx(j + 1, i + 1), p3 = idx(j + 1, i);
                // The pole rows would make zero-area triangles.
                if (j != 0)
                    for (std::uint32_t k : {p0, p1, p2}) local.indices.push_back(k);
                if (j != rings - 1)
                    for (std::uint32_t k : {p0, p2, p3}) local.indices.push_back(k);
            }
    });
}

// One quad at y = 0 whose only face looks along +Y.
void AddPlane(MeshData& out, const glm::mat4& m, PartColor c) {
    AddMoved(out, m, [&](MeshData& local) {
        AddQuad(local, {-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, c);
    });
}

// Fills the lower back half of the unit cube: the slope climbs from the bottom edge at z = -0.5 to
// the top edge at z = 0.5.
void AddRamp(MeshData& out, const glm::mat4& m, PartColor c) {
    AddMoved(out, m, [&](MeshData& local) {
        const float h = 0.5f;
        AddQuad(local, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, c);    // bottom
        AddQuad(local, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, c);        // back wall
        AddQuad(local, {h, -h, -h}, {-h, -h, -h}, {-h, h, h}, {h, h, h}, c);      // slope
        AddTriangle(local, {h, -h, -h}, {h, h, h}, {h, -h, h}, c);
        AddTriangle(local, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, c);
    });
}

void AddWing(MeshData& out, const glm::mat4& m, PartColor c) {
    AddMoved(out, m, [&](MeshData& local) {
        // The halves are closed solids that meet at x = 0, where their root faces lie against each
        // other and stay hidden.
        AddWingHalf(local, 1.0f, c);
        AddWingHalf(local, -1.0f, c);
    });
}

namespace {

const Color kTyre{0.08f, 0.08f, 0.09f};
const Color kGlass{0.14f, 0.19f, 0.27f};
const Color kMetal{0.45f, 0.47f, 0.5f};

// The front is +Z, where the pale lamps are. The cabin's underside (0.85) dips below the hull's
// top (0.875) so no gap shows, and panes and lamps stand 0.01 to 0.03 proud of the walls behind
// them, which keeps them from flickering in the depth test.
void BuildCarBody(MeshData& m) {
    AddBox(m, PartMatrix({0, 0.6f, 0}, {1.8f, 0.55f, 4.2f}), PartColor::Tint());
    AddBox(m, PartMatrix({0, 1.175f, -0.3f}, {1.5f, 0.65f, 2.0f}), PartColor::Tint(0.88f));
    AddBox(m, PartMatrix({0, 1.2f, 0.71f}, {1.36f, 0.46f, 0.04f}), PartColor::Fixed(kGlass));
    AddBox(m, PartMatrix({0, 1.2f, -1.31f}, {1.36f, 0.46f, 0.04f}), PartColor::Fixed(kGlass));
    for (float x : {-0.76f, 0.76f}) AddBox(m, PartMatrix({x, 1.2f, -0.3f}, {0.02f, 0.44f, 1.7f}), PartColor::Fixed(kGlass));
    for (float x : {-0.6f, 0.6f}) {
        AddBox(m, PartMatrix({x, 0.72f, 2.1f}, {0.35f, 0.14f, 0.02f}), PartColor::Fixed({1.0f, 0.95f, 0.75f}));
        AddBox(m, PartMatrix({x, 0.72f, -2.1f}, {0.35f, 0.14f, 0.02f}), PartColor::Fixed({0.85f, 0.08f, 0.06f}));
    }
}

void BuildCar(MeshData& m) {
    BuildCarBody(m);
    // The axle height 0.36 is half the diameter 0.72, so the tyres just touch y = 0.
    for (float x : {-0.75f, 0.75f})
        for (float z : {-1.35f, 1.35f})
            AddCylinder(m, PartMatrix({x, 0.36f, z}, {0.72f, 0.3f, 0.72f}, {0, 0, 90}), PartColor::Fixed(kTyre), 12);
}

// A tyre with a pale hub on both faces and five dark spokes across it: a turning wheel reads as
// turning, a still one as still.
void BuildWheel(MeshData& m) {
    // Centred on the origin with its axle along X, so that a rotation about X spins it in place.
    // The diameter is 1 and the width 0.3.
    AddCylinder(m, PartMatrix({0, 0, 0}, {1.0f, 0.3f, 1.0f}, {0, 0, 90}), PartColor::Fixed(kTyre), 16);
    const Color rim{0.72f, 0.73f, 0.76f};
    for (float side : {-1.0f, 1.0f}) {
        // The layers step outwards: tyre face at 0.15, hub to 0.16, spokes to 0.175, so each shows
        // in front of the last.
        AddCylinder(m, PartMatrix({0.15f * side, 0, 0}, {0.62f, 0.02f, 0.62f}, {0, 0, 90}), PartColor::Fixed(rim), 14);
        // A bar crosses the whole hub, so five bars 36 degrees apart cover the half turn and show
        // as ten arms.
        for (int k = 0; k < 5; ++k)
            AddBox(m, PartMatrix({0.165f * side, 0, 0}, {0.02f, 0.52f, 0.07f}, {36.0f * static_cast<float>(k), 0, 0}),
                   PartColor::Fixed(kMetal));
    }
}

// Half of the car's wings, hinged at the body's side (the origin) and reaching out along
// `side` X: the main wing, the rear one and the jet pod under it.
void BuildWingHalf(MeshData& m, float side) {
    // AddWingHalf reaches 0.5, so the scale of 3.4 puts the tip 1.7 from the hinge.
    AddMoved(m, PartMatrix({0, 0, 0}, {3.4f, 1.0f, 2.4f}), [&](MeshData& local) { AddWingHalf(local, side, PartColor::Tint()); });
    AddMoved(m, PartMatrix({0, 0.1f, -1.8f}, {1.2f, 1.0f, 1.2f}),
             [&](MeshData& local) { AddWingHalf(local, side, PartColor::Tint(0.9f)); });
    AddCylinder(m, PartMatrix({0.3f * side, -0.15f, -0.4f}, {0.4f, 1.4f, 0.4f}, {90, 0, 0}), PartColor::Fixed(kMetal), 10);
}

// Both sides in one mesh, placed in the car's own space with the wing at y = 0.9, unlike
// BuildWingHalf, whose origin is the hinge.
void BuildWings(MeshData& m) {
    AddWing(m, PartMatrix({0, 0.9f, 0}, {5.0f, 1.0f, 2.4f}), PartColor::Tint());
    AddWing(m, PartMatrix({0, 1.0f, -1.8f}, {2.6f, 1.0f, 1.2f}), PartColor::Tint(0.9f));
    for (float x : {-1.2f, 1.2f})
        AddCylinder(m, PartMatrix({x, 0.75f, -0.4f}, {0.4f, 1.4f, 0.4f}, {90, 0, 0}), PartColor::Fixed(kMetal), 10);
}

void BuildFlyer(MeshData& m) {
    AddCylinder(m, PartMatrix({0, 1.2f, -0.2f}, {0.9f, 5.0f, 0.9f}, {90, 0, 0}), PartColor::Tint(), 12);
    // Centred on the front end of the fuselage (-0.2 + 2.5 = 2.3) and equally thick, so the nose
    // continues the tube without a step.
    AddSphere(m, PartMatrix({0, 1.2f, 2.3f}, {0.9f, 0.9f, 1.3f}), PartColor::Tint(), 6, 12);
    AddSphere(m, PartMatrix({0, 1.6f, 1.0f}, {0.6f, 0.5f, 1.3f}), PartColor::Fixed(kGlass), 6, 10);
    AddWing(m, PartMatrix({0, 1.3f, 0.3f}, {7.0f, 1.5f, 3.0f}), PartColor::Tint(0.92f));
    AddWing(m, PartMatrix({0, 1.4f, -2.3f}, {2.4f, 1.0f, 1.2f}), PartColor::Tint(0.92f));
    AddBox(m, PartMatrix({0, 1.95f, -2.4f}, {0.08f, 1.1f, 0.8f}), PartColor::Tint(0.85f));
    for (float x : {-0.8f, 0.8f}) {
        AddBox(m, PartMatrix({x, 0.55f, 0.5f}, {0.06f, 0.7f, 0.06f}), PartColor::Fixed(kMetal));
        // Radius 0.2 at height 0.2: the wheels rest on y = 0.
        AddCylinder(m, PartMatrix({x, 0.2f, 0.5f}, {0.4f, 0.15f, 0.4f}, {0, 0, 90}), PartColor::Fixed(kTyre), 10);
    }
}

void BuildTree(MeshData& m) {
    AddCylinder(m, PartMatrix({0, 1.0f, 0}, {0.35f, 2.0f, 0.35f}), PartColor::Fixed({0.4f, 0.26f, 0.13f}), 8);
    const Color leaves{0.22f, 0.52f, 0.2f};
    // The crown starts at y = 1.6 and swallows the trunk's top at 2.0. Its green is tinted, so an
    // object's colour shifts the leaves while the trunk stays brown.
    AddSphere(m, PartMatrix({0, 2.7f, 0}, {2.2f, 2.2f, 2.2f}), PartColor{leaves, true}.On(Surface::Foliage), 5, 8);
    AddSphere(m, PartMatrix({0, 3.75f, 0}, {1.5f, 1.5f, 1.5f}),
              PartColor{Color(leaves.r * 1.15f, leaves.g * 1.15f, leaves.b * 1.15f), true}.On(Surface::Foliage), 4, 7);
}

void BuildBuilding(MeshData& m) {
    // Walls from 0 to 19.7 with the roof slab on top up to 20, so the origin is at street level.
    AddBox(m, PartMatrix({0, 9.85f, 0}, {10.0f, 19.7f, 10.0f}), PartColor{Color(0.82f, 0.8f, 0.76f), true}.On(Surface::Facade));
    AddBox(m, PartMatrix({0, 19.85f, 0}, {10.0f, 0.3f, 10.0f}), PartColor{Color(0.5f, 0.5f, 0.52f), true}.On(Surface::Pavement));
    // Window bands are single quads just off the walls: only their face is ever seen, and a
    // street of buildings stays cheap to draw.
    const PartColor window = PartColor::Fixed({0.2f, 0.3f, 0.42f}).On(Surface::Facade);
    const Vector3 up(0, 0.7f, 0), alongX(4.2f, 0, 0), alongZ(0, 0, 4.2f);
    for (int floor = 0; floor < 6; ++floor) {
        float y = 2.2f + 3.2f * static_cast<float>(floor);
        // The 0.05 gap to the wall at 5.0 keeps the depth test from mixing the two. The order of
        // the half-edges decides the facing: up x alongZ looks along +X, and swapping them gives
        // -X.
        AddFacingQuad(m, {5.05f, y, 0}, up, alongZ, window);
        AddFacingQuad(m, {-5.05f, y, 0}, alongZ, up, window);
        AddFacingQuad(m, {0, y, 5.05f}, alongX, up, window);
        AddFacingQuad(m, {0, y, -5.05f}, up, alongX, window);
    }
}

// A smooth pseudo-random height field: a few sine waves at odd angles, the same on every run.
float HillHeight(float x, float z) {
    return 0.5f * std::sin(x * 0.011f + 0.7f) * std::cos(z * 0.009f - 1.3f) +
           0.3f * std::sin((x + z) * 0.023f + 2.1f) + 0.2f * std::cos((x - 0.6f * z) * 0.041f);
}

// A fixed scatter: the fraction part of a large sine, enough for placing trees.
float Scatter(float n) {
    // The large factor magnifies tiny differences in the sine, so nearby n give unrelated results
    // between 0 and 1.
    const float v = std::sin(n * 12.9898f) * 43758.5453f;
    return v - std::floor(v);
}

void BuildHills(MeshData& m) {
    // Rings of facets from flat ground at the inner edge up to ridges 60 to 150 m high halfway
    // out, falling again to the outer edge, so the far country rises over the plain and sinks
    // into the haze at the horizon.
    constexpr int kSegments = 72;
    constexpr float kRadii[] = {430.0f, 500.0f, 580.0f, 670.0f, 760.0f, 860.0f, 980.0f};
    constexpr int kRings = static_cast<int>(sizeof kRadii / sizeof kRadii[0]);
    constexpr float kPi = 3.14159265358979f;
    auto point = [&](int ring, int seg) {
        // Segment 72 wraps to 0, so callers may ask for seg + 1 and the ring closes on identical
        // points.
        const float a = 2.0f * kPi * static_cast<float>(seg % kSegments) / kSegments;
        const float r = kRadii[ring];
        const float x = r * std::cos(a), z = r * std::sin(a);
        const float t = (r - kRadii[0]) / (kRadii[kRings - 1] - kRadii[0]);
        // The exponent moves the crest inwards: the sine peaks at t of about 0.42, a radius near
        // 661, close to the 670 ring.
        const float rise = std::sin(kPi * std::pow(t, 0.8f));
        // Both edges are sunk half a unit below zero. Between them the two noise factors span 60
        // to 150 and 0.4 to 1, so before `rise` a point gets 24 to 150.
        const float h = (ring == 0 || ring == kRings - 1)
                            ? -0.5f
                            : rise * (60.0f + 90.0f * (0.5f + 0.5f * HillHeight(x, z))) * (0.7f + 0.3f * HillHeight(z, x));
        return Vector3(x, h, z);
    };
    const PartColor ground = PartColor::Tint().On(Surface::Terrain);
    for (int ring = 0; ring + 1 < kRings; ++ring)
        for (int seg = 0; seg < kSegments; ++seg)
            // Outward along the rings, round the ring: the quad faces up.
            AddQuad(m, point(ring, seg), point(ring, seg + 1), point(ring + 1, seg + 1), point(ring + 1, seg), ground);
    // Woods on the nearer slopes: four-sided spires of dark green.
    const PartColor needles = PartColor::Fixed({0.16f, 0.34f, 0.16f}).On(Surface::Foliage);
    for (int i = 0; i < 420; ++i) {
        const float a = 2.0f * kPi * Scatter(static_cast<float>(i) + 0.5f);
        // Radii from 440 to 740, which keeps the trees on the inner four bands.
        const float r = kRadii[0] + 10.0f + 300.0f * Scatter(static_cast<float>(i) * 1.7f + 3.0f);
        const float segF = a / (2.0f * kPi) * kSegments;
        // Finds the band that holds r: for 600 it passes 500 and 580 and stops at ring 2, where t
        // is 20 / 90. The bound keeps ring + 1 inside the table.
        int ring = 0;
        while (ring + 2 < kRings && kRadii[ring + 1] < r) ++ring;
        // The ground under the tree, from the facet it stands on.
        const int seg = static_cast<int>(segF);
        const float t = (r - kRadii[ring]) / (kRadii[ring + 1] - kRadii[ring]), u = segF - static_cast<float>(seg);
        const Vector3 p00 = point(ring, seg), p01 = point(ring, seg + 1), p10 = point(ring + 1, seg),
                      p11 = point(ring + 1, seg + 1);
        // Blends the facet's four corner heights, first round the ring by u, then outwards by t.
        // The unit taken off is added back to the spire's lower corners, so these lie at the
        // blended height and the tip ends up height - 1 above it.
        const float y = glm::mix(glm::mix(p00.y, p01.y, u), glm::mix(p10.y, p11.y, u), t) - 1.0f;
        const Vector3 base(r * std::cos(a), y, r * std::sin(a));
        const float height = 10.0f + 10.0f * Scatter(static_cast<float>(i) * 3.1f), half = height * 0.28f;
        const Vector3 top = base + Vector3(0.0f, height, 0.0f);
        const Vector3 c[4] = {base + Vector3(-half, 1.0f, -half), base + Vector3(half, 1.0f, -half),
                              base + Vector3(half, 1.0f, half), base + Vector3(-half, 1.0f, half)};
        // Corner, tip, next corner: this order faces the sides outwards. The underside is left
        // open.
        for (int k = 0; k < 4; ++k) AddTriangle(m, c[k], top, c[(k + 1) % 4], needles);
    }
}

void BuildRoad(MeshData& m) {
    // The slab's top is at 0.06 and the paint lies 0.015 above it to stay clear in the depth test.
    AddBox(m, PartMatrix({0, 0.03f, 0}, {8.0f, 0.06f, 10.0f}), PartColor{Color(0.24f, 0.24f, 0.26f), true}.On(Surface::Asphalt));
    const Color paint{0.92f, 0.92f, 0.88f};
    // Dashes cover z from -4 to -1 and from 1 to 4. The gap between them is 2, and so is the gap
    // across the joint when tiles are laid end to end every 10 units.
    for (float z : {-2.5f, 2.5f}) AddPlane(m, PartMatrix({0, 0.075f, z}, {0.15f, 1.0f, 3.0f}), PartColor::Fixed(paint));
    for (float x : {-3.7f, 3.7f}) AddPlane(m, PartMatrix({x, 0.075f, 0}, {0.15f, 1.0f, 10.0f}), PartColor::Fixed(paint));
}

}  // namespace

// The simple shapes come at unit size, to be scaled by the object, while the composite ones are
// built at their own dimensions.
MeshData BuildShape(MeshShape shape) {
    MeshData m;
    const glm::mat4 unit(1.0f);
    switch (shape) {
        case MeshShape::Box: AddBox(m, unit, PartColor::Tint()); break;
        case MeshShape::Cylinder: AddCylinder(m, unit, PartColor::Tint()); break;
        case MeshShape::Sphere: AddSphere(m, unit, PartColor::Tint(), 10, 16); break;
        case MeshShape::Plane: AddPlane(m, unit, PartColor::Tint()); break;
        case MeshShape::Ramp: AddRamp(m, unit, PartColor::Tint()); break;
        case MeshShape::Wing: AddWing(m, unit, PartColor::Tint()); break;
        case MeshShape::Car: BuildCar(m); break;
        case MeshShape::Wings: BuildWings(m); break;
        case MeshShape::Flyer: BuildFlyer(m); break;
        case MeshShape::Tree: BuildTree(m); break;
        case MeshShape::Building: BuildBuilding(m); break;
        case MeshShape::Road: BuildRoad(m); break;
        case MeshShape::CarBody: BuildCarBody(m); break;
        case MeshShape::Wheel: BuildWheel(m); break;
        case MeshShape::WingL: BuildWingHalf(m, -1.0f); break;
        case MeshShape::WingR: BuildWingHalf(m, 1.0f); break;
        case MeshShape::Hills: BuildHills(m); break;
        // No geometry: the caller gets an empty mesh, for which ComputeBounds returns a default
        // box.
        case MeshShape::Count: break;
    }
    return m;
}

}  // namespace zk
