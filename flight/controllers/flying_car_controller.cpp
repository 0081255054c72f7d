/*
 * Drives the flying-vehicle model from keys or a stick, and matches the rigidbody's drag and hold
 * to whether the model is airborne. Start finds the model, toggles it into the air and activates
 * the car if the scene marked it so. After that, Step passes each frame to the shared
 * camera-and-controls helper. The model owns the flight state, while takeOff and boosting are the
 * flags this controller reports to the HUD.
 */
#include "flight/controllers/flying_car_controller.h"

#include <cmath>

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void FlyingCarController::Describe(Schema<FlyingCarController>& s) {
    using C = FlyingCarController;
    // FlyerController's fields are listed in the places its scene has them.
    s.Field("springArmTransform", &C::springArmTransform)
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", &C::rootRigidbody)
        .Field("flyingVehicleFlyingSystem", &C::flyingVehicleFlyingSystem)
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", &C::cameraSpeed)
        .Field("takeOff", &C::takeOff)
        .Field("boosting", &C::boosting)
        .Field("joystick", &C::joystick)
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", &C::mobileCameraSpeed)
        .Field("screenCenterX", &C::screenCenterX)
        .Field("targetSpringArmRotationX", &C::targetSpringArmRotationX)
        .Field("targetSpringArmRotationY", &C::targetSpringArmRotationY);
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("TakeOffOrLand", Own<C>(&C::TakeOffOrLand))
        .Op("MobilePointUp", Own<C>(&C::MobilePointUp))
        .Op("MobilePointDown", Own<C>(&C::MobilePointDown));
}

void FlyingCarController::Start() {
    flyingVehicleFlyingSystem = GetComponent<FlyingVehicleFlyingSystem>();
    // The model has to be found first, since TakeOffOrLand returns without one. The lift-off
    // happens whether or not the car is in use.
    TakeOffOrLand();
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
}

void FlyingCarController::Step(const FlyerInput& in) { flyer::CameraThenControls(*this, in); }

void FlyingCarController::PCInputStep(const FlyerInput& in) {
    if (in.Up(KeyCode::Space)) TakeOffOrLand();
    FlyingVehicleFlyingSystem* model = flyingVehicleFlyingSystem.get();
    if (!model) return;
    // W wins when W and S are held together. The other pairs work the same way, with A ahead of D
    // and Q ahead of E.
    if (in.Held(KeyCode::W))
        model->AddForwardInput(1.0f);
    else if (in.Held(KeyCode::S))
        model->AddForwardInput(-1.0f);
    // Letting go of either key calls the stop even while the other is still held; the held key
    // adds its input again on the next frame.
    if (in.Up(KeyCode::W) || in.Up(KeyCode::S)) model->StopMovingForward();
    if (in.Held(KeyCode::A))
        model->AddYawInput(-1.0f);
    else if (in.Held(KeyCode::D))
        model->AddYawInput(1.0f);
    if (in.Up(KeyCode::A) || in.Up(KeyCode::D)) model->StopTurning();
    if (in.Held(KeyCode::Q))
        model->AddPitchInput(-1.0f);
    else if (in.Held(KeyCode::E))
        model->AddPitchInput(1.0f);
    if (in.Up(KeyCode::Q) || in.Up(KeyCode::E)) model->StopPitchInput();
    if (in.ShiftUp()) Boost();
}

void FlyingCarController::MobileInputStep(const FlyerInput&) {
    Joystick* stick = joystick.get();
    FlyingVehicleFlyingSystem* model = flyingVehicleFlyingSystem.get();
    // Let go, the stick calls nothing: the car keeps going and turning until told otherwise.
    if (!stick || !model || !stick->isMoving) return;
    model->AddForwardInput(stick->inputAxisY);
    // The stop must follow the input just added. A stick at 0.05 is too close to level to count as
    // driving, while one at 0.5 drives on. Yaw has no such threshold, so a sideways stick still
    // turns the car.
    if (std::fabs(stick->inputAxisY) < 0.1f) model->StopMovingForward();
    model->AddYawInput(stick->inputAxisX);
}

void FlyingCarController::PCCameraStep(const FlyerInput& in) {
    flyer::MouseArmTargets(springArmTransform.get(), in, cameraSpeed, 0.0f, targetSpringArmRotationX,
                           targetSpringArmRotationY);
}

// Rotates the arm directly, without the two target angles that the mouse path hands to its helper.
void FlyingCarController::MobileCameraStep(const FlyerInput& in) {
    if (Transform* arm = springArmTransform.get()) flyer::TouchArmRotate(*arm, in, screenCenterX, mobileCameraSpeed);
}

void FlyingCarController::TakeOffOrLand() {
    FlyingVehicleFlyingSystem* model = flyingVehicleFlyingSystem.get();
    if (!model) return;
    Rigidbody* body = rootRigidbody.get();
    // The model's own inAir picks the direction, so the same call serves as a toggle for Start,
    // the Space key and the manager's button.
    if (model->inAir) {
        model->Land();
        // The airborne drag of 1000 has to go when the body is freed, or it would keep the car
        // from settling on the ground.
        if (body) body->drag = body->angularDrag = 0.0f;
        flyer::FreeBody(body);
    } else {
        model->TakeOff();
        if (body) body->drag = body->angularDrag = kAirborneDrag;
        flyer::HoldBody(body);
    }
    // Read back from the model rather than flipped, so the flag follows what the model actually
    // did.
    takeOff = model->inAir;
}

// Sends the same -1 as the Q key, as MobilePointDown sends the +1 of E. The model is checked here
// because a button can call this outside Step.
void FlyingCarController::MobilePointUp() {
    if (flyingVehicleFlyingSystem) flyingVehicleFlyingSystem->AddPitchInput(-1.0f);
}
void FlyingCarController::MobilePointDown() {
    if (flyingVehicleFlyingSystem) flyingVehicleFlyingSystem->AddPitchInput(1.0f);
}

void FlyingCarController::Boost() { flyer::ToggleBoost(flyingVehicleFlyingSystem.get(), boosting); }

// Reads 0 without a model, so callers need no check of their own.
float FlyingCarController::GetFlyingSpeed() const {
    return flyingVehicleFlyingSystem ? flyingVehicleFlyingSystem->flyingSpeed : 0.0f;
}
float FlyingCarController::GetPowerPercentage() const {
    return flight::PowerPercentageOf(flyingVehicleFlyingSystem.get());
}
float FlyingCarController::GetWeightPercentage() const {
    return flight::WeightPercentageOf(flyingVehicleFlyingSystem.get());
}

}  // namespace zk
