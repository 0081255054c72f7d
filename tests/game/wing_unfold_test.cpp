// The car's wings seen unfolding: each half follows how far the Wings object is open, standing
// folded up at the body's side when shut (and not drawn), flat when open.
#include "game/wing_unfold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk::wingtest {
namespace {

struct OpenCase {
    float scale;      // of the Wings object
    float open;       // shown
    bool drawn;
    float tipUpMin, tipUpMax;  // the left tip's height over the hinge, as a share of its reach
};
const OpenCase kOpens[] = {
    {0.0f, 0.0f, false, 0.99f, 1.0001f},
    {0.2f, 0.2f, true, 0.75f, 0.85f},
    {0.5f, 0.5f, true, 0.35f, 0.4f},
    {1.0f, 1.0f, true, 0.0f, 1e-5f},
    {1.7f, 1.0f, true, 0.0f, 1e-5f},  // an overshooting ease stays flat
    {-0.3f, 0.0f, false, 0.99f, 1.0001f},
    {std::numeric_limits<float>::quiet_NaN(), 0.0f, false, 0.99f, 1.0001f},
};

TEST(WingUnfold, EachHalfSwingsDownFromFoldedAsTheWingsOpen) {
    World world;
    GameObject* car = GameObject::Create("Car");
    GameObject* wings = GameObject::Create("Wings");
    wings->transform()->SetParent(car->transform(), false);
    GameObject* left = GameObject::Create("WingL");
    left->transform()->SetParent(car->transform(), false);
    auto* fold = left->AddComponent<WingUnfold>();
    fold->opening = wings->transform();
    fold->hingeAxis = Vector3(0, 0, -1);
    fold->foldedAngle = 90.0f;
    for (const OpenCase& c : kOpens) {
        SCOPED_TRACE(c.scale);
        wings->transform()->SetLocalScale(Vector3(c.scale));
        world.Frames(1);
        EXPECT_FLOAT_EQ(fold->open(), c.open);
        EXPECT_EQ(left->transform()->localScale().x, c.drawn ? 1.0f : 0.0f);
        // The left wing reaches out along -X; folding lifts its tip.
        const Vector3 tip = left->transform()->localRotation() * Vec3::left;
        EXPECT_GE(tip.y, c.tipUpMin);
        EXPECT_LE(tip.y, c.tipUpMax);
        EXPECT_LE(tip.x, 1e-5f) << "never folds under the body";
    }
}

}  // namespace
}  // namespace zk::wingtest
