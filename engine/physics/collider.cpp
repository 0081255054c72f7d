/*
 * Turns collider settings into Bullet collision shapes and ties each collider's enabled life to
 * the physics world. Enabling a collider adds it to its world's `PhysicsWorld`, and disabling or
 * destroying it takes it out again. `MakeShape` bakes the world scale into a new shape, while
 * `ShapeKey` condenses the settings so that a change can be noticed. Box, sphere and capsule
 * settings are forced up to a small minimum size, whereas a mesh with bad lists yields no shape.
 * Code that edits mesh lists in place must call `MarkChanged` afterwards.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
// Bullet misbehaves with degenerate shapes; a collider scaled to nothing stays a speck.
constexpr float kMinExtent = 1e-3f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// A triangle mesh shape that keeps its own copy of the triangles.
class OwnedMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base is built first and reads the triangles through the raw pointer while the parameter
    // still owns them; only then does `mesh_` take over. Bullet does not copy or own the mesh, so
    // it has to live as long as the shape.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};
}  // namespace

// `State` is complete only through internal.h, so the constructor and destructor have to be
// defined where that header is included.
Collider::Collider() : s_(std::make_unique<State>()) {}

// Covers a collider destroyed while still registered, so the world keeps no dangling pointer. The
// derived part is already gone here, so `Remove` must not reach `MakeShape` or `ShapeKey`.
Collider::~Collider() {
    if (s_->registered && s_->world) s_->world->Remove(this);
}

void Collider::Describe(Schema<Collider>& s) {
    s.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center);
}

// Once registered and clean, the owner settled at the last sync is the answer. Before that, or
// while dirty, the hierarchy is walked from the collider's own object upwards and the nearest
// Rigidbody wins. A static-only shape has no body, even below one.
Rigidbody* Collider::attachedRigidbody() const {
    if (s_->registered && !s_->dirty) return s_->owner;
    if (StaticOnly()) return nullptr;
    for (GameObject* o = gameObject(); o; o = o->parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::OnEnable() { world().GetSystem<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
    if (s_->registered && s_->world) s_->world->Remove(this);
}

// --- shapes ------------------------------------------------------------------------------------

void BoxCollider::Describe(Schema<BoxCollider>& s) {
    s.Inherit<Collider>().Field("size", &BoxCollider::size);
}

// Bullet takes half extents: a size of (2, 4, -6) at scale 1 gives (1, 2, 3). A flat side is
// raised to `kMinExtent`.
std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale) const {
    Vector3 half = 0.5f * glm::abs(size) * scale;
    half = glm::max(half, Vector3(kMinExtent));
    return std::make_unique<btBoxShape>(ToBt(half));
}
// The fourth slot is unused and stays constant, so it never signals a change.
Collider::Key BoxCollider::ShapeKey() const { return {size.x, size.y, size.z, 0.0f}; }

void SphereCollider::Describe(Schema<SphereCollider>& s) {
    s.Inherit<Collider>().Field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale) const {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3) becomes
    // 1.5.
    float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius) * s, kMinExtent));
}
Collider::Key SphereCollider::ShapeKey() const { return {radius, 0.0f, 0.0f, 0.0f}; }

void CapsuleCollider::Describe(Schema<CapsuleCollider>& s) {
    s.Inherit<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale) const {
    // Scenes can set any integer, so -1 is taken as X and 7 as Z.
    int axis = std::clamp(direction, 0, 2);
    float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
    float across = axis == 0 ? MaxAbs(scale.y, scale.z) : axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y);
    float r = std::max(std::fabs(radius) * across, kMinExtent);
    // Bullet measures the straight part between the two cap centres.
    float straight = std::max(std::fabs(height) * along - 2.0f * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}
Collider::Key CapsuleCollider::ShapeKey() const {
    return {radius, height, static_cast<float>(direction), 0.0f};
}

void MeshCollider::Describe(Schema<MeshCollider>& s) {
    s.Inherit<Collider>()
        .Property<std::vector<Vector3>>("vertices", [](const MeshCollider& m) { return m.vertices; },
                                        [](MeshCollider& m, std::vector<Vector3> v) {
                                            m.vertices = std::move(v);
                                            m.MarkChanged();
                                        })
        .Property<std::vector<int>>("triangles", [](const MeshCollider& m) { return m.triangles; },
                                    [](MeshCollider& m, std::vector<int> t) {
                                        m.triangles = std::move(t);
                                        m.MarkChanged();
                                    });
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vector3 scale) const {
    if (triangles.empty() || vertices.empty()) return nullptr;
    if (triangles.size() % 3 != 0) {
        Debug::LogError("MeshCollider on \"" + gameObject()->name + "\": the triangle list is not a multiple of 3");
        return nullptr;
    }
    const int n = static_cast<int>(vertices.size());
    // Every index is checked before one is used, since the loop below reads `vertices` unchecked.
    for (int i : triangles)
        if (i < 0 || i >= n) {
            Debug::LogError("MeshCollider on \"" + gameObject()->name + "\": a triangle names vertex " +
                            std::to_string(i) + " of " + std::to_string(n));
            return nullptr;
        }
    // The flags ask for 32-bit indices, so large meshes fit, and three-component vertices.
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Vector3 a = vertices[static_cast<size_t>(triangles[t])] * scale;
        Vector3 b = vertices[static_cast<size_t>(triangles[t + 1])] * scale;
        Vector3 c = vertices[static_cast<size_t>(triangles[t + 2])] * scale;
        // False skips the search for duplicate vertices, which would compare each corner with all
        // those stored before.
        mesh->addTriangle(ToBt(a), ToBt(b), ToBt(c), false);
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

// The counts alone would miss an edit that keeps both lists the same length; the revision catches
// it.
Collider::Key MeshCollider::ShapeKey() const {
    return {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), static_cast<float>(revision_), 0.0f};
}

// Replaces both lists with (cellsX + 1) * (cellsZ + 1) vertices and two triangles per cell. The
// lower clamp also prevents a division by zero.
void MeshCollider::SetGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, float (*height)(float, float)) {
    cellsX = std::clamp(cellsX, 1, 1024);
    cellsZ = std::clamp(cellsZ, 1, 1024);
    vertices.clear();
    triangles.clear();
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            // With sizeX 10 and two cells, x runs -5, 0, 5.
            float x = -0.5f * sizeX + sizeX * static_cast<float>(i) / static_cast<float>(cellsX);
            float z = -0.5f * sizeZ + sizeZ * static_cast<float>(j) / static_cast<float>(cellsZ);
            vertices.emplace_back(x, height ? height(x, z) : 0.0f, z);
        }
    // Must match the fill order above, x fastest: with two cells across, at(1, 1) is 1 * 3 + 1 =
    // 4.
    auto at = [&](int i, int j) { return j * (cellsX + 1) + i; };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            // Wound so the face normals point up (+Y).
            triangles.insert(triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            // Shares the diagonal with the first triangle: a single cell gives (0, 2, 1) and (1,
            // 2, 3).
            triangles.insert(triangles.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    // A new grid with the same cell counts but other heights differs only by its revision.
    MarkChanged();
}

}  // namespace zk
