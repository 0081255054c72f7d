// The shapes the physics world sees. A collider on an object with a Rigidbody (or below one,
// with no body in between) moves with that body; any other collider is static and follows
// its transform. A trigger collider is a volume: nothing bumps into it, and it reports the
// colliders that enter and leave it. Only shown objects with enabled colliders take part.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

class btCollisionShape;

namespace zk {

template <class T> class Schema;
struct PhysicsAccess;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    static void Describe(Schema<Collider>& s);

    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's axes.
    Vector3 center{0.0f};

    // The body this collider moves with, or null for a static one.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend struct PhysicsAccess;
    // A new shape for these settings and this world scale, or null when the settings make no
    // shape (an empty or broken mesh).
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const = 0;
    // A summary of the shape settings; a change rebuilds the shape.
    using Key = std::array<float, 4>;
    virtual Key ShapeKey() const = 0;
    // Static-only shapes (triangle meshes) never join a moving body.
    virtual bool StaticOnly() const { return false; }

private:
    struct State;
    std::unique_ptr<State> s_;
};

class BoxCollider final : public Collider {
public:
    static void Describe(Schema<BoxCollider>& s);
    Vector3 size{1.0f};

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Key ShapeKey() const override;
};

class SphereCollider final : public Collider {
public:
    static void Describe(Schema<SphereCollider>& s);
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Key ShapeKey() const override;
};

class CapsuleCollider final : public Collider {
public:
    static void Describe(Schema<CapsuleCollider>& s);
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // the long axis: 0 X, 1 Y, 2 Z

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Key ShapeKey() const override;
};

// Static ground: a triangle mesh in the object's space (roads, terrain, ramps). Never moves
// with a body. Triangles index into `vertices`, three per triangle.
class MeshCollider final : public Collider {
public:
    static void Describe(Schema<MeshCollider>& s);
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    // A flat rectangle of `sizeX` by `sizeZ` centred on the origin, split into cells; the
    // height of each vertex comes from `height(x, z)` when given.
    void SetGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, float (*height)(float x, float z) = nullptr);
    // Call after editing the lists in place, so the shape is rebuilt.
    void MarkChanged() { revision_++; }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Key ShapeKey() const override;
    bool StaticOnly() const override { return true; }

private:
    uint64_t revision_ = 0;
};

}  // namespace zk
