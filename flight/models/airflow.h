// A rising-air volume: a trigger named "Airflow" whose component tells the creature and glider
// controllers how strongly it lifts. They hand these three values to the flight model on entry.
#pragma once
#include "engine/core/component.h"

namespace zk {

template <class T> class Schema;

class Airflow final : public Component {
public:
    static void Describe(Schema<Airflow>& s);

    float intensity = 50.0f;            // upward speed reached inside
    float acceleration = 80.0f;         // units/s² while rising toward it
    float fadeOutAcceleration = 15.0f;  // units/s² at which the lift decays after leaving
};

}  // namespace zk
