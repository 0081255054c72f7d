#include "engine/math/response_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zk {
namespace {

struct CurveCase {
    const char* name;
    float t;
    float expected;
};

TEST(ResponseCurve, StraightLinesJoinTheKeysAndTheEndsHold) {
    // A tiredness curve as a designer might lay it down: full speed until half tired, then
    // down to 40 percent.
    ResponseCurve c = ResponseCurve::Linear({{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.4f}});
    const CurveCase cases[] = {
        {"first key", 0.0f, 1.0f},
        {"flat stretch", 0.25f, 1.0f},
        {"middle key", 0.5f, 1.0f},
        {"halfway down the slope", 0.75f, 0.7f},
        {"last key", 1.0f, 0.4f},
        {"before the first key holds its value", -3.0f, 1.0f},
        {"after the last key holds its value", 7.0f, 0.4f},
    };
    for (const CurveCase& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-6f) << k.name;
}

TEST(ResponseCurve, KeysTypedOutOfOrderReadByTime) {
    ResponseCurve ordered = ResponseCurve::Linear({{0.0f, 0.0f}, {0.3f, 0.9f}, {1.0f, 0.2f}});
    ResponseCurve shuffled = ResponseCurve::Linear({{1.0f, 0.2f}, {0.0f, 0.0f}, {0.3f, 0.9f}});
    for (float t = -0.25f; t <= 1.25f; t += 0.05f) EXPECT_FLOAT_EQ(shuffled.Evaluate(t), ordered.Evaluate(t)) << t;
}

TEST(ResponseCurve, SmoothSpansFollowTheTangents) {
    ResponseCurve c;
    c.smooth = true;
    c.keys = {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
    // Tangents equal to the slope make a straight line.
    EXPECT_NEAR(c.Evaluate(0.25f), 0.25f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    // Flat tangents ease in and out: below the line early, above it late.
    c.keys[0].outTangent = 0.0f;
    c.keys[1].inTangent = 0.0f;
    EXPECT_NEAR(c.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.75f), 0.84375f, 1e-6f);
    // The tangents are slopes per unit of time: over a span of 2 the same shape scales.
    c.keys = {{0.0f, 0.0f, 0.0f, 0.5f}, {2.0f, 1.0f, 0.5f, 0.0f}};
    EXPECT_NEAR(c.Evaluate(1.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.25f, 1e-6f);
}

TEST(ResponseCurve, DegenerateCurvesGiveAValueNotAFault) {
    EXPECT_EQ(ResponseCurve{}.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(ResponseCurve::Constant(0.8f).Evaluate(-1.0f), 0.8f);
    EXPECT_EQ(ResponseCurve::Constant(0.8f).Evaluate(2.0f), 0.8f);
    // Two keys at one time make a step, with no division by a zero span.
    ResponseCurve step = ResponseCurve::Linear({{0.0f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.2f}, {1.0f, 0.2f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(0.5f), 0.2f);
    EXPECT_FLOAT_EQ(step.Evaluate(0.75f), 0.2f);
    // A fraction that is not a number (a flyer with no capacity) reads as the first key.
    EXPECT_EQ(step.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

}  // namespace
}  // namespace zk
