// A designer-edited response curve: keys of (time, value) laid down in scene data, read at a
// parameter (usually a 0..1 fraction) to give a factor. Straight lines join the keys, or cubics
// through their tangents when smooth; before the first key and after the last it holds steady.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

namespace zk {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key (smooth curves only)
    float outTangent = 0.0f;  // slope leaving it

    template <class S>
    static void Describe(S& s) {
        s.Field("time", &CurveKey::time)
            .Field("value", &CurveKey::value)
            .Field("inTangent", &CurveKey::inTangent)
            .Field("outTangent", &CurveKey::outTangent);
    }
};

struct ResponseCurve {
    // In any order: a curve is read by key time, so keys typed out of order still work.
    std::vector<CurveKey> keys;
    bool smooth = false;

    // A flat curve at `value`.
    static ResponseCurve Constant(float value);
    // Straight lines through (time, value) pairs.
    static ResponseCurve Linear(std::initializer_list<std::pair<float, float>> points);

    // The value at `t`. A curve without keys reads 0 everywhere. Never allocates.
    float Evaluate(float t) const;

    // Described as a record, so scene files write {"keys": [{"time": 0, "value": 1}, ...]}.
    template <class S>
    static void Describe(S& s) {
        s.Field("keys", &ResponseCurve::keys).Field("smooth", &ResponseCurve::smooth);
    }
};

}  // namespace zk
