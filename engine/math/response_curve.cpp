#include "engine/math/response_curve.h"


namespace zk {

ResponseCurve ResponseCurve::Constant(float value) {
    ResponseCurve c;
    c.keys.push_back(CurveKey{0.0f, value, 0.0f, 0.0f});
    return c;
}

ResponseCurve ResponseCurve::Linear(std::initializer_list<std::pair<float, float>> points) {
    ResponseCurve c;
    for (const auto& [t, v] : points) c.keys.push_back(CurveKey{t, v, 0.0f, 0.0f});
    return c;
}

float ResponseCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // The keys on either side of t, found by time rather than by position in the list: a
    // curve typed by hand needs no sorting, and a read costs one pass over a handful of keys.
    const CurveKey* below = nullptr;  // latest key at or before t
    const CurveKey* above = nullptr;  // earliest key at or after t
    const CurveKey* first = &keys[0];
    const CurveKey* last = &keys[0];
    // Two keys at one time make a step: the one listed first is the value arriving there,
    // the one listed later the value leaving it.
    for (const CurveKey& k : keys) {
        if (k.time < first->time) first = &k;
        if (k.time >= last->time) last = &k;
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
    }
    if (!below) return first->value;  // before the first key, or t is not a number
    if (!above) return last->value;
    float span = above->time - below->time;
    if (span <= 0.0f) return below->value;
    float u = (t - below->time) / span;
    if (!smooth) return below->value + (above->value - below->value) * u;
    // Cubic Hermite span: the tangents are slopes per unit of time, so they scale by the span.
    float u2 = u * u, u3 = u2 * u;
    float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    float h10 = u3 - 2.0f * u2 + u;
    float h01 = -2.0f * u3 + 3.0f * u2;
    float h11 = u3 - u2;
    return h00 * below->value + h10 * span * below->outTangent + h01 * above->value + h11 * span * above->inTangent;
}

}  // namespace zk
