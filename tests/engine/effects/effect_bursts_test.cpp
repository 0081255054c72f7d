/*
 * Emits bursts into the system a World holds and reads them back by serial, checking the
 * numbering, the count for each kind, the limit on how many are kept, and that bad requests count
 * for nothing.
 */
#include "engine/effects/effect_bursts.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zk {
namespace {

// The argument is the last serial already seen, so it is left out of the result: 0 asks for all
// that are kept.
std::vector<std::uint64_t> SerialsSince(const EffectBursts& b, std::uint64_t after) {
    std::vector<std::uint64_t> s;
    b.Since(after, [&](const Burst& x) { s.push_back(x.serial); });
    return s;
}

TEST(EffectBursts, KeepsTheLastBurstsNumberedAndCountsEachKind) {
    World world;
    EffectBursts& b = world.GetSystem<EffectBursts>();
    EXPECT_EQ(b.last().serial, 0u);
    EXPECT_TRUE(SerialsSince(b, 0).empty());
    b.Emit(BurstKind::Checkpoint, Vector3(1, 2, 3));
    b.Emit(BurstKind::Sparks, Vector3(4, 5, 6));
    EXPECT_EQ(b.emitted(), 2u);
    EXPECT_EQ(b.last().kind, BurstKind::Sparks);
    EXPECT_EQ(b.last().position, Vector3(4, 5, 6));
    EXPECT_EQ(SerialsSince(b, 0), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(SerialsSince(b, 1), (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(b.Emitted(BurstKind::Checkpoint), 1);
    EXPECT_EQ(b.Emitted(BurstKind::Smoke), 0);

    // A reader that fell far behind gets the ones still kept, oldest first.
    for (int i = 0; i < 40; ++i) b.Emit(BurstKind::Smoke, Vector3(0.0f));
    // Two bursts came before the 40, so serials end at 42. Serials 2 to 42 are asked for, but only
    // the last kKept of them remain.
    const auto kept = SerialsSince(b, 1);
    ASSERT_EQ(kept.size(), static_cast<size_t>(EffectBursts::kKept));
    EXPECT_EQ(kept.front(), 42u - EffectBursts::kKept + 1);
    EXPECT_EQ(kept.back(), 42u);
    EXPECT_EQ(b.Emitted(BurstKind::Smoke), 40);
}

TEST(EffectBursts, BadRequestsMakeNothing) {
    World world;
    EffectBursts& b = world.GetSystem<EffectBursts>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate, Count, and a negative number cast to a kind must each leave the emitted
    // count at zero.
    b.Emit(BurstKind::Sparks, Vector3(nan, 0, 0));
    b.Emit(BurstKind::Count, Vector3(0.0f));
    b.Emit(static_cast<BurstKind>(-3), Vector3(0.0f));
    EXPECT_EQ(b.emitted(), 0u);
    EXPECT_EQ(BurstName(BurstKind::PickUp), "PickUp");
}

}  // namespace
}  // namespace zk
