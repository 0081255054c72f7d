/*
 * Turns a frame of input into camera and flight-model calls for the flying car. Update samples
 * input only while activated, and Step picks the touch or the keyboard path, with the camera first
 * in both. The model owns whether the car is in the air or boosting; takeOff and boosting here are
 * copies for the HUD, refreshed only in TakeOffOrLand and Boost.
 */
#include "flight/controllers/flying_car_controller.h"

#include <cmath>

#include "flight/controllers/controller_common.h"

namespace zk {

void FlyingCarController::Start() {
    flyingVehicleFlyingSystem = GetComponent<FlyingVehicleFlyingSystem>();
    // Needs the model found just above, as it returns early without one. It is a toggle, so it
    // lifts off only because the model is not yet in the air.
    TakeOffOrLand();
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
}

void FlyingCarController::Update() {
    if (!activated) return;
    Step(SampleFlyerInput());
}

void FlyingCarController::Step(const FlyerInput& in) {
    if (mobileInputControl) {
        MobileCameraStep(in);
        MobileInputStep(in);
    } else {
        PCCameraStep(in);
        PCInputStep(in);
    }
}

void FlyingCarController::PCInputStep(const FlyerInput& in) {
    if (in.Up(KeyCode::Space)) TakeOffOrLand();
    FlyingVehicleFlyingSystem* model = flyingVehicleFlyingSystem.get();
    if (!model) return;
    if (in.Held(KeyCode::W))
        model->AddForwardInput(1.0f);
    else if (in.Held(KeyCode::S))
        model->AddForwardInput(-1.0f);
    // Runs after the held keys: letting go of W with S still down adds -1 and then stops in this
    // frame, and S drives again from the next.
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
    // A dead zone for forward input only: a stick at y 0.05 and x 0.8 stops the drive but still
    // turns the car by 0.8.
    if (std::fabs(stick->inputAxisY) < 0.1f) model->StopMovingForward();
    model->AddYawInput(stick->inputAxisX);
}

void FlyingCarController::PCCameraStep(const FlyerInput& in) {
    Transform* arm = springArmTransform.get();
    if (!arm) return;
    Vector2 py = flyer::MouseArmStep(*arm, in, cameraSpeed, 0.0f);
    targetSpringArmRotationX = py.x;
    targetSpringArmRotationY = py.y;
}

void FlyingCarController::MobileCameraStep(const FlyerInput& in) {
    if (Transform* arm = springArmTransform.get()) flyer::TouchArmRotate(*arm, in, screenCenterX, mobileCameraSpeed);
}

void FlyingCarController::TakeOffOrLand() {
    FlyingVehicleFlyingSystem* model = flyingVehicleFlyingSystem.get();
    if (!model) return;
    Rigidbody* body = rootRigidbody.get();
    // Drag and body hold change together with the model's state, so both branches must undo each
    // other: 1000 and held in the air, 0 and free on the ground. Without a body the model still
    // switches.
    if (model->inAir) {
        model->Land();
        if (body) body->drag = body->angularDrag = 0.0f;
        flyer::FreeBody(body);
    } else {
        model->TakeOff();
        if (body) body->drag = body->angularDrag = kAirborneDrag;
        flyer::HoldBody(body);
    }
    // Read back from the model instead of flipped, so the flag follows what the model really did.
    takeOff = model->inAir;
}

void FlyingCarController::MobilePointUp() {
    if (flyingVehicleFlyingSystem) flyingVehicleFlyingSystem->AddPitchInput(-1.0f);
}
void FlyingCarController::MobilePointDown() {
    if (flyingVehicleFlyingSystem) flyingVehicleFlyingSystem->AddPitchInput(1.0f);
}

void FlyingCarController::Boost() {
    FlyingVehicleFlyingSystem* model = flyingVehicleFlyingSystem.get();
    if (!model) return;
    model->boosting = !model->boosting;
    boosting = model->boosting;
}

float FlyingCarController::GetFlyingSpeed() const {
    return flyingVehicleFlyingSystem ? flyingVehicleFlyingSystem->flyingSpeed : 0.0f;
}
float FlyingCarController::GetPowerPercentage() const {
    return flyingVehicleFlyingSystem ? flyingVehicleFlyingSystem->powerPercentage : 0.0f;
}
float FlyingCarController::GetWeightPercentage() const {
    return flyingVehicleFlyingSystem ? flyingVehicleFlyingSystem->weightPercentage : 0.0f;
}

}  // namespace zk
