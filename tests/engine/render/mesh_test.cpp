/*
 * Checks the geometry that BuildShape produces and the two ways of adding it to another mesh:
 * AppendTransformed, which places it, and AppendBaked, which also multiplies in a colour. Two
 * helpers carry most of the work. ExpectConsistent tests indices, normals and winding triangle by
 * triangle, while SignedVolume shows whether a closed mesh as a whole faces out and has the right
 * size. The shape table drives one test per shape, and the remaining tests use a few shapes with
 * known counts and volumes.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zk {
namespace {

// Volume enclosed by a closed triangle mesh; positive only when every triangle faces out.
float SignedVolume(const MeshData& m) {
    double v = 0.0;
    // Written as t + 2 < size because size() - 2 would wrap round to a huge number on an empty
    // mesh.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vector3 a = m.vertices[m.indices[t]].position;
        Vector3 b = m.vertices[m.indices[t + 1]].position;
        Vector3 c = m.vertices[m.indices[t + 2]].position;
        // Each triangle and the origin span a tetrahedron of signed volume a . (b x c) / 6. Over a
        // closed mesh the parts outside cancel, so the origin may lie anywhere; with all triangles
        // reversed, a unit box would give -1.
        v += Dot(a, Cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Every triangle turns the way its own vertex normals point, and every normal is unit.
void ExpectConsistent(const MeshData& m, const char* what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    // Must come before the triangle loop, which uses the indices to read vertices without checking
    // them. A failed ASSERT leaves only this helper, and the calling test goes on.
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    for (const MeshVertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << what;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        // The length of this cross product is twice the triangle's area, and its direction follows
        // the winding.
        Vector3 face = Cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-7f) << what << ": zero-area triangle " << t / 3;
        // The three normals are summed because on a smooth shape no single vertex normal matches
        // the flat face; their sum still points to its outer side.
        ASSERT_GT(Dot(face, a.normal + b.normal + c.normal), 0.0f) << what << ": triangle " << t / 3 << " faces in";
    }
}

struct ShapeCase {
    MeshShape shape;
    Vector3 size;     // of the bounds
    float bottom;     // lowest y
    float centreX = 0.0f;  // across: the middle, but for a wing half hinged at its root
};

// Entries without a fourth value are centred on x = 0. WingL is 1.7 wide about -0.85, so it runs
// from -1.7 to its root at 0, and WingR mirrors it. CarBody starts at 0.325 and is 1.175 high,
// which ends at 1.5, the height of the whole Car.
const ShapeCase kShapes[] = {
    {MeshShape::Box, {1, 1, 1}, -0.5f},
    {MeshShape::Cylinder, {1, 1, 1}, -0.5f},
    {MeshShape::Sphere, {1, 1, 1}, -0.5f},
    {MeshShape::Plane, {1, 0, 1}, 0.0f},
    {MeshShape::Ramp, {1, 1, 1}, -0.5f},
    {MeshShape::Wing, {1, 0.06f, 0.5f}, -0.03f},
    {MeshShape::Car, {1.8f, 1.5f, 4.2f}, 0.0f},
    {MeshShape::Wings, {5.0f, 0.48f, 2.7f}, 0.55f},
    {MeshShape::Flyer, {7.0f, 2.5f, 5.75f}, 0.0f},
    {MeshShape::Tree, {2.2f, 4.5f, 2.2f}, 0.0f},
    {MeshShape::Building, {10.0f, 20.0f, 10.0f}, 0.0f},
    {MeshShape::Road, {8.0f, 0.075f, 10.0f}, 0.0f},
    {MeshShape::CarBody, {1.8f, 1.175f, 4.2f}, 0.325f},
    {MeshShape::Wheel, {0.35f, 1.0f, 1.0f}, -0.5f},
    {MeshShape::WingL, {1.7f, 0.48f, 2.7f}, -0.35f, -0.85f},
    {MeshShape::WingR, {1.7f, 0.48f, 2.7f}, -0.35f, 0.85f},
};

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, IsWellFormedAndHasItsNaturalSize) {
    const ShapeCase& c = GetParam();
    MeshData m = BuildShape(c.shape);
    std::string name(ShapeName(c.shape));
    ExpectConsistent(m, name.c_str());
    Bounds b = m.ComputeBounds();
    // Compositions carry small trim (lights, window bands) past their body.
    const float slack = c.size.x > 1.5f ? 0.2f : 1e-4f;
    EXPECT_NEAR(b.Size().x, c.size.x, slack) << name;
    EXPECT_NEAR(b.Size().y, c.size.y, slack) << name;
    EXPECT_NEAR(b.Size().z, c.size.z, slack) << name;
    EXPECT_NEAR(b.min.y, c.bottom, slack) << name;
    // Centred across, so a scene places a shape by its middle (and a car by its axle line).
    EXPECT_NEAR(b.Center().x, c.centreX, 1e-4f) << name;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a shape's name has to meet that too.
INSTANTIATE_TEST_SUITE_P(All, ShapeTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& p) { return std::string(ShapeName(p.param.shape)); });

TEST(MeshTest, ClosedPrimitivesEncloseTheirVolumeFacingOut) {
    const float pi = 3.14159265f;
    // Expected volumes for shapes one unit across: the ramp is half a box, the cylinder pi * 0.25
    // = 0.785, and the sphere pi / 6 = 0.524.
    struct Case {
        MeshShape shape;
        float volume, tolerance;
    };
    // Faceted round shapes enclose a little less than the true solid.
    for (const Case& c : {Case{MeshShape::Box, 1.0f, 1e-4f}, Case{MeshShape::Ramp, 0.5f, 1e-4f},
                          Case{MeshShape::Cylinder, pi / 4.0f, 0.04f}, Case{MeshShape::Sphere, pi / 6.0f, 0.05f}}) {
        EXPECT_NEAR(SignedVolume(BuildShape(c.shape)), c.volume, c.tolerance) << ShapeName(c.shape);
    }
}

TEST(MeshTest, BoxHasFourCornersPerFace) {
    MeshData box = BuildShape(MeshShape::Box);
    // A cube has 8 corners, but each is stored once for each of its three faces because the
    // normals differ: 6 faces of 4 make 24 vertices, and two triangles a face make 12.
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12u);
    MeshData plane = BuildShape(MeshShape::Plane);
    EXPECT_EQ(plane.vertices.size(), 4u);
    for (const MeshVertex& v : plane.vertices) EXPECT_EQ(v.normal, Vector3(0, 1, 0));
}

TEST(MeshTest, TransformKeepsFacesOutwardUnderMirrorAndStretch) {
    const MeshData box = BuildShape(MeshShape::Box);
    struct Case {
        const char* name;
        glm::mat4 m;
        float volume;
    };
    // The expected volume is the size of the determinant: 4 * 1 * 0.5 = 2, then 2, then 3. A
    // single mirror reverses the winding, so unless the index order is turned back the second case
    // would come out as -2. Two mirrors cancel and need no reordering.
    const Case cases[] = {
        {"stretched and turned", PartMatrix({3, 1, -2}, {4, 1, 0.5f}, {0, 30, 10}), 2.0f},
        {"mirrored", glm::scale(glm::mat4(1.0f), Vector3(-2, 1, 1)), 2.0f},
        {"mirrored twice", glm::scale(glm::mat4(1.0f), Vector3(-1, -1, 3)), 3.0f},
    };
    for (const Case& c : cases) {
        MeshData out;
        AppendTransformed(out, box, c.m);
        ExpectConsistent(out, c.name);
        EXPECT_NEAR(SignedVolume(out), c.volume, 1e-3f) << c.name;
        // A stretched face's normal stays square to the face.
        for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
            const MeshVertex& a = out.vertices[out.indices[t]];
            // One edge per triangle serves here because a box face is flat, so its normal is
            // square to each edge in it. The same test would fail on smooth shapes.
            Vector3 edge = out.vertices[out.indices[t + 1]].position - a.position;
            EXPECT_NEAR(Dot(Normalized(edge), a.normal), 0.0f, 1e-4f) << c.name;
        }
    }
}

TEST(MeshTest, AppendKeepsEarlierGeometryAndOffsetsIndices) {
    MeshData out = BuildShape(MeshShape::Plane);
    const MeshData box = BuildShape(MeshShape::Box);
    AppendTransformed(out, box, glm::translate(glm::mat4(1.0f), Vector3(0, 5, 0)));
    // The plane brings 4 vertices and 6 indices, the box 24 and 36. Box indices therefore start at
    // position 6, and each must be shifted by 4 to miss the plane's vertices.
    ASSERT_EQ(out.vertices.size(), 28u);
    ASSERT_EQ(out.indices.size(), 42u);
    for (size_t i = 6; i < out.indices.size(); ++i) EXPECT_GE(out.indices[i], 4u);
    EXPECT_NEAR(out.ComputeBounds().max.y, 5.5f, 1e-5f);
    EXPECT_NEAR(out.ComputeBounds().min.y, 0.0f, 1e-5f);
}

TEST(MeshTest, BakingMultipliesOnlyTintedParts) {
    MeshData car = BuildShape(MeshShape::Car);
    MeshData baked;
    AppendBaked(baked, car, glm::mat4(1.0f), Color(1.0f, 0.0f, 0.5f));
    // The loop reads both meshes by the same index, so baking must keep the number and order of
    // vertices.
    ASSERT_EQ(baked.vertices.size(), car.vertices.size());
    bool sawTinted = false, sawFixed = false;
    for (size_t i = 0; i < car.vertices.size(); ++i) {
        const MeshVertex& before = car.vertices[i];
        const MeshVertex& after = baked.vertices[i];
        EXPECT_EQ(after.tint, 0) << "a baked vertex no longer takes the renderer's colour";
        if (before.tint) {
            sawTinted = true;
            EXPECT_EQ(after.r, before.r);
            EXPECT_EQ(after.g, 0);
            // Half of an odd byte is not whole: 255 gives 127.5, and the tolerance of 1 accepts
            // either neighbour.
            EXPECT_NEAR(after.b, before.b / 2.0f, 1.0f);
        } else {
            sawFixed = true;
            EXPECT_EQ(after.r, before.r);
            EXPECT_EQ(after.g, before.g);
            EXPECT_EQ(after.b, before.b);
        }
    }
    // Without these two flags the loop would also pass on a car made of only one kind of vertex.
    EXPECT_TRUE(sawTinted);
    EXPECT_TRUE(sawFixed) << "a car has wheels and windows of their own colour";
}

TEST(MeshTest, ShapeNamesRoundTripAndUnknownIsEmpty) {
    for (const auto& [shape, name] : EnumNames<MeshShape>::List()) EXPECT_EQ(ShapeName(shape), name);
    // Ties the name list to the enum: a shape added before Count without a name makes the sizes
    // differ.
    EXPECT_EQ(EnumNames<MeshShape>::List().size(), static_cast<size_t>(MeshShape::Count));
    EXPECT_EQ(ShapeName(MeshShape::Count), "");
    // A value outside the enum must give an empty mesh, not some default shape.
    EXPECT_TRUE(BuildShape(static_cast<MeshShape>(99)).vertices.empty());
}

}  // namespace
}  // namespace zk
