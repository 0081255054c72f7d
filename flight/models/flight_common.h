// What the flight models share: the nodes a flyer is built of, the seam-aware angle blend and
// difference, easing a node toward a rotation, the power and carried-weight blocks with the
// bookkeeping that scales a flyer's speed through their response curves, and the dive and
// rising-air blocks of the creatures and the gliders.
#pragma once
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/math/response_curve.h"
#include "flight/base_member.h"

namespace zk {
template <class T> class Schema;
}  // namespace zk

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

// Sine and cosine of an angle in degrees.
inline float SinDeg(float degrees) { return std::sin(degrees * kDeg2Rad); }
inline float CosDeg(float degrees) { return std::cos(degrees * kDeg2Rad); }

// The unit vector of `v`, or zero when `v` is shorter than kDirectionEpsilon.
Vector3 DirectionOrZero(Vector3 v);
Vector2 DirectionOrZero(Vector2 v);

// `current` ÷ `maximum`, or 0 when a scene gave no capacity at all.
inline float Fraction(float current, float maximum) { return maximum > 0.0f ? current / maximum : 0.0f; }

// Eases a node's local rotation toward `target` by `fraction` (clamped to 0..1).
inline void EaseLocal(Transform& node, Quaternion target, float fraction) {
    node.SetLocalRotation(EaseRotation(node.localRotation(), target, fraction));
}

// The energy of the powered flyers (aircraft, rotorcraft, jet suit, flying car). Each flyer's
// scene starts it at its own charge and capacity; without the bookkeeping a flyer flies at full
// power, with it the power drains in flight and the speed follows the remaining charge.
struct PowerSupply {
    PowerSupply(float current, float maximum) : currentPower(current), maximumPower(maximum) {}

    bool calculatePowerConsumption = true;
    float currentPower;
    float maximumPower;
    float powerDecreaseSpeed = 0.1f;              // drain while boosting
    float powerDecreaseSpeedWhenBoosting = 0.25f;  // drain while not boosting
    // Until a scene shapes it, a flyer low on power flies as fast as a full one.
    ResponseCurve speedRemainingPowerRatioAnimationCurve = ResponseCurve::Constant(1.0f);

    float powerPercentage = 1.0f;
    float powerFactor = 1.0f;

    // Lists the tuning above on the described flyer C, in the order every powered flyer's scene
    // has it; each flyer lists powerPercentage and powerFactor in their places among its state.
    template <class C>
    static void DescribeTuning(Schema<C>& s);
};

// What a flyer carries (its own load, and what it picks up). Each flyer's scene starts it at its
// own load and capacity; without the bookkeeping the load never slows the flyer.
struct CarriedWeight {
    CarriedWeight(float current, float maximum) : currentCarryingWeight(current), maximumCarryingWeight(maximum) {}

    bool calculateCarryingWeight = true;
    float currentCarryingWeight;
    float maximumCarryingWeight;
    // Until a scene shapes it, the load does not slow the flyer.
    ResponseCurve speedCarryingWeightRatioAnimationCurve = ResponseCurve::Constant(1.0f);

    float weightPercentage = 0.0f;
    float weightFactor = 1.0f;

    // Lists the tuning above on the described flyer C, in the order every flyer's scene has it;
    // each flyer lists weightPercentage and weightFactor in their places among its state.
    template <class C>
    static void DescribeTuning(Schema<C>& s);
};

// How the creatures and the gliders dive: pitched nose-down past divingStartAngle they gain
// speed under gravity `g` up to maximumDivingSpeed, and after the dive the excess speed bleeds
// off at decelerationAfterDiving. Each kind's scene starts that rate at its own value.
struct DiveTuning {
    explicit DiveTuning(float deceleration) : decelerationAfterDiving(deceleration) {}

    bool canDive = true;
    float maximumDivingSpeed = 500.0f;
    float divingStartAngle = 30.0f;
    float decelerationAfterDiving;
    float g = 9.8f;

    // Lists the tuning above on the described flyer C, in the order both kinds' scenes have it.
    template <class C>
    static void DescribeTuning(Schema<C>& s);
};

// The lift of rising air (an Airflow volume) on the creatures and the gliders: inside it the
// upward speed climbs toward the volume's intensity at its acceleration; after leaving it
// fades at the volume's fade-out rate.
struct AirflowLift {
    bool inAirflow = false;
    float airflowSpeed = 0.0f;
    float airflowIntensity = 0.0f;
    float airflowAcceleration = 0.0f;
    float airflowFadeOutAcceleration = 0.0f;

    // Lists the airflow values (all but inAirflow, which each kind lists among its flags) on the
    // described flyer C, in the order both kinds' scenes have them.
    template <class C>
    static void DescribeState(Schema<C>& s);
};

// The powered flyers' drain: boosting drains at powerDecreaseSpeed and flying without boost
// at powerDecreaseSpeedWhenBoosting (the names read crosswise; the rates are the game's).
inline void DrainPower(PowerSupply& p, bool boosting, float dt) {
    float rate = boosting ? p.powerDecreaseSpeed : p.powerDecreaseSpeedWhenBoosting;
    p.currentPower = Clamp(p.currentPower - rate * dt, 0.0f, p.maximumPower);
    p.powerPercentage = Fraction(p.currentPower, p.maximumPower);
    p.powerFactor = p.speedRemainingPowerRatioAnimationCurve.Evaluate(1.0f - p.powerPercentage);
}

// One step of the power bookkeeping: full power without it; with it the power drains in the
// air, and a craft parked on the ground keeps its power (and its factor).
inline void UpdatePowerFactor(PowerSupply& p, bool boosting, bool inAir, float dt) {
    if (!p.calculatePowerConsumption)
        p.powerFactor = 1.0f;
    else if (inAir)
        DrainPower(p, boosting, dt);
}

inline void UpdateWeightFactor(CarriedWeight& w) {
    if (w.calculateCarryingWeight) {
        w.weightPercentage = Fraction(w.currentCarryingWeight, w.maximumCarryingWeight);
        w.weightFactor = w.speedCarryingWeightRatioAnimationCurve.Evaluate(w.weightPercentage);
    } else {
        w.weightFactor = 1.0f;
    }
}

inline void AddWeight(CarriedWeight& w, float increaseValue) {
    w.currentCarryingWeight = Clamp(w.currentCarryingWeight + increaseValue, 0.0f, w.maximumCarryingWeight);
    w.weightPercentage = Fraction(w.currentCarryingWeight, w.maximumCarryingWeight);
}

// A diving flyer's speed after this step of gravity at `pitch` (degrees, nose down positive).
inline float DiveSpeed(const DiveTuning& d, float speed, float pitch, float dt) {
    return Clamp(speed + d.g * SinDeg(pitch) * dt, 0.0f, d.maximumDivingSpeed);
}

// The rate an excess speed bleeds off at after a dive; climbing (nose up, a pitch past 270)
// bleeds it faster.
inline float AfterDiveDeceleration(const DiveTuning& d, float pitch) {
    return pitch > 270.0f ? d.decelerationAfterDiving * (1.0f + SinDeg(360.0f - pitch)) : d.decelerationAfterDiving;
}

// Entering rising air takes on the volume's three values.
inline void EnterAirflow(AirflowLift& a, float intensity, float acceleration, float fadeOutAcceleration) {
    a.airflowIntensity = intensity;
    a.airflowAcceleration = acceleration;
    a.airflowFadeOutAcceleration = fadeOutAcceleration;
    a.inAirflow = true;
}

// Inside rising air: the upward speed after this step.
inline float RiseInAirflow(AirflowLift& a, float dt) {
    a.airflowSpeed = Clamp(a.airflowSpeed + a.airflowAcceleration * dt, 0.0f, a.airflowIntensity);
    return a.airflowSpeed;
}

// After leaving it: whether lift is left over, faded by this step (the last fading step may
// dip just below zero).
inline bool FadeAirflow(AirflowLift& a, float dt) {
    if (a.airflowSpeed <= 0.01f) return false;
    a.airflowSpeed -= a.airflowFadeOutAcceleration * dt;
    return true;
}

// What a controller shows of its flyer's power and load, or 0 for a flyer without its model.
inline float PowerPercentageOf(const PowerSupply* p) { return p ? p->powerPercentage : 0.0f; }
inline float WeightPercentageOf(const CarriedWeight* w) { return w ? w->weightPercentage : 0.0f; }

// True when every named node is there. Otherwise the flyer `owner` stays put, and the first
// time that happens the log says which node its scene left out.
bool NodesPresent(const Component& owner, std::string_view type,
                  std::initializer_list<std::pair<const char*, const Transform*>> nodes, bool& warned);
// The same for the three nodes of a FlightRig, by the names the flyers' scenes give them.
bool RigPresent(const Component& owner, std::string_view type, const FlightRig& rig, bool& warned);

// The turn of the fixed-wing and gliding flyers: yaw and bank targets add up to one demand,
// a full turn rate at 180 degrees of it. Past 180 the demand is folded back with a remainder
// that keeps the sign of its dividend (a roll target of -200 asks for a gentle left turn).
float TurnDemand(float yawTarget, float rollTarget);

template <class C>
void PowerSupply::DescribeTuning(Schema<C>& s) {
    s.Field("calculatePowerConsumption", Own<C>(&PowerSupply::calculatePowerConsumption))
        .Field("currentPower", Own<C>(&PowerSupply::currentPower))
        .Field("maximumPower", Own<C>(&PowerSupply::maximumPower))
        .Field("powerDecreaseSpeed", Own<C>(&PowerSupply::powerDecreaseSpeed))
        .Field("powerDecreaseSpeedWhenBoosting", Own<C>(&PowerSupply::powerDecreaseSpeedWhenBoosting))
        .Field("speedRemainingPowerRatioAnimationCurve", Own<C>(&PowerSupply::speedRemainingPowerRatioAnimationCurve));
}

template <class C>
void DiveTuning::DescribeTuning(Schema<C>& s) {
    s.Field("canDive", Own<C>(&DiveTuning::canDive))
        .Field("maximumDivingSpeed", Own<C>(&DiveTuning::maximumDivingSpeed))
        .Field("divingStartAngle", Own<C>(&DiveTuning::divingStartAngle))
        .Field("decelerationAfterDiving", Own<C>(&DiveTuning::decelerationAfterDiving))
        .Field("g", Own<C>(&DiveTuning::g));
}

template <class C>
void AirflowLift::DescribeState(Schema<C>& s) {
    s.Field("airflowSpeed", Own<C>(&AirflowLift::airflowSpeed))
        .Field("airflowIntensity", Own<C>(&AirflowLift::airflowIntensity))
        .Field("airflowAcceleration", Own<C>(&AirflowLift::airflowAcceleration))
        .Field("airflowFadeOutAcceleration", Own<C>(&AirflowLift::airflowFadeOutAcceleration));
}

template <class C>
void CarriedWeight::DescribeTuning(Schema<C>& s) {
    s.Field("calculateCarryingWeight", Own<C>(&CarriedWeight::calculateCarryingWeight))
        .Field("currentCarryingWeight", Own<C>(&CarriedWeight::currentCarryingWeight))
        .Field("maximumCarryingWeight", Own<C>(&CarriedWeight::maximumCarryingWeight))
        .Field("speedCarryingWeightRatioAnimationCurve", Own<C>(&CarriedWeight::speedCarryingWeightRatioAnimationCurve));
}

}  // namespace zk::flight
