// The look's level: its names, the stored number read back, and the first run's choice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/render_quality.h"

namespace zk {
namespace {

TEST(RenderQuality, StoredNumbersReadBackAsTheirLevelAndAnythingElseAsMedium) {
    struct Case {
        double stored;
        RenderQuality level;
    };
    for (const Case& c : {Case{0, RenderQuality::Low}, Case{1, RenderQuality::Medium}, Case{2, RenderQuality::High},
                          Case{3, RenderQuality::Medium}, Case{-1, RenderQuality::Medium}, Case{1.5, RenderQuality::Medium},
                          Case{std::numeric_limits<double>::quiet_NaN(), RenderQuality::Medium}})
        EXPECT_EQ(QualityFromNumber(c.stored), c.level) << c.stored;
    EXPECT_EQ(QualityName(RenderQuality::Low), "Low");
    EXPECT_EQ(QualityName(RenderQuality::High), "High");
}

TEST(RenderQuality, TheLevelSetIsTheOneTheRendererReads) {
    const RenderQuality before = CurrentRenderQuality();
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Low, RenderQuality::Medium}) {
        SetRenderQuality(q);
        EXPECT_EQ(CurrentRenderQuality(), q);
    }
    SetRenderQuality(static_cast<RenderQuality>(7));
    EXPECT_EQ(CurrentRenderQuality(), RenderQuality::Medium);
    SetRenderQuality(before);
}

TEST(RenderQuality, TheProbeChoosesByTheMedianAfterTheFirstFrames) {
    struct Case {
        double early, steady;  // the skipped frames' time, then the measured ones'
        RenderQuality verdict;
    };
    for (const Case& c : {Case{100.0, 16.7, RenderQuality::Medium}, Case{5.0, 25.0, RenderQuality::Low},
                          Case{100.0, 4.0, RenderQuality::High}}) {
        QualityProbe probe(10, 20, 18.0, 6.0);
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(probe.Add(c.early));
        // Odd frames do not move the median: one in five three times as slow.
        for (int i = 0; i < 19; ++i) EXPECT_FALSE(probe.Add(i % 5 == 0 ? c.steady * 3 : c.steady));
        EXPECT_FALSE(probe.decided());
        EXPECT_TRUE(probe.Add(std::numeric_limits<double>::infinity()) || probe.Add(c.steady));
        EXPECT_TRUE(probe.decided());
        EXPECT_EQ(probe.verdict(), c.verdict) << c.steady;
        EXPECT_NEAR(probe.medianMs(), c.steady, 1e-9);
        // Decided once: later frames change nothing.
        EXPECT_TRUE(probe.Add(1000.0));
        EXPECT_EQ(probe.verdict(), c.verdict);
    }
}

}  // namespace
}  // namespace zk
