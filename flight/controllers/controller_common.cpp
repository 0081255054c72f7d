/*
 * Holds the camera-arm arithmetic and rigid body states that the flyer controllers call from their
 * own frame steps. The arm functions read the arm's present angles, add this frame's input and
 * write the rotation back, so the arm itself carries the state between frames. TouchArmTargets
 * only computes angles, and its caller does the turning.
 */
#include "flight/controllers/controller_common.h"

#include "engine/physics/collider.h"
#include "engine/platform/device.h"

namespace zk::flyer {

float ScreenCenterX() { return static_cast<float>(Device::Info().ScreenWidth()) / 2.0f; }

bool Named(const GameObject* g, std::string_view name) { return g && g->name == name; }
bool Named(const Collider* c, std::string_view name) { return c && Named(c->gameObject(), name); }

Vector2 MouseArmStep(Transform& arm, const FlyerInput& in, float speed, float roll) {
    // With pitch 1, mouseY 0.5, speed 300 and dt 0.02 this gives 1 - 3 = -2. The caller gets -2,
    // though the next read of the arm reports 358.
    float pitch = ArmPitch(arm) - in.mouseY * speed * in.dt;
    float yaw = ArmYaw(arm) + in.mouseX * speed * in.dt;
    arm.SetRotation(Euler(pitch, yaw, roll));
    return Vector2(pitch, yaw);
}

bool TouchArmTargets(const Transform& arm, const FlyerInput& in, float screenCenterX, float speed, float& pitch,
                     float& yaw) {
    if (in.pointerHeld && in.pointerPosition.x > screenCenterX) {
        pitch = ArmPitch(arm) - in.mouseY * speed * in.dt;
        yaw = ArmYaw(arm) + in.mouseX * speed * in.dt;
        return true;
    }
    pitch = ArmPitch(arm);
    yaw = ArmYaw(arm);
    return false;
}

void MouseArmTargets(Transform* arm, const FlyerInput& in, float speed, float roll, float& pitch, float& yaw) {
    if (!arm) return;
    Vector2 py = MouseArmStep(*arm, in, speed, roll);
    pitch = py.x;
    yaw = py.y;
}

void TouchArmTurn(Transform* arm, const FlyerInput& in, float screenCenterX, float speed, float roll, float& pitch,
                  float& yaw) {
    if (!arm) return;
    // The result can be ignored because both outcomes fill pitch and yaw.
    TouchArmTargets(*arm, in, screenCenterX, speed, pitch, yaw);
    arm->SetRotation(Euler(pitch, yaw, roll));
}

namespace {
void TurnArm(Transform& arm, Vector2 motion, float scale) {
    // Yaw goes first, so the pitch turns about the right axis the yaw has just moved.
    arm.Rotate(Vec3::up, motion.x * scale, Space::Self);
    arm.Rotate(Vec3::right, -motion.y * scale, Space::Self);
}
}  // namespace

void TouchArmRotate(Transform& arm, const FlyerInput& in, float screenCenterX, float speed) {
    float scale = speed * in.dt;
    if (in.pointerHeld && in.pointerPosition.x > screenCenterX) TurnArm(arm, Vector2(in.mouseX, in.mouseY), scale);
    for (const FlyerInput::Touch& t : in.touches)
        if (t.position.x > screenCenterX && t.moving) TurnArm(arm, t.delta, scale);
}

void HoldBody(Rigidbody* body) {
    if (!body) return;
    body->useGravity = false;
    body->constraints = RigidbodyConstraints::FreezeAll;
}

void FreeBody(Rigidbody* body) {
    if (!body) return;
    body->useGravity = true;
    // Assigning, not adding, the flags also releases the position axes that HoldBody froze.
    body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
}

}  // namespace zk::flyer
