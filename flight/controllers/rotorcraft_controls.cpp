/*
 * Turns keys, mouse drags, the stick and HUD operations into inputs for a HelicopterFlyingSystem,
 * and keeps the body and the flags in step with it. Steering goes through TakeOff, which returns
 * at once for a craft in the air and so can be called every frame. Mouse and stick share the drag
 * flag and the two running sums, which EndDrag clears. Step handles camera and controls first,
 * then works out the rotor power from the model's speeds and hands the scaled time to the derived
 * class's SpinRotors.
 */
#include "flight/controllers/rotorcraft_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"
#include "flight/controllers/drone_controller.h"
#include "flight/controllers/helicopter_controller.h"

namespace zk {

void RotorcraftControls::Step(const FlyerInput& in) {
    flyer::CameraThenControls(*this, in);
    // The idle stands whenever the craft is on the ground or has no model.
    float want = kRotorIdle;
    if (const HelicopterFlyingSystem* m = helicopterFlyingSystem.get(); m && m->inAir) {
        // The floor of 1 under both maximums keeps a zero maximum from dividing by zero.
        const float climb = std::fabs(m->currentVerticalFlyingSpeed) / std::max(m->maximumVerticalFlyingSpeed, 1.0f);
        const float ahead = std::fabs(m->currentHorizontalFlyingSpeed) / std::max(m->maximumHorizontalFlyingSpeed, 1.0f);
        // The larger share counts, not the sum. Climbing at 0.5 and flying ahead at 0.8 of the
        // maximum gives 0.7 + 0.3 * 0.8 = 0.94; boost would make it 1.09, which is clamped to 1.
        want = Clamp01(0.7f + 0.3f * std::max(climb, ahead) + (boosting ? 0.15f : 0.0f));
    }
    // A frame time that is zero, negative or not finite leaves the power alone. Otherwise it moves
    // by at most 1.5 a second, so going from idle 0.3 to full takes about 0.47 s.
    if (std::isfinite(in.dt) && in.dt > 0.0f) rotorPower = MoveTowards(rotorPower, want, kRotorSpool * in.dt);
    SpinRotors(in.dt * rotorPower);
}

void RotorcraftControls::Spin(const Ref<Transform>& rotor, float degrees) {
    if (Transform* t = rotor.get()) t->Rotate(Vec3::forward, degrees, Space::Self);
}

void RotorcraftControls::PCInputStep(const FlyerInput& in) {
    // Comes before the model check because TakeOffOrLand makes its own.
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
    if (in.Up(KeyCode::W) || in.Up(KeyCode::S)) model->VerticalSlowDown();
    if (in.Down(KeyCode::Mouse0)) draggingMouse = true;
    // The running sum is sent, not the motion of this frame. Mouse motions of 0.5, 2.0 and 0.25
    // count as 0.5, 1.0 and 0.25 after the clamp and send 0.5, 1.5 and 1.75. A mouse held still
    // therefore repeats the last input instead of dropping to zero.
    if (draggingMouse) {
        accumulatedDeltaMousePositionX += Clamp(in.mouseX, -1.0f, 1.0f);
        accumulatedDeltaMousePositionY += Clamp(in.mouseY, -1.0f, 1.0f);
        model->AddHorizontalInput(Vector2(accumulatedDeltaMousePositionX, accumulatedDeltaMousePositionY));
        TakeOff();
    }
    // Runs after the block above, so the motion of the release frame is still sent before the sums
    // are cleared.
    if (in.Up(KeyCode::Mouse0)) EndDrag();
    if (in.ShiftUp()) Boost();
}

// The stick adds its axes on every step: held at 0.5 it sends 0.5, 1.0, 1.5 and so on. There is no
// release event to read, so draggingMouse remembers that it was moving, and EndDrag runs once on
// the first step after it stops.
void RotorcraftControls::MobileInputStep(const FlyerInput&) {
    Joystick* stick = joystick.get();
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    if (!stick || !model) return;
    if (stick->isMoving) {
        draggingMouse = true;
        accumulatedDeltaMousePositionX += stick->inputAxisX;
        accumulatedDeltaMousePositionY += stick->inputAxisY;
        model->AddHorizontalInput(Vector2(accumulatedDeltaMousePositionX, accumulatedDeltaMousePositionY));
        TakeOff();
    } else if (draggingMouse) {
        EndDrag();
    }
}

// The sums must go back to zero here, or the next drag would start from where this one ended. This
// is also the one place in these controls that stops yaw; releasing A or D does not.
void RotorcraftControls::EndDrag() {
    draggingMouse = false;
    accumulatedDeltaMousePositionX = 0.0f;
    accumulatedDeltaMousePositionY = 0.0f;
    if (helicopterFlyingSystem) helicopterFlyingSystem->StopYawInput();
}

void RotorcraftControls::PCCameraStep(const FlyerInput& in) {
    // While the mouse flies the craft the camera stays still.
    if (draggingMouse) return;
    if (Transform* arm = springArmTransform.get()) flyer::MouseArmStep(*arm, in, cameraSpeed, 0.0f);
}

void RotorcraftControls::MobileCameraStep(const FlyerInput& in) {
    if (Transform* arm = springArmTransform.get()) flyer::TouchArmRotate(*arm, in, screenCenterX, mobileCameraSpeed);
}

void RotorcraftControls::TakeOff() {
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    if (!model || model->inAir) return;
    model->TakeOff();
    // Read back from the model instead of being set to true, so the flag shows what the model did.
    takeOff = model->inAir;
    // The body is held while the model flies the craft; TakeOffOrLand frees it again on landing.
    flyer::HoldBody(rootRigidbody.get());
}

void RotorcraftControls::TakeOffOrLand() {
    HelicopterFlyingSystem* model = helicopterFlyingSystem.get();
    if (!model) return;
    // Goes through TakeOff so that the flag and the body are handled in one place for every kind
    // of launch.
    if (!model->inAir) {
        TakeOff();
        return;
    }
    model->Land();
    takeOff = model->inAir;
    flyer::FreeBody(rootRigidbody.get());
}

// Calls TakeOff itself because it is also an operation that scripts can call directly. From the W
// key it is the second call, which finds the craft already in the air.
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
// Unlike the buttons that start a movement, this does not call TakeOff: letting go of a button
// must not lift a craft that is on the ground.
void RotorcraftControls::MobileStopAscendOrDescend() {
    if (helicopterFlyingSystem) helicopterFlyingSystem->VerticalSlowDown();
}

void RotorcraftControls::Boost() { flyer::ToggleBoost(helicopterFlyingSystem.get(), boosting); }

// Only the horizontal speed is reported, so a craft that climbs straight up does not show its
// climb here.
float RotorcraftControls::GetFlyingSpeed() const {
    return helicopterFlyingSystem ? helicopterFlyingSystem->horizontalFlyingSpeed : 0.0f;
}
float RotorcraftControls::GetPowerPercentage() const {
    return flight::PowerPercentageOf(helicopterFlyingSystem.get());
}
float RotorcraftControls::GetWeightPercentage() const {
    return flight::WeightPercentageOf(helicopterFlyingSystem.get());
}

// FlyerController's `activated` and `mobileInputControl` are listed here, in the places the
// rotorcraft's scenes have them.
template <class C>
void RotorcraftControls::DescribeControls(Schema<C>& s) {
    s.Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", Own<C>(&RotorcraftControls::cameraSpeed))
        .Field("takeOff", Own<C>(&RotorcraftControls::takeOff))
        .Field("boosting", Own<C>(&RotorcraftControls::boosting))
        .Field("draggingMouse", Own<C>(&RotorcraftControls::draggingMouse))
        .Field("accumulatedDeltaMousePositionX", Own<C>(&RotorcraftControls::accumulatedDeltaMousePositionX))
        .Field("accumulatedDeltaMousePositionY", Own<C>(&RotorcraftControls::accumulatedDeltaMousePositionY))
        .Field("joystick", Own<C>(&RotorcraftControls::joystick))
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", Own<C>(&RotorcraftControls::mobileCameraSpeed))
        .Field("screenCenterX", Own<C>(&RotorcraftControls::screenCenterX));
    // The rotorPower field stands among the operations, so this chain is not operations alone.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Field("rotorPower", Own<C>(&RotorcraftControls::rotorPower))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("TakeOffOrLand", Own<C>(&C::TakeOffOrLand))
        .Op("TakeOff", Own<C>(&C::TakeOff))
        .Op("Ascend", Own<C>(&C::Ascend))
        .Op("Descend", Own<C>(&C::Descend))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight))
        .Op("MobileStopAscendOrDescend", Own<C>(&C::MobileStopAscendOrDescend));
}

// The two rotorcraft.
template void RotorcraftControls::DescribeControls(Schema<HelicopterController>&);
// A further rotorcraft needs a line like these, because the template's body is in this source file
// and other files cannot instantiate it.
template void RotorcraftControls::DescribeControls(Schema<DroneController>&);

}  // namespace zk
