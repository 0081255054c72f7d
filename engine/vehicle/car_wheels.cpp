/*
 * Turns the controller's readouts into wheel poses: ground contact picks the spin speed, the spin
 * adds up to an angle, and that angle and the steering give one rotation for the front pair and
 * one for the rear. Without a CarController on the same object nothing moves.
 */
#include "engine/vehicle/car_wheels.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_controller.h"

namespace zk {

namespace {
constexpr float kDegreesPerRadian = 57.2957795f;
}

void CarWheels::Describe(Schema<CarWheels>& s) {
    s.Field("wheels", &CarWheels::wheels)
        .Field("airSpinDecay", &CarWheels::airSpinDecay)
        .Property<float>("spinAngle", [](const CarWheels& w) { return w.spinAngle(); }, nullptr)
        .Property<float>("spinSpeed", [](const CarWheels& w) { return w.spinSpeed(); }, nullptr)
        .Property<float>("steerAngle", [](const CarWheels& w) { return w.steerAngle(); }, nullptr);
}

void CarWheels::LateUpdate() {
    const CarController* car = GetComponent<CarController>();
    if (!car) return;
    const float dt = Time::deltaTime;
    // The floor keeps the division below finite when a scene sets a radius of zero.
    const float radius = std::max(car->wheelRadius, 0.05f);
    // On the road a wheel rolls exactly with the car; in the air it spins down.
    if (car->groundedWheels > 0) {
        // Metres per second over radius gives radians per second: 10 m/s on a 0.35 m wheel is
        // about 28.6 rad/s, or 1637 degrees.
        spinSpeed_ = car->ForwardSpeed() / radius * kDegreesPerRadian;
    } else {
        spinSpeed_ *= std::max(0.0f, 1.0f - std::fabs(airSpinDecay) * dt);
    }
    // A NaN let through here would stay in spin_ for good, since each frame adds to the last.
    if (!std::isfinite(spinSpeed_)) spinSpeed_ = 0.0f;
    spin_ = std::fmod(spin_ + spinSpeed_ * dt, 360.0f);
    // fmod keeps the sign, so reversing can leave -10, which becomes 350.
    if (spin_ < 0.0f) spin_ += 360.0f;
    steer_ = std::isfinite(car->steerAngle) ? car->steerAngle : 0.0f;

    const Quaternion roll = AngleAxis(spin_, Vec3::right);
    // The roll applies first and the steering second, so the axle itself turns with the steering.
    const Quaternion turned = AngleAxis(steer_, Vec3::up) * roll;
    const Vector3 size(1.0f, 2.0f * radius, 2.0f * radius);
    for (size_t i = 0; i < wheels.size() && i < 4; ++i) {
        Transform* w = wheels[i].get();
        if (!w) continue;
        const float x = (i % 2 == 0 ? -0.5f : 0.5f) * car->trackWidth;
        const float z = (i < 2 ? 0.5f : -0.5f) * car->wheelBase;
        w->SetLocalPosition(Vector3(x, car->mountHeight - car->wheelDrop[i], z));
        w->SetLocalRotation(i < 2 ? turned : roll);
        w->SetLocalScale(size);
    }
}

}  // namespace zk
