// The flight operations that take more than one number (an airflow's three values, a stick
// direction, two angles, a pose) take them as one text of numbers, as a script writes them:
// `call Eagle:CreatureFlyingSystem.AddAirflowForce "50 80 15"`.
#pragma once
#include <nlohmann/json.hpp>

namespace zk {

class Component;

// Reads exactly `count` numbers from the text `arg` into `out`, separated by spaces or commas
// and optionally inside brackets ("50 80 15", "50,80,15" and "[50,80,15]" alike), as JSON reads
// numbers: the same whatever the machine's locale, and out-of-range ones refused. Otherwise the
// log says that `op` on `c` wants `wanted`, and it returns false.
bool OpNumbers(const Component& c, const char* op, const nlohmann::json& arg, float* out, int count,
               const char* wanted);

// The operations two models share, for their Describe:
//   s.Op("AddAirflowForce", ArgKind::String, &AirflowForceOp<C>);
// AddAirflowForce "intensity acceleration fade-out" (the creature and the glider).
template <class C>
nlohmann::json AirflowForceOp(C& c, const nlohmann::json& arg) {
    float v[3];
    if (OpNumbers(c, "AddAirflowForce", arg, v, 3, "three numbers (intensity, acceleration, fade-out)"))
        c.AddAirflowForce(v[0], v[1], v[2]);
    return nlohmann::json();
}

// DeltaAngle "angle1 angle2", the seam-aware difference (the rotorcraft and the jet suit).
template <class C>
nlohmann::json DeltaAngleOp(C& c, const nlohmann::json& arg) {
    float v[2];
    if (!OpNumbers(c, "DeltaAngle", arg, v, 2, "two angles")) return nlohmann::json();
    return nlohmann::json(c.DeltaAngle(v[0], v[1]));
}

}  // namespace zk
