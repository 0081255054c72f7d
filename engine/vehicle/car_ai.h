// The AI car controller: drives its car's CarController round a loop of waypoints, steering
// for the next one and holding a target speed, slower into sharp turns. Switched off, it lets
// go of the car (no throttle, no steering) and the car coasts.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {

template <class T> class Schema;
class CarController;
class Transform;

class CarAI final : public Component {
public:
    static void Describe(Schema<CarAI>& s);

    std::vector<Ref<Transform>> waypoints;  // in driving order; the last leads to the first
    float targetSpeed = 60.0f;     // km/h on a straight
    float cornerSpeed = 25.0f;     // km/h into a turn of 90 degrees or more
    float waypointRadius = 6.0f;   // m: this close (seen from above) counts as reached
    int currentWaypoint = 0;       // runtime
    int lapsCompleted = 0;         // runtime

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
};

}  // namespace zk
