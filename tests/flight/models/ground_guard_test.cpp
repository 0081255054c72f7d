// The ground guard on a small world: a ground slab, a building, and flyers of the shapes the
// playground gives them, moved by hand as a flight step moves them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "flight/flyer_controller.h"
#include "flight/models/ground_guard.h"

namespace zk::flighttest {
namespace {

using flight::GroundGuard;

// The flyer's body and shape, as the playground has them.
enum class Shape { Ball, CentredBox, BoxAboveFeet, None };
struct FlyerKind {
    const char* name;
    Shape shape;
    bool kinematic;  // else a dynamic body held in place
};
const FlyerKind kKinds[] = {
    {"creature or glider: kinematic ball", Shape::Ball, true},
    {"rotorcraft: held box about its root", Shape::CentredBox, false},
    {"jet suit: held box above its feet", Shape::BoxAboveFeet, false},
    {"no collider", Shape::None, true},
};

// One frame's move, from a start above the ground.
struct Move {
    const char* name;
    Vector3 from, by;
};
const Move kMoves[] = {
    {"sinking slowly", {0, 1.2f, 0}, {0, -0.4f, 0}},
    {"diving fast", {0, 30, 0}, {0, -60, 0}},
    {"gliding down at a slant", {0, 2, 0}, {8, -5, 3}},
    {"sinking while resting on it", {0, 0.0f, 0}, {0, -0.3f, 0}},
};

class GroundGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* ground = GameObject::Create("Road");
        ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->size = Vector3(4000, 1, 4000);
        GameObject* hangar = GameObject::Create("Hangar");
        hangar->transform()->SetPosition(Vector3(0, 0, 40));
        auto* walls = hangar->AddComponent<BoxCollider>();
        walls->center = Vector3(0, 10, 0);
        walls->size = Vector3(10, 20, 10);
        world.Frames(1);
    }
    // A flyer whose lowest point is `lowest` below (or above) its root.
    GameObject* Flyer(const FlyerKind& k, float& lowest) {
        GameObject* g = GameObject::Create("Flyer");
        auto* body = g->AddComponent<Rigidbody>();
        body->isKinematic = k.kinematic;
        body->useGravity = false;
        body->constraints = RigidbodyConstraints::FreezeAll;
        lowest = 0.0f;
        switch (k.shape) {
            case Shape::Ball:
                g->AddComponent<SphereCollider>()->radius = 0.5f;
                lowest = -0.5f;
                break;
            case Shape::CentredBox:
                g->AddComponent<BoxCollider>()->size = Vector3(3, 1, 7);
                lowest = -0.5f;
                break;
            case Shape::BoxAboveFeet: {
                auto* box = g->AddComponent<BoxCollider>();
                box->center = Vector3(0, 1, 0);
                box->size = Vector3(1, 2, 1);
                break;
            }
            case Shape::None: break;
        }
        return g;
    }
    // One guarded step that moves the flyer's root by `by`.
    void Step(GroundGuard& guard, GameObject* flyer, Vector3 by) {
        Transform* root = flyer->transform();
        guard.Guard(*flyer->GetComponent<Rigidbody>(), root, [&] { root->SetPosition(root->position() + by); });
        world.Frames(1);
    }

    World world;
};

TEST_F(GroundGuardTest, NoStepLeavesAFlyerBelowTheGround) {
    for (const FlyerKind& k : kKinds) {
        for (const Move& m : kMoves) {
            SCOPED_TRACE(std::string(k.name) + ", " + m.name);
            float lowest = 0.0f;
            GameObject* flyer = Flyer(k, lowest);
            // A flyer starting on the ground rests a hair into it; one without a shape just
            // clear of it.
            const bool solid = k.shape != Shape::None;
            const float rest = solid ? -GroundGuard::kSink : GroundGuard::kSkin;
            Vector3 from = m.from;
            if (from.y <= 0.0f) from.y = rest - lowest;
            flyer->transform()->SetPosition(from);
            world.Frames(1);
            GroundGuard guard;
            for (int frame = 0; frame < 3; ++frame) Step(guard, flyer, m.by);
            const Vector3 at = flyer->transform()->position();
            // Its lowest point is on the ground: at most a hair into it (touching), never
            // through; a step that ends just on the surface is left there.
            EXPECT_GE(at.y + lowest, rest - 1e-3f);
            EXPECT_LE(at.y + lowest, solid ? 1e-3f : rest + 1e-3f);
            // The way along the ground is kept.
            EXPECT_NEAR(at.x, from.x + 3.0f * m.by.x, 1e-3f);
            EXPECT_NEAR(at.z, from.z + 3.0f * m.by.z, 1e-3f);
            Destroy(flyer);
            world.Frames(1);
        }
    }
}

TEST_F(GroundGuardTest, AFlyerIsStoppedAtAWallAndFliesFreelyElsewhere) {
    float lowest = 0.0f;
    GameObject* flyer = Flyer(kKinds[0], lowest);
    flyer->transform()->SetPosition(Vector3(0, 5, 30));
    world.Frames(1);
    GroundGuard guard;
    // Into the hangar's wall at z = 35: stopped short of it, still at its height.
    Step(guard, flyer, Vector3(0, 0, 8));
    Vector3 at = flyer->transform()->position();
    EXPECT_LT(at.z, 35.0f);
    EXPECT_GT(at.z, 34.5f);
    EXPECT_NEAR(at.y, 5.0f, 1e-4f);
    // Up and over the roof (20): nothing in the way.
    Step(guard, flyer, Vector3(0, 20, 0));
    Step(guard, flyer, Vector3(0, 0, 10));
    at = flyer->transform()->position();
    EXPECT_NEAR(at.z, 44.9f, 0.2f);
    EXPECT_NEAR(at.y, 25.0f, 1e-4f);
    // Down onto the roof: it rests on it.
    Step(guard, flyer, Vector3(0, -30, 0));
    EXPECT_NEAR(flyer->transform()->position().y + lowest, 20.0f - GroundGuard::kSink, 1e-3f);
}

TEST_F(GroundGuardTest, TheCameraIsKeptAboveTheGroundAndGoesBackWhenClear) {
    float lowest = 0.0f;
    GameObject* flyer = Flyer(kKinds[0], lowest);
    flyer->transform()->SetPosition(Vector3(0, 0.48f, 0));
    auto* controller = flyer->AddComponent<FlyerController>();
    GameObject* arm = GameObject::Create("SpringArm");
    arm->transform()->SetParent(flyer->transform(), false);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetParent(arm->transform(), false);
    eye->transform()->SetLocalPosition(Vector3(0, 3, -12));
    controller->characterCamera = eye->AddComponent<Camera>();
    world.Frames(1);
    GroundGuard guard;
    struct Pitch {
        float degrees;
        bool underground;  // where the arm alone would put the camera
    };
    for (Pitch p : {Pitch{10, false}, Pitch{-40, true}, Pitch{-80, true}, Pitch{20, false}}) {
        SCOPED_TRACE(p.degrees);
        arm->transform()->SetLocalEulerAngles(Vector3(p.degrees, 0, 0));
        Step(guard, flyer, Vector3(0));
        EXPECT_GT(eye->transform()->position().y, 0.0f);
        if (p.underground)
            EXPECT_LT(glm::length(eye->transform()->localPosition()), glm::length(Vector3(0, 3, -12)));
        else
            EXPECT_EQ(eye->transform()->localPosition(), Vector3(0, 3, -12));  // its own place again
    }
}

}  // namespace
}  // namespace zk::flighttest
