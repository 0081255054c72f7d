/*
 * Keeps a camera behind a car by holding a smoothed heading, yaw_, and placing itself from that
 * heading. ResetCamera sets the heading and position outright, while LateUpdate eases both toward
 * the car in each frame and then aims at it.
 */
#include "engine/vehicle/car_camera.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/vehicle/car_controller.h"

namespace zk {

namespace {
// Degrees from +z toward +x. Height is left out, so a car's pitch on a slope doesn't tip the
// camera's offset.
float HeadingOf(const Transform* t) {
    Vector3 f = t->forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}
}  // namespace

void CarCamera::Describe(Schema<CarCamera>& s) {
    s.Field("playerCar", &CarCamera::playerCar)
        .Field("distance", &CarCamera::distance)
        .Field("height", &CarCamera::height)
        .Field("lookAtHeight", &CarCamera::lookAtHeight)
        .Field("rotationDamping", &CarCamera::rotationDamping)
        .Field("followDamping", &CarCamera::followDamping)
        .Op("ResetCamera", &CarCamera::ResetCamera);
}

void CarCamera::SetTarget(CarController* car) {
    playerCar = car;
    ResetCamera();
}

void CarCamera::ResetCamera() {
    CarController* car = playerCar.get();
    if (!car) return;
    Transform* target = car->transform();
    yaw_ = HeadingOf(target);
    Vector3 focus = target->position() + Vec3::up * lookAtHeight;
    transform()->SetPosition(target->position() + Euler(0, yaw_, 0) * Vector3(0, height, -distance));
    transform()->LookAt(focus);
    placed_ = true;
}

void CarCamera::Start() { ResetCamera(); }

void CarCamera::LateUpdate() {
    CarController* car = playerCar.get();
    if (!car || !car->gameObject()->activeInHierarchy()) return;
    // Start places nothing when no car is set yet, so the first frame that has one snaps instead
    // of gliding in from afar.
    if (!placed_) ResetCamera();
    float dt = Time::deltaTime;
    Transform* target = car->transform();
    // DeltaAngle takes the short way round: from 350 to 10 is +20, not -340. With damping 3 and a
    // 0.02 s frame, 6% of that is turned, 1.2 degrees. The clamp keeps a long frame from
    // overshooting.
    yaw_ += DeltaAngle(yaw_, HeadingOf(target)) * Clamp01(rotationDamping * dt);
    Vector3 wanted = target->position() + Euler(0, yaw_, 0) * Vector3(0, height, -distance);
    transform()->SetPosition(Vec3Lerp(transform()->position(), wanted, followDamping * dt));
    transform()->LookAt(target->position() + Vec3::up * lookAtHeight);
}

}  // namespace zk
