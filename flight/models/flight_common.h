// What every flight model shares: the nodes a flyer is built of, the seam-aware angle blend and
// difference, easing a node toward a rotation, and the power and carried-weight bookkeeping
// that scales a flyer's speed through its response curves.
#pragma once
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"

namespace zk::flight {

// The nodes of a flyer: the root the model moves (and, for the winged craft, yaws), the roll
// node under it that carries heading and bank, and the visible body under that, which the
// model pitches and whose forward axis is the way the craft travels.
struct FlightRig {
    Transform* root = nullptr;
    Transform* roll = nullptr;
    Transform* mesh = nullptr;
};

// The flyers steered relative to the camera add its spring arm, whose world yaw is the camera
// heading, and a child of it that the model places to turn a stick input into a world direction.
struct CameraRelativeRig : FlightRig {
    Transform* springArm = nullptr;
    Transform* springArmReference = nullptr;
};

// Below this length a direction counts as no direction at all.
inline constexpr float kDirectionEpsilon = 0.00001f;

// Blends an Euler angle in [0, 360) toward another by `alpha`, crossing the 0/360 seam the
// short way only when one angle sits just below it and the other just above. `increaseAngle`
// receives the step taken when the seam is crossed, but the whole unscaled difference
// otherwise: the creature's bank bookkeeping counts on exactly that.
float RotationLerp(float angle, float targetAngle, float alpha, float& increaseAngle);

// Unsigned difference of two angles in [0, 360), measured across the seam when one lies in
// the first quarter and the other in the last.
float SeamDeltaAngle(float angle1, float angle2);

// The unit vector of `v`, or zero when `v` is shorter than kDirectionEpsilon.
Vector3 DirectionOrZero(Vector3 v);
Vector2 DirectionOrZero(Vector2 v);

// `current` ÷ `maximum`, or 0 when a scene gave no capacity at all.
inline float Fraction(float current, float maximum) { return maximum > 0.0f ? current / maximum : 0.0f; }

// Eases a node's local rotation toward `target` by `fraction` (clamped to 0..1).
inline void EaseLocal(Transform& node, Quaternion target, float fraction) {
    node.SetLocalRotation(EaseRotation(node.localRotation(), target, fraction));
}

// The powered flyers' drain: boosting drains at powerDecreaseSpeed and flying without boost
// at powerDecreaseSpeedWhenBoosting (the names read crosswise; the rates are the game's).
template <class S>
void DrainPower(S& s, float dt) {
    float rate = s.boosting ? s.powerDecreaseSpeed : s.powerDecreaseSpeedWhenBoosting;
    s.currentPower = Clamp(s.currentPower - rate * dt, 0.0f, s.maximumPower);
    s.powerPercentage = Fraction(s.currentPower, s.maximumPower);
    s.powerFactor = s.speedRemainingPowerRatioAnimationCurve.Evaluate(1.0f - s.powerPercentage);
}

template <class S>
void UpdateWeightFactor(S& s) {
    if (s.calculateCarryingWeight) {
        s.weightPercentage = Fraction(s.currentCarryingWeight, s.maximumCarryingWeight);
        s.weightFactor = s.speedCarryingWeightRatioAnimationCurve.Evaluate(s.weightPercentage);
    } else {
        s.weightFactor = 1.0f;
    }
}

template <class S>
void AddWeight(S& s, float increaseValue) {
    s.currentCarryingWeight = Clamp(s.currentCarryingWeight + increaseValue, 0.0f, s.maximumCarryingWeight);
    s.weightPercentage = Fraction(s.currentCarryingWeight, s.maximumCarryingWeight);
}

// True when every named node is there. Otherwise the flyer `owner` stays put, and the first
// time that happens the log says which node its scene left out.
bool NodesPresent(const Component& owner, std::string_view type,
                  std::initializer_list<std::pair<const char*, const Transform*>> nodes, bool& warned);

// The turn of the fixed-wing and gliding flyers: yaw and bank targets add up to one demand,
// a full turn rate at 180 degrees of it. Past 180 the demand is folded back with a remainder
// that keeps the sign of its dividend (a roll target of -200 asks for a gentle left turn).
float TurnDemand(float yawTarget, float rollTarget);

}  // namespace zk::flight
