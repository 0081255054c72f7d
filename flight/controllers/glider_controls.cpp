/*
 * Turns keys, touches, button calls, road contacts and airflow volumes into calls on one
 * GliderFlyingSystem, which does the flying. Steering is sent as yaw, pitch or roll inputs of -1
 * or +1, and the keys and the button methods agree on the signs. The mouse and touch camera steps
 * work on the same pair of arm rotation targets. Calls on the model are guarded, so without one
 * the inputs are dropped and the flying speed reads zero. The two Describe templates are called by
 * each glider's own Describe, which lists its other fields between them.
 */
#include "flight/controllers/glider_controls.h"

#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"
#include "flight/controllers/glider_controller.h"
#include "flight/controllers/vite_aerea_controller.h"

namespace zk {

void GliderControls::Step(const FlyerInput& in) { flyer::CameraThenControls(*this, in); }

// Each axis is tested by itself, so yaw, pitch and roll can all be sent in one step. Within an
// axis the first key wins: with A and D both held only -1 goes out.
void GliderControls::PCInputStep(const FlyerInput& in) {
    GliderFlyingSystem* model = gliderFlyingSystem.get();
    if (!model) return;
    if (in.Held(KeyCode::A))
        model->AddYawInput(-1.0f);
    else if (in.Held(KeyCode::D))
        model->AddYawInput(1.0f);
    // Yaw is the one axis that is stopped on release here, and either key stops it. With A and D
    // held, letting go of D sends -1 and then the stop in the same step; the next step sends -1
    // again while A stays down.
    if (in.Up(KeyCode::A) || in.Up(KeyCode::D)) model->StopYawInput();
    if (in.Held(KeyCode::Q))
        model->AddPitchInput(-1.0f);
    else if (in.Held(KeyCode::E))
        model->AddPitchInput(1.0f);
    if (in.Held(KeyCode::Z))
        model->AddRollInput(-1.0f);
    else if (in.Held(KeyCode::C))
        model->AddRollInput(1.0f);
}

// The camera never rolls.
void GliderControls::PCCameraStep(const FlyerInput& in) {
    flyer::MouseArmTargets(springArmTransform.get(), in, cameraSpeed, 0.0f, targetSpringArmRotationX,
                           targetSpringArmRotationY);
}

void GliderControls::MobileCameraStep(const FlyerInput& in) {
    flyer::TouchArmTurn(springArmTransform.get(), in, screenCenterX, mobileCameraSpeed, 0.0f, targetSpringArmRotationX,
                        targetSpringArmRotationY);
}

// Sits beside the inherited TakeOff, which the using-declaration in the class keeps visible;
// without that, this overload would hide it. The speed is passed on as given, and whether the
// glider is already in the air is not checked here.
void GliderControls::TakeOff(float takeOffSpeed) {
    if (gliderFlyingSystem) gliderFlyingSystem->TakeOff(takeOffSpeed);
}

void GliderControls::MobileTurnLeft() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddYawInput(-1.0f);
}
void GliderControls::MobileTurnRight() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddYawInput(1.0f);
}
// StopYawInput takes no direction, so both release methods do the same and either one ends a turn
// to either side.
void GliderControls::MobileReleaseTurnLeft() {
    if (gliderFlyingSystem) gliderFlyingSystem->StopYawInput();
}
void GliderControls::MobileReleaseTurnRight() {
    if (gliderFlyingSystem) gliderFlyingSystem->StopYawInput();
}
// Up is -1 and down is +1, so pointing up matches Q and pointing down matches E.
void GliderControls::MobilePointUp() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddPitchInput(-1.0f);
}
void GliderControls::MobilePointDown() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddPitchInput(1.0f);
}
void GliderControls::MobileRollLeft() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddRollInput(-1.0f);
}
void GliderControls::MobileRollRight() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddRollInput(1.0f);
}

float GliderControls::GetFlyingSpeed() const { return gliderFlyingSystem ? gliderFlyingSystem->flyingSpeed : 0.0f; }
float GliderControls::GetWeightPercentage() const { return flight::WeightPercentageOf(gliderFlyingSystem.get()); }

// The inAir test keeps a glider that is already down from being landed again when it touches
// another piece of road.
void GliderControls::OnCollisionEnter(const Collision& collision) {
    GliderFlyingSystem* model = gliderFlyingSystem.get();
    if (flyer::Named(collision.gameObject, flyer::kRoad) && model && model->inAir) model->Land();
}

void GliderControls::OnTriggerEnter(Collider* other) {
    if (!flyer::Named(other, flyer::kAirflow)) return;
    // The member holds the Airflow of the volume entered last. OnTriggerExit does not clear it, so
    // a set reference does not mean the glider is still inside.
    airflow = other->gameObject()->GetComponent<Airflow>();
    // A volume named for rising air but carrying no Airflow lifts nothing.
    if (airflow && gliderFlyingSystem)
        gliderFlyingSystem->AddAirflowForce(airflow->intensity, airflow->acceleration, airflow->fadeOutAcceleration);
}

void GliderControls::OnTriggerExit(Collider* other) {
    if (flyer::Named(other, flyer::kAirflow) && gliderFlyingSystem) gliderFlyingSystem->EndAirflowForce();
}

// FlyerController's `characterCamera` and `mobileInputControl` are listed here, in the places
// the gliders' scenes have them.
template <class C>
void GliderControls::DescribeArmAndCamera(Schema<C>& s) {
    // Own<C> is put around members that a base declares. Even when written through C, such a
    // member pointer has the base's type, while the schema is for C.
    s.Field("springArmTransform", Own<C>(&GliderControls::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera));
}

template <class C>
void GliderControls::DescribeTouchAndOperations(Schema<C>& s) {
    s.Field("targetSpringArmRotationX", Own<C>(&GliderControls::targetSpringArmRotationX))
        .Field("targetSpringArmRotationY", Own<C>(&GliderControls::targetSpringArmRotationY))
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", Own<C>(&GliderControls::mobileCameraSpeed))
        .Field("screenCenterX", Own<C>(&GliderControls::screenCenterX));
    // TakeOff needs the cast because the name covers the inherited overload too, and a bare
    // &C::TakeOff would not say which one is meant. The cast picks the one that takes a speed.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("TakeOff", Own<C>(static_cast<void (GliderControls::*)(float)>(&C::TakeOff)))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight))
        .Op("MobileReleaseTurnLeft", Own<C>(&C::MobileReleaseTurnLeft))
        .Op("MobileReleaseTurnRight", Own<C>(&C::MobileReleaseTurnRight))
        .Op("MobilePointUp", Own<C>(&C::MobilePointUp))
        .Op("MobilePointDown", Own<C>(&C::MobilePointDown))
        .Op("MobileRollLeft", Own<C>(&C::MobileRollLeft))
        .Op("MobileRollRight", Own<C>(&C::MobileRollRight))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage));
}

// The two kinds of glider.
template void GliderControls::DescribeArmAndCamera(Schema<GliderController>&);
// The template bodies live in this source file, so they must be instantiated here for each glider
// that uses them. Another kind of glider needs its own pair of lines, or its Describe will not
// link.
template void GliderControls::DescribeTouchAndOperations(Schema<GliderController>&);
template void GliderControls::DescribeArmAndCamera(Schema<ViteAereaController>&);
template void GliderControls::DescribeTouchAndOperations(Schema<ViteAereaController>&);

}  // namespace zk
