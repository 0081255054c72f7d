// The page's render scale: the cap, the small screen's pixel ratio, and how it follows the
// frames' times (down at once when too slow, up a step when calm, and not back to a scale
// that proved too slow).
#include "engine/desktop/render_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zk {
namespace {

constexpr float kBudget = 1000.0f / 60.0f;

// Feeds `n` frames of `ms`; true when any changed the scale.
bool Feed(RenderScale& r, float ms, int n) {
    bool changed = false;
    for (int i = 0; i < n; ++i) changed = r.AddFrame(ms) || changed;
    return changed;
}

// Feeds `n` frames of a game whose frame costs `fixedMs` plus `fullMs` at the full pixels, in
// proportion to the pixels drawn.
void Simulate(RenderScale& r, float fixedMs, float fullMs, int n) {
    for (int i = 0; i < n; ++i) r.AddFrame(fixedMs + fullMs * r.scale() * r.scale());
}

struct ScreenCase {
    const char* name;
    int cssW, cssH;
    float ratio, cap;
    int width, height;  // the drawing buffer before any frame
};

TEST(RenderScale, StartsAtTheScreensPixelsUnderTheCapAndTheSmallScreensRatio) {
    const ScreenCase cases[] = {
        {"desktop window", 1280, 720, 1.0f, 1.0f, 1280, 720},
        {"desktop window, half cap", 1280, 720, 1.0f, 0.5f, 640, 360},
        {"retina laptop", 1440, 900, 2.0f, 1.0f, 2880, 1800},
        {"phone across at 3", 800, 360, 3.0f, 1.0f, 1200, 540},
        {"phone across at 2", 800, 360, 2.0f, 1.0f, 1200, 540},
        {"phone across at 1.5", 800, 360, 1.5f, 1.0f, 1200, 540},
        {"phone across at 3, cap 0.25 below the ratio's", 800, 360, 3.0f, 0.25f, 600, 270},
        {"phone upright", 360, 800, 3.0f, 1.0f, 540, 1200},
        {"cap under the least", 1280, 720, 1.0f, 0.01f, 320, 180},
        {"cap over 1", 1280, 720, 1.0f, 4.0f, 1280, 720},
        {"no ratio", 1280, 720, 0.0f, 1.0f, 1280, 720},
        {"no size", 0, 0, 1.0f, 1.0f, 1, 1},
    };
    for (const ScreenCase& c : cases) {
        RenderScale r;
        r.SetCap(c.cap);
        r.SetScreen(c.cssW, c.cssH, c.ratio);
        EXPECT_EQ(r.size(), (RenderSize{c.width, c.height})) << c.name;
    }
}

TEST(RenderScale, TheStoredSettingIsReadAsACapBetweenAQuarterAndOne) {
    const struct {
        float stored, cap;
    } cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.25f}, {-3.0f, 0.25f}, {7.0f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(RenderScale::CapFromSetting(c.stored), c.cap) << c.stored;
}

TEST(RenderScale, SlowFramesLowerItInProportionToThePixelsThatMustGo) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    // Five slow frames are not yet a judgement; the sixth is.
    EXPECT_FALSE(Feed(r, 2.0f * kBudget, RenderScale::kWindow - 1));
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
    EXPECT_TRUE(r.AddFrame(2.0f * kBudget));
    // Twice the budget: keep 0.7 / 2 of the pixels, sqrt(0.35) = 0.59 per side, to the step below.
    EXPECT_NEAR(r.scale(), 0.55f, 1e-4f);
    EXPECT_EQ(r.size(), (RenderSize{704, 396}));
}

TEST(RenderScale, OneSlowFrameInAWindowChangesNothing) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    for (int w = 0; w < 10; ++w) {
        EXPECT_FALSE(Feed(r, 0.6f * kBudget, RenderScale::kWindow - 1));
        EXPECT_FALSE(r.AddFrame(5.0f * kBudget));
    }
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
}

TEST(RenderScale, JustOverTheLineStillTakesAStep) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    Feed(r, 0.86f * kBudget, RenderScale::kWindow);
    EXPECT_NEAR(r.scale(), 0.90f, 1e-4f);
}

TEST(RenderScale, NeverUnderTheLeast) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    Simulate(r, 0.0f, 100.0f * kBudget, RenderScale::kWindow * 20);
    EXPECT_FLOAT_EQ(r.scale(), RenderScale::kMinPixelsPerCss);
    EXPECT_FALSE(Feed(r, 100.0f * kBudget / 4.0f, RenderScale::kWindow));
    // On a screen of 3 pixels per CSS pixel, half a pixel per CSS pixel is a sixth of them.
    RenderScale phone;
    phone.SetScreen(800, 360, 3.0f);
    Simulate(phone, 0.0f, 100.0f * kBudget, RenderScale::kWindow * 20);
    EXPECT_EQ(phone.size(), (RenderSize{400, 180}));
}

TEST(RenderScale, CalmFramesRaiseItAStepAtATimeUpToTheLimit) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    r.SetCap(0.5f);
    r.SetCap(1.0f);  // the scale stays where the old cap held it
    EXPECT_FLOAT_EQ(r.scale(), 0.5f);
    // Calm, but not for long enough.
    EXPECT_FALSE(Feed(r, 0.2f * kBudget, RenderScale::kWindow * (RenderScale::kCalmWindows - 1)));
    EXPECT_TRUE(Feed(r, 0.2f * kBudget, RenderScale::kWindow));
    EXPECT_NEAR(r.scale(), 0.55f, 1e-4f);
    Feed(r, 0.2f * kBudget, RenderScale::kWindow * RenderScale::kCalmWindows * 20);
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
}

TEST(RenderScale, FramesInsideTheBudgetButNotCalmHoldIt) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    r.SetCap(0.5f);
    r.SetCap(1.0f);
    EXPECT_FALSE(Feed(r, 0.7f * kBudget, RenderScale::kWindow * 50));
    EXPECT_FLOAT_EQ(r.scale(), 0.5f);
}

TEST(RenderScale, AScaleThatProvedTooSlowIsNotTriedAgainForAWhile) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    Feed(r, 0.9f * kBudget, RenderScale::kWindow);  // 1.0 was too slow
    const float lowered = r.scale();
    EXPECT_LT(lowered, 1.0f);
    // Calm at the lower scale: it climbs back to the step under the one that was too slow, and
    // stays there.
    Feed(r, 0.2f * kBudget, RenderScale::kCeilingFrames - 2 * RenderScale::kWindow);
    EXPECT_NEAR(r.scale(), 1.0f - RenderScale::kStep, 1e-4f);
    // Once the ceiling has lapsed, it tries again.
    Feed(r, 0.2f * kBudget, RenderScale::kWindow * (RenderScale::kCalmWindows + 2));
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
}

TEST(RenderScale, TheBudgetFollowsTheFrameRate) {
    // 15 ms is calm at 30 fps and too slow at 60.
    RenderScale at30, at60;
    for (RenderScale* r : {&at30, &at60}) r->SetScreen(1280, 720, 1.0f);
    at30.SetBudgetMs(1000.0f / 30.0f);
    at60.SetBudgetMs(1000.0f / 60.0f);
    Simulate(at30, 0.0f, 15.0f, RenderScale::kWindow * 4);
    Simulate(at60, 0.0f, 15.0f, RenderScale::kWindow * 4);
    EXPECT_FLOAT_EQ(at30.scale(), 1.0f);
    EXPECT_LT(at60.scale(), 1.0f);
    at60.SetBudgetMs(0.0f);  // no budget is no change
    EXPECT_FLOAT_EQ(at60.budgetMs(), 1000.0f / 60.0f);
}

TEST(RenderScale, ItSettlesWhereTheFramesFitTheBudget) {
    const struct {
        const char* name;
        float fixedMs, fullMs;
        float least, most;  // where it may settle
    } cases[] = {
        {"all pixels, twice the budget", 0.0f, 2.0f * kBudget, 0.5f, 0.75f},
        {"half fixed", 5.0f, 20.0f, 0.5f, 0.8f},
        {"inside the budget", 2.0f, 8.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        RenderScale r;
        r.SetScreen(1280, 720, 1.0f);
        Simulate(r, c.fixedMs, c.fullMs, 3000);
        EXPECT_GE(r.scale(), c.least - 1e-4f) << c.name;
        EXPECT_LE(r.scale(), c.most + 1e-4f) << c.name;
        const float ms = c.fixedMs + c.fullMs * r.scale() * r.scale();
        EXPECT_LE(ms, RenderScale::kHigh * kBudget) << c.name;
    }
}

TEST(RenderScale, ACutThatBuysNothingIsUndoneAndNotTriedAgainForAWhile) {
    // The frame is the browser's, not the pixels': 20 ms whatever the scale.
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    EXPECT_TRUE(Feed(r, 20.0f, RenderScale::kWindow));
    EXPECT_LT(r.scale(), 1.0f);
    EXPECT_TRUE(Feed(r, 20.0f, RenderScale::kWindow));  // undone
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
    EXPECT_FALSE(Feed(r, 20.0f, RenderScale::kCeilingFrames - RenderScale::kWindow));
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
    // Later it tries again, and a cut that does buy time then holds.
    Simulate(r, 0.0f, 20.0f, RenderScale::kWindow * 4);
    EXPECT_LT(r.scale(), 1.0f);
}

TEST(RenderScale, TimesThatAreNoTimesAreLeftOut) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(Feed(r, bad, RenderScale::kWindow * 3));
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
}

TEST(RenderScale, ANewScreenKeepsTheScaleUnderItsLimit) {
    RenderScale r;
    r.SetScreen(1280, 720, 1.0f);
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
    r.SetScreen(800, 360, 3.0f);  // the window turned into a phone's
    EXPECT_FLOAT_EQ(r.scale(), 0.5f);
    EXPECT_EQ(r.size(), (RenderSize{1200, 540}));
}

}  // namespace
}  // namespace zk
