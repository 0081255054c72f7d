/*
 * Drives EffectsDraw by hand, without a window: objects with particle or trail components are
 * created in a World, Update is called with chosen time steps, and the live counts or the vertices
 * from Build are checked. Expected counts come from rate times time, so changing a step length or
 * the emit rate means working them out again. Objects must exist before the Step that should
 * notice them.
 */
#include "engine/render/effects_draw.h"

#include <gtest/gtest.h>

#include "engine/effects/effects.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk {
namespace {

class EffectsDrawTest : public testing::Test {
protected:
    // A dt of zero stands for a frozen game: Update still runs, but no time passes.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) fx.Update(world, dt);
    }
    World world;
    EffectsDraw fx;
};

TEST_F(EffectsDrawTest, EmittingEffectStreamsPuffsThatDieOut) {
    GameObject* jet = GameObject::Create("Jet");
    auto* ps = jet->AddComponent<ParticleSystem>();
    ASSERT_TRUE(ps->isEmitting());
    Step(0.1f);
    EXPECT_EQ(fx.liveParticles(), 4) << "40 a second";
    Step(0.1f, 30);
    EXPECT_LE(fx.liveParticles(), EffectsDraw::kParticlesPerEffect);
    // After about three seconds births and deaths balance at rate times life; the tolerance of 4
    // is one step's worth of puffs at 40 a second.
    EXPECT_NEAR(fx.liveParticles(), EffectsDraw::kEmitRate * EffectsDraw::kParticleLife, 4.0f);

    ps->Stop();
    Step(0.1f, 3);
    EXPECT_GT(fx.liveParticles(), 0) << "the puffs already out fade in their own time";
    // With the three steps above this makes 0.9 seconds since Stop, longer than a puff lives.
    Step(0.1f, 6);
    EXPECT_EQ(fx.liveParticles(), 0);
}

TEST_F(EffectsDrawTest, FrozenGameFreezesEffectsAndHidingClearsThem) {
    GameObject* jet = GameObject::Create("Jet");
    jet->AddComponent<ParticleSystem>();
    Step(0.1f, 3);
    int before = fx.liveParticles();
    Step(0.0f, 100);
    EXPECT_EQ(fx.liveParticles(), before);
    jet->SetActive(false);
    // Hiding must take effect even with a zero step, so visibility cannot depend on time passing.
    Step(0.0f);
    EXPECT_EQ(fx.liveParticles(), 0);
    EXPECT_EQ(fx.effectCount(), 0u);
    Destroy(jet);
    world.Frames(1);
    Step(0.1f);
    EXPECT_EQ(fx.effectCount(), 0u);
}

TEST_F(EffectsDrawTest, TrailFollowsTheObjectAndFadesAfterItsTime) {
    GameObject* tip = GameObject::Create("WingTip");
    auto* trail = tip->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 10; ++i) {
        tip->transform()->SetPosition(Vector3(0, 0, static_cast<float>(i)));
        Step(0.1f);
    }
    EXPECT_EQ(fx.trailPoints(), 5) << "half a second of trail at ten points a second";
    std::vector<FxVertex> vs;
    std::vector<std::uint32_t> is;
    fx.Build(glm::mat4(1.0f), vs, is);
    // Each point gives two vertices, one per edge of the ribbon, so 5 points make 10; the 4 gaps
    // between them take two triangles, or 6 indices, each.
    EXPECT_EQ(vs.size(), 10u);
    EXPECT_EQ(is.size(), 4u * 6u);
    for (std::uint32_t i : is) ASSERT_LT(i, vs.size());

    // Another 0.3 seconds ages out the three oldest of the five points.
    Step(0.1f, 3);
    EXPECT_EQ(fx.trailPoints(), 2) << "standing still lays nothing new";
    trail->emitting = false;
    Step(0.1f, 10);
    EXPECT_EQ(fx.trailPoints(), 0);

    trail->emitting = true;
    tip->transform()->SetPosition(Vector3(5, 0, 0));
    Step(0.1f);
    tip->transform()->SetPosition(Vector3(6, 0, 0));
    Step(0.1f);
    // Two points exist by now, at x = 5 and 6. The next step lays one at 6 although the object has
    // not moved, so clearing must also forget the last position.
    trail->Clear();
    Step(0.1f);
    EXPECT_EQ(fx.trailPoints(), 1) << "a cleared trail starts again from where the object is";
}

TEST_F(EffectsDrawTest, PuffsFaceTheCamera) {
    GameObject::Create("Jet")->AddComponent<ParticleSystem>();
    Step(0.05f);
    std::vector<FxVertex> vs;
    std::vector<std::uint32_t> is;
    fx.Build(glm::mat4(1.0f), vs, is);
    // 0.05 seconds at 40 a second is 2 puffs, with 4 corners each.
    ASSERT_EQ(vs.size(), 8u);
    // A camera looking along +Z: every quad lies flat in x and y.
    EXPECT_FLOAT_EQ(vs[0].position.z, vs[2].position.z);
    EXPECT_LT(vs[0].position.x, vs[1].position.x);
    EXPECT_LT(vs[1].position.y, vs[2].position.y);
    // Corner coordinates run from -1 to 1, measured from the middle of the puff.
    EXPECT_EQ(vs[0].u, -1.0f);
    EXPECT_EQ(vs[2].v, 1.0f);
}

}  // namespace
}  // namespace zk
