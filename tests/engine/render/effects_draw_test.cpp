/*
 * Drives EffectsDraw by hand with fixed time steps and checks what it holds and what geometry it
 * builds. Tests set up particle systems, trails or bursts in a World, call Update with a chosen
 * dt, then read the live counters or call Build for vertices and indices. Since dt is passed in,
 * expected counts follow from rate times time, and a dt of zero stands for a frozen game. Updating
 * the effects does not run a world frame, so tests that destroy objects call world.Frames
 * themselves.
 */
#include "engine/render/effects_draw.h"

#include <gtest/gtest.h>

#include "engine/effects/effect_bursts.h"
#include "engine/effects/effects.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk {
namespace {

class EffectsDrawTest : public testing::Test {
protected:
    // Advances the effects by frames times dt seconds; the world itself is not stepped here.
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
    // At a steady state, births balance deaths, so the count settles near rate times life. The
    // slack of 4 is one 0.1 s step's worth of puffs at 40 a second.
    EXPECT_NEAR(fx.liveParticles(), EffectsDraw::kEmitRate * EffectsDraw::kParticleLife, 4.0f);

    ps->Stop();
    Step(0.1f, 3);
    EXPECT_GT(fx.liveParticles(), 0) << "the puffs already out fade in their own time";
    Step(0.1f, 6);
    EXPECT_EQ(fx.liveParticles(), 0);
}

TEST_F(EffectsDrawTest, FrozenGameFreezesEffectsAndHidingClearsThem) {
    GameObject* jet = GameObject::Create("Jet");
    jet->AddComponent<ParticleSystem>();
    Step(0.1f, 3);
    int before = fx.liveParticles();
    // With dt at zero nothing may be born or age, however many updates run.
    Step(0.0f, 100);
    EXPECT_EQ(fx.liveParticles(), before);
    jet->SetActive(false);
    // The zero step shows that hiding drops the puffs at once: no time passes in which they could
    // fade.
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
    // Moving before stepping lays one point per step, at z = 0 to 9. After a full second, half
    // have outlived the 0.5 s limit.
    for (int i = 0; i < 10; ++i) {
        tip->transform()->SetPosition(Vector3(0, 0, static_cast<float>(i)));
        Step(0.1f);
    }
    EXPECT_EQ(fx.trailPoints(), 5) << "half a second of trail at ten points a second";
    std::vector<FxVertex> vs;
    std::vector<std::uint32_t> is;
    fx.Build(glm::mat4(1.0f), vs, is);
    // Two vertices per point give 10, and the 4 gaps between 5 points take two triangles, or 6
    // indices, apiece.
    EXPECT_EQ(vs.size(), 10u);
    EXPECT_EQ(is.size(), 4u * 6u);
    for (std::uint32_t i : is) ASSERT_LT(i, vs.size());

    // Another 0.3 s ages out three of the five points.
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
    // The object stays at x = 6, so the one point expected next is laid after the clear; the
    // earlier two must be gone.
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
    // 0.05 s at 40 a second makes 2 puffs, with 4 corners to a quad.
    ASSERT_EQ(vs.size(), 8u);
    // A camera looking along +Z: every quad lies flat in x and y.
    EXPECT_FLOAT_EQ(vs[0].position.z, vs[2].position.z);
    // Pins the corner order: 0 to 1 runs along x, 1 to 2 runs up y.
    EXPECT_LT(vs[0].position.x, vs[1].position.x);
    EXPECT_LT(vs[1].position.y, vs[2].position.y);
    EXPECT_EQ(vs[0].u, -1.0f);
    EXPECT_EQ(vs[2].v, 1.0f);
}

// Each style lives as long as it should: a boost flame is a short tongue, a wreck's smoke a
// long column; every one of them is drawn from the effect's own fixed pool.
struct StyleCase {
    ParticleStyle style;
    float minLife, maxLife;  // seconds a particle lasts
};
const StyleCase kStyles[] = {
    {ParticleStyle::Puffs, 0.5f, 0.9f},
    {ParticleStyle::Flame, 0.1f, 0.35f},
    {ParticleStyle::Smoke, 1.2f, 2.5f},
    {ParticleStyle::Dust, 0.6f, 1.2f},
};

TEST_F(EffectsDrawTest, EachStyleStreamsForItsOwnLifeFromItsPool) {
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(static_cast<int>(c.style));
        EffectsDraw fresh;
        GameObject* g = GameObject::Create("Fx");
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->style = c.style;
        // Three seconds of streaming outlasts the longest maxLife, 2.5 s, so old particles are
        // already dying when the stream stops.
        for (int i = 0; i < 60; ++i) fresh.Update(world, 0.05f);
        ASSERT_GT(fresh.liveParticles(), 0);
        EXPECT_LE(fresh.liveParticles(), EffectsDraw::kParticlesPerEffect);
        ps->Stop();
        // Just short of minLife, the newest particles must remain. The next step brings the total
        // to maxLife + 0.01 s: for Puffs, 0.45 + 0.46 = 0.91 s.
        fresh.Update(world, c.minLife * 0.9f);
        EXPECT_GT(fresh.liveParticles(), 0) << "still out";
        fresh.Update(world, c.maxLife - c.minLife * 0.9f + 0.01f);
        EXPECT_EQ(fresh.liveParticles(), 0) << "all gone";
        // The world is shared between cases, so this effect has to go before the next EffectsDraw
        // counts what it finds.
        Destroy(g);
        world.Frames(1);
    }
}

TEST_F(EffectsDrawTest, ABurstOfTheWorldShowsOnceWhereItHappenedAndDiesOut) {
    EffectBursts& bursts = world.GetSystem<EffectBursts>();
    Step(0.02f);
    EXPECT_EQ(fx.burstParticles(), 0);
    bursts.Emit(BurstKind::Checkpoint, Vector3(10, 2, 30));
    Step(0.02f);
    // The count is kept rather than fixed, so the burst's size can change while later checks still
    // compare against it.
    const int confetti = fx.burstParticles();
    EXPECT_GT(confetti, 20);
    Step(0.02f);
    EXPECT_EQ(fx.burstParticles(), confetti) << "taken into the pool once";
    std::vector<FxVertex> vs;
    std::vector<std::uint32_t> is;
    fx.Build(glm::mat4(1.0f), vs, is);
    ASSERT_EQ(vs.size(), static_cast<size_t>(confetti) * 4);
    for (const FxVertex& v : vs) EXPECT_LT(Distance(v.position, Vector3(10, 2, 30)), 6.0f) << "in the gate";
    for (std::uint32_t i : is) ASSERT_LT(i, vs.size());

    // A frozen game holds them; time lets them fall and go.
    Step(0.0f, 50);
    EXPECT_EQ(fx.burstParticles(), confetti);
    Step(0.1f, 20);
    EXPECT_EQ(fx.burstParticles(), 0);

    // More bursts than the pool holds: the oldest particles give way, and nothing grows.
    for (int i = 0; i < 30; ++i) bursts.Emit(BurstKind::Checkpoint, Vector3(0.0f));
    Step(0.02f);
    EXPECT_EQ(fx.burstParticles(), EffectsDraw::kBurstParticles);
}

struct BurstCase {
    BurstKind kind;
    bool rises;  // smoke and the pick-up's sparkle float up; sparks and confetti fall back
};
const BurstCase kBursts[] = {
    {BurstKind::Sparks, false}, {BurstKind::Smoke, true}, {BurstKind::Checkpoint, false}, {BurstKind::PickUp, true}};

TEST_F(EffectsDrawTest, SmokeAndSparkleRiseWhileSparksAndConfettiFall) {
    for (const BurstCase& c : kBursts) {
        SCOPED_TRACE(std::string(BurstName(c.kind)));
        // A new world and drawer for each kind keep one burst's particles out of the next one's
        // average height.
        World w;
        EffectsDraw d;
        w.GetSystem<EffectBursts>().Emit(c.kind, Vector3(0.0f));
        d.Update(w, 0.01f);
        ASSERT_GT(d.burstParticles(), 0);
        for (int i = 0; i < 12; ++i) d.Update(w, 0.025f);  // 0.3 s: most are still out
        std::vector<FxVertex> vs;
        std::vector<std::uint32_t> is;
        d.Build(glm::mat4(1.0f), vs, is);
        // The average below divides by the vertex count, so an empty build must stop the test
        // here.
        ASSERT_FALSE(vs.empty());
        float y = 0.0f;
        for (const FxVertex& v : vs) y += v.position.y;
        y /= static_cast<float>(vs.size());
        // After 0.3 s everything has gone up; then gravity tells them apart.
        for (int i = 0; i < 20; ++i) d.Update(w, 0.025f);
        // Emptying both first keeps the earlier heights out of the second average, however Build
        // fills them.
        vs.clear();
        is.clear();
        d.Build(glm::mat4(1.0f), vs, is);
        // By about 0.8 s short-lived kinds may be gone, leaving nothing to average; that is
        // accepted for those that fall.
        if (vs.empty()) {
            EXPECT_FALSE(c.rises) << "what rises lasts longer than that";
            continue;
        }
        float later = 0.0f;
        for (const FxVertex& v : vs) later += v.position.y;
        later /= static_cast<float>(vs.size());
        if (c.rises)
            EXPECT_GT(later, y);
        else
            EXPECT_LT(later, y);
    }
}

}  // namespace
}  // namespace zk
