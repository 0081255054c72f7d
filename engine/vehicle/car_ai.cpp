/*
 * Turns a list of waypoints into throttle and steering for the CarController on the same object,
 * afresh in each physics step. It settles on a waypoint that still exists, moves on if that one
 * has been reached, and otherwise takes the bearing to it in the car's own frame; that one angle
 * decides both the steering and the speed aimed for. The result goes over through
 * SetExternalInput, which the car heeds only while externalController is set.
 */
#include "engine/vehicle/car_ai.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_controller.h"

namespace zk {

void CarAI::Describe(Schema<CarAI>& s) {
    s.Field("waypoints", &CarAI::waypoints)
        .Field("targetSpeed", &CarAI::targetSpeed)
        .Field("cornerSpeed", &CarAI::cornerSpeed)
        .Field("waypointRadius", &CarAI::waypointRadius)
        .Field("currentWaypoint", &CarAI::currentWaypoint)
        .Field("lapsCompleted", &CarAI::lapsCompleted);
}

void CarAI::Awake() {
    if (auto* car = GetComponent<CarController>()) car->externalController = true;
}

void CarAI::OnDisable() {
    // The car keeps the last input it was given, so without these zeros it would drive on with the
    // old throttle. externalController stays set, so the player's keys don't take over.
    if (auto* car = GetComponent<CarController>()) car->SetExternalInput(0.0f, 0.0f, 0.0f);
}

void CarAI::FixedUpdate() {
    CarController* car = GetComponent<CarController>();
    if (!car) return;
    car->externalController = true;
    // Skip waypoints that are gone; with none left, let go of the car.
    size_t n = waypoints.size();
    if (n == 0) {
        car->SetExternalInput(0.0f, 0.0f);
        return;
    }
    if (currentWaypoint < 0 || static_cast<size_t>(currentWaypoint) >= n) currentWaypoint = 0;
    Transform* target = nullptr;
    // At most n tries, so a list whose targets are all gone still ends the loop.
    for (size_t tries = 0; tries < n && !target; ++tries) {
        target = waypoints[static_cast<size_t>(currentWaypoint)].get();
        if (!target) currentWaypoint = static_cast<int>((static_cast<size_t>(currentWaypoint) + 1) % n);
    }
    if (!target) {
        car->SetExternalInput(0.0f, 0.0f);
        return;
    }
    Transform* t = transform();
    Vector3 to = target->position() - t->position();
    to.y = 0.0f;
    if (Magnitude(to) < waypointRadius) {
        currentWaypoint++;
        if (static_cast<size_t>(currentWaypoint) >= n) {
            currentWaypoint = 0;
            lapsCompleted++;
        }
        // No new input is sent here, so the car holds the previous step's throttle and steering
        // for one step more.
        return;  // steer for the new one from the next step
    }
    Vector3 local = t->InverseTransformPoint(target->position());
    float angle = std::atan2(local.x, local.z) * kRad2Deg;  // + to the right
    // A bearing of 15 degrees on a car with a maxSteerAngle of 30 gives half lock; anything past
    // 30 gives full lock.
    float steer = Clamp(angle / std::max(1.0f, car->maxSteerAngle), -1.0f, 1.0f);
    float wanted = Lerp(targetSpeed, cornerSpeed, std::fabs(angle) / 90.0f);
    float kmh = car->ForwardSpeed() * 3.6f;
    // Full throttle from 10 km/h below the wanted speed, easing off to none at it, then braking.
    // With the default speeds a bearing of 45 degrees wants 42.5 km/h, so at 40 the throttle is
    // 0.25.
    float throttle = Clamp((wanted - kmh) / 10.0f, -1.0f, 1.0f);
    // Pointing the wrong way at standstill: drive round rather than reverse forever.
    if (std::fabs(angle) > 120.0f && kmh < 5.0f) throttle = 0.5f;
    car->SetExternalInput(throttle, steer, 0.0f);
}

}  // namespace zk
