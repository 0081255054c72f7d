#include "engine/effects/stride_swing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace zk::stridetest {
namespace {

class Strides : public ::testing::Test {
protected:
    void SetUp() override {
        walker = GameObject::Create("Walker");
        for (float offset : {0.0f, 0.5f}) {
            GameObject* leg = GameObject::Create(offset == 0.0f ? "LegL" : "LegR");
            leg->transform()->SetParent(walker->transform(), false);
            auto* s = leg->AddComponent<StrideSwing>();
            s->body = walker->transform();
            s->phaseOffset = offset;
            (offset == 0.0f ? left : right) = s;
        }
        world.Frames(1);
    }
    // Walks `metres` along +Z in `frames` frames.
    void Walk(float metres, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->transform()->SetPosition(walker->transform()->position() + Vector3(0, 0, metres / static_cast<float>(frames)));
            world.Frames(1);
        }
    }
    World world;
    GameObject* walker = nullptr;
    StrideSwing* left = nullptr;
    StrideSwing* right = nullptr;
};

TEST_F(Strides, LegsSwingInTurnAsTheWalkerCoversGroundAndRestWhenItStands) {
    EXPECT_FALSE(left->striding());
    // A quarter stride: the left leg fully forward, the right one fully back.
    Walk(left->strideLength * 0.25f, 30);
    EXPECT_TRUE(left->striding());
    EXPECT_NEAR(left->angle(), left->amplitude, 0.5f);
    EXPECT_NEAR(right->angle(), -right->amplitude, 0.5f);
    // Half a stride more: they have changed places.
    Walk(left->strideLength * 0.5f, 30);
    EXPECT_NEAR(left->angle(), -left->amplitude, 0.5f);
    EXPECT_NEAR(right->angle(), right->amplitude, 0.5f);
    // The leg's own pose turns by that angle about its axis.
    const Vector3 down = left->transform()->localRotation() * Vec3::down;
    EXPECT_NEAR(std::asin(std::fabs(down.z)) * 57.2957795f, left->amplitude, 0.5f);

    world.Seconds(1.0);  // standing
    EXPECT_FALSE(left->striding());
    EXPECT_EQ(left->angle(), 0.0f);
    EXPECT_EQ(right->angle(), 0.0f);
}

TEST_F(Strides, ASlowWalkStepsSlowerAndFallingOrAFrozenGameTakesNoStep) {
    // The same ground at a third of the pace reaches the same point of the stride.
    Walk(left->strideLength * 0.25f, 90);
    EXPECT_NEAR(left->angle(), left->amplitude, 0.5f);
    world.Seconds(1.0);
    // Dropped straight down: no ground covered.
    for (int i = 0; i < 30; ++i) {
        walker->transform()->SetPosition(walker->transform()->position() + Vector3(0, -0.2f, 0));
        world.Frames(1);
    }
    EXPECT_FALSE(left->striding());
    EXPECT_EQ(left->angle(), 0.0f);
    // A frozen game holds the pose whatever moves.
    Walk(left->strideLength * 0.1f, 10);
    const float held = left->angle();
    Time::timeScale = 0.0f;
    Walk(left->strideLength * 0.3f, 10);
    Time::timeScale = 1.0f;
    EXPECT_EQ(left->angle(), held);
}

}  // namespace
}  // namespace zk::stridetest
