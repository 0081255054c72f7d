/*
 * Turns one frame of touch or of mouse and keys into calls on the helicopter flight model, then
 * spins the rotors. Steering comes with a call to TakeOff, which does nothing once the model is in
 * the air, so callers need not check first. A drag gathers motion in the two accumulated fields
 * until EndDrag clears them. The takeOff and boosting fields are copies taken from the model after
 * a change, for the flag getters.
 */
#include "flight/controllers/rotorcraft_controls.h"

#include "flight/controllers/controller_common.h"

namespace zk {

void RotorcraftControls::Update() {
    if (!activated) return;
    Step(SampleFlyerInput());
}

void RotorcraftControls::Step(const FlyerInput& in) {
    if (mobileInputControl) {
        MobileCameraStep(in);
        MobileInputStep(in);
    } else {
        // While the mouse flies the craft the camera stays still.
        if (!draggingMouse) PCCameraStep(in);
        PCInputStep(in);
    }
    SpinRotors(in.dt);
}

void RotorcraftControls::Spin(const Ref<Transform>& rotor, float degrees) {
    // A rotor reference that is not set is skipped.
    if (Transform* t = rotor.get()) t->Rotate(Vec3::forward, degrees, Space::Self);
}

void RotorcraftControls::PCInputStep(const FlyerInput& in) {
    if (in.Up(KeyCode::Space)) TakeOffOrLand();
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    if (!model) return;
    if (in.Held(KeyCode::A)) {
        TakeOff();
        model->AddYawInput(-1.0f);
    } else if (in.Held(KeyCode::D)) {
        TakeOff();
        model->AddYawInput(1.0f);
    }
    if (in.Held(KeyCode::W)) {
        TakeOff();
        Ascend();
    } else if (in.Held(KeyCode::S)) {
        TakeOff();
        Descend();
    }
    // Asked for in the frame a key comes up, not in each frame the keys are at rest.
    if (in.Up(KeyCode::W) || in.Up(KeyCode::S)) model->VerticalSlowDown();
    if (in.Down(KeyCode::Mouse0)) draggingMouse = true;
    if (draggingMouse) {
        // One frame adds at most 1 either way, but the sum has no limit: mouseX of 0.5, 3 and 0.25
        // takes it to 0.5, 1.5 and 1.75.
        accumulatedDeltaMousePositionX += Clamp(in.mouseX, -1.0f, 1.0f);
        accumulatedDeltaMousePositionY += Clamp(in.mouseY, -1.0f, 1.0f);
        model->AddHorizontalInput(Vector2(accumulatedDeltaMousePositionX, accumulatedDeltaMousePositionY));
        TakeOff();
    }
    // Comes after the drag block, so the motion of the release frame still reaches the model
    // before the sums are cleared.
    if (in.Up(KeyCode::Mouse0)) EndDrag();
    if (in.ShiftUp()) Boost();
}

void RotorcraftControls::MobileInputStep(const FlyerInput&) {
    Joystick* stick = joystick.get();
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    if (!stick || !model) return;
    if (stick->isMoving) {
        // The stick shares this flag with the mouse. It lets the branch below notice the first
        // frame at rest and end the drag once.
        draggingMouse = true;
        accumulatedDeltaMousePositionX += stick->inputAxisX;
        accumulatedDeltaMousePositionY += stick->inputAxisY;
        model->AddHorizontalInput(Vector2(accumulatedDeltaMousePositionX, accumulatedDeltaMousePositionY));
        TakeOff();
    } else if (draggingMouse) {
        EndDrag();
    }
}

void RotorcraftControls::EndDrag() {
    draggingMouse = false;
    // Cleared so that the next drag starts from zero and not from the old sum.
    accumulatedDeltaMousePositionX = 0.0f;
    accumulatedDeltaMousePositionY = 0.0f;
    if (helicopterFlyingSystem) helicopterFlyingSystem->StopYawInput();
}

void RotorcraftControls::PCCameraStep(const FlyerInput& in) {
    if (Transform* arm = springArmTransform.get()) flyer::MouseArmStep(*arm, in, cameraSpeed, 0.0f);
}

void RotorcraftControls::MobileCameraStep(const FlyerInput& in) {
    if (Transform* arm = springArmTransform.get()) flyer::TouchArmRotate(*arm, in, screenCenterX, mobileCameraSpeed);
}

void RotorcraftControls::TakeOff() {
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    // A craft already in the air stops here, so held keys can call this each frame without holding
    // the body again.
    if (!model || model->inAir) return;
    model->TakeOff();
    // Copied from the model and not set to true, so the flag shows what the model did.
    takeOff = model->inAir;
    flyer::HoldBody(rootRigidbody.get());
}

void RotorcraftControls::TakeOffOrLand() {
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    if (!model) return;
    if (!model->inAir) {
        TakeOff();
        return;
    }
    model->Land();
    takeOff = model->inAir;
    flyer::FreeBody(rootRigidbody.get());
}

void RotorcraftControls::Ascend() {
    TakeOff();
    if (helicopterFlyingSystem) helicopterFlyingSystem->AddVerticalInput(1.0f);
}
void RotorcraftControls::Descend() {
    TakeOff();
    if (helicopterFlyingSystem) helicopterFlyingSystem->AddVerticalInput(-1.0f);
}
void RotorcraftControls::MobileTurnLeft() {
    TakeOff();
    if (helicopterFlyingSystem) helicopterFlyingSystem->AddYawInput(-1.0f);
}
void RotorcraftControls::MobileTurnRight() {
    TakeOff();
    if (helicopterFlyingSystem) helicopterFlyingSystem->AddYawInput(1.0f);
}
void RotorcraftControls::MobileStopAscendOrDescend() {
    if (helicopterFlyingSystem) helicopterFlyingSystem->VerticalSlowDown();
}

void RotorcraftControls::Boost() {
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    if (!model) return;
    model->boosting = !model->boosting;
    boosting = model->boosting;
}

float RotorcraftControls::GetFlyingSpeed() const {
    return helicopterFlyingSystem ? helicopterFlyingSystem->horizontalFlyingSpeed : 0.0f;
}
float RotorcraftControls::GetPowerPercentage() const {
    return helicopterFlyingSystem ? helicopterFlyingSystem->powerPercentage : 0.0f;
}
float RotorcraftControls::GetWeightPercentage() const {
    return helicopterFlyingSystem ? helicopterFlyingSystem->weightPercentage : 0.0f;
}

}  // namespace zk
