// What the flyer controllers share: the screen half that steers the camera, the follow arm's
// mouse and touch steps, the order of a frame's steps, the boost switch, the held and free
// states of a flyer's rigid body, and the scene names their contacts test.
#pragma once
#include <string_view>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/flyer_input.h"

namespace zk {

class Collider;

namespace flyer {

inline constexpr std::string_view kRoad = "Road";
inline constexpr std::string_view kAirflow = "Airflow";
inline constexpr std::string_view kWeight = "Weight";

// Half the screen width in pixels: touches right of it steer the camera.
float ScreenCenterX();

bool Named(const GameObject* g, std::string_view name);
bool Named(const Collider* c, std::string_view name);

// The arm's world pitch and yaw, each in [0, 360).
inline float ArmPitch(const Transform& arm) { return arm.eulerAngles().x; }
inline float ArmYaw(const Transform& arm) { return arm.eulerAngles().y; }

// The mouse turns the arm: pitch down by "Mouse Y", yaw right by "Mouse X", roll `roll`, at
// `speed` degrees per second per unit of axis. Returns the pitch and yaw it set (unclamped).
Vector2 MouseArmStep(Transform& arm, const FlyerInput& in, float speed, float roll);

// The right half of the screen turns the arm in its own frame: the primary pointer's axes,
// then every moving touch there by its own motion. The rotations add up on the arm.
void TouchArmRotate(Transform& arm, const FlyerInput& in, float screenCenterX, float speed);

// The touch drag on the right half of the screen moves the arm's pitch and yaw targets at
// `speed`; without one the targets are where the arm points. Returns whether the drag steered.
bool TouchArmTargets(const Transform& arm, const FlyerInput& in, float screenCenterX, float speed, float& pitch,
                     float& yaw);

// The follow arm of a controller that keeps the arm's pitch and yaw as its targets: the mouse
// step sets them as MouseArmStep turns the arm; the touch step moves them with the drag and
// turns the arm to them, at `roll`. Without an arm they do nothing.
void MouseArmTargets(Transform* arm, const FlyerInput& in, float speed, float roll, float& pitch, float& yaw);
void TouchArmTurn(Transform* arm, const FlyerInput& in, float screenCenterX, float speed, float roll, float& pitch,
                  float& yaw);

// The frame of most flyers: the camera first, then the controls, of the mode in use.
template <class C>
void CameraThenControls(C& c, const FlyerInput& in) {
    if (c.mobileInputControl) {
        c.MobileCameraStep(in);
        c.MobileInputStep(in);
    } else {
        c.PCCameraStep(in);
        c.PCInputStep(in);
    }
}

// Boost on or off: the model's flag flips and the controller's copy (the HUD's) follows it.
template <class Model>
void ToggleBoost(Model* model, bool& boosting) {
    if (!model) return;
    model->boosting = !model->boosting;
    boosting = model->boosting;
}

// Held: gravity off and every axis frozen, the flight model moves the root. Free: gravity on,
// only the turn about the vertical axis left to the body.
void HoldBody(Rigidbody* body);
void FreeBody(Rigidbody* body);

}  // namespace flyer
}  // namespace zk
