/*
 * Steers a glider by passing keys and hold buttons to the flight model in gliderFlyingSystem,
 * which a derived class's Start has to find first; until then steering does nothing and the
 * getters read 0. Update samples input only while activated and hands it to Step, which turns the
 * camera before reading keys. Collisions and triggers do not look at activated, so a glider that
 * nobody controls still lands and meets airflow.
 */
#include "flight/controllers/glider_controls.h"

#include "engine/physics/collider.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void GliderControls::Update() {
    if (!activated) return;
    Step(SampleFlyerInput());
}

void GliderControls::Step(const FlyerInput& in) {
    // In touch mode the hold buttons steer, through the manager.
    if (mobileInputControl) {
        MobileCameraStep(in);
    } else {
        PCCameraStep(in);
        PCInputStep(in);
    }
}

void GliderControls::PCInputStep(const FlyerInput& in) {
    GliderFlyingSystem* model = gliderFlyingSystem.get();
    if (!model) return;
    if (in.Held(KeyCode::A))
        model->AddYawInput(-1.0f);
    else if (in.Held(KeyCode::D))
        model->AddYawInput(1.0f);
    // Checked after the held keys, so letting go of A while D is down stops the yaw for this
    // frame, and D adds it again on the next.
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

void GliderControls::PCCameraStep(const FlyerInput& in) {
    Transform* arm = springArmTransform.get();
    if (!arm) return;
    Vector2 py = flyer::MouseArmStep(*arm, in, cameraSpeed, 0.0f);
    targetSpringArmRotationX = py.x;
    targetSpringArmRotationY = py.y;
}

void GliderControls::MobileCameraStep(const FlyerInput& in) {
    Transform* arm = springArmTransform.get();
    if (!arm) return;
    // Only a pointer right of the screen centre turns the arm. At mobileCameraSpeed 300 and dt
    // 0.02, a mouseX of 0.5 adds 3 degrees of yaw; mouseY is subtracted, so moving up lowers the
    // pitch angle.
    if (in.pointerHeld && in.pointerPosition.x > screenCenterX) {
        targetSpringArmRotationX = flyer::ArmPitch(*arm) - in.mouseY * mobileCameraSpeed * in.dt;
        targetSpringArmRotationY = flyer::ArmYaw(*arm) + in.mouseX * mobileCameraSpeed * in.dt;
    } else {
        targetSpringArmRotationX = flyer::ArmPitch(*arm);
        targetSpringArmRotationY = flyer::ArmYaw(*arm);
    }
    // Written even without a drag, with the angles just read back and roll forced to 0.
    arm->SetRotation(Euler(targetSpringArmRotationX, targetSpringArmRotationY, 0.0f));
}

void GliderControls::TakeOff(float takeOffSpeed) {
    if (gliderFlyingSystem) gliderFlyingSystem->TakeOff(takeOffSpeed);
}

void GliderControls::MobileTurnLeft() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddYawInput(-1.0f);
}
void GliderControls::MobileTurnRight() {
    if (gliderFlyingSystem) gliderFlyingSystem->AddYawInput(1.0f);
}
void GliderControls::MobileReleaseTurnLeft() {
    if (gliderFlyingSystem) gliderFlyingSystem->StopYawInput();
}
void GliderControls::MobileReleaseTurnRight() {
    if (gliderFlyingSystem) gliderFlyingSystem->StopYawInput();
}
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
float GliderControls::GetWeightPercentage() const {
    return gliderFlyingSystem ? gliderFlyingSystem->weightPercentage : 0.0f;
}

void GliderControls::OnCollisionEnter(const Collision& collision) {
    GliderFlyingSystem* model = gliderFlyingSystem.get();
    // The inAir test keeps further road contacts from landing a glider that is already down.
    if (flyer::Named(collision.gameObject, flyer::kRoad) && model && model->inAir) model->Land();
}

void GliderControls::OnTriggerEnter(Collider* other) {
    if (!flyer::Named(other, flyer::kAirflow)) return;
    airflow = other->gameObject()->GetComponent<Airflow>();
    // A volume named for rising air but carrying no Airflow lifts nothing.
    if (airflow && gliderFlyingSystem)
        gliderFlyingSystem->AddAirflowForce(airflow->intensity, airflow->acceleration, airflow->fadeOutAcceleration);
}

void GliderControls::OnTriggerExit(Collider* other) {
    // Goes by the volume's name alone, so leaving one without an Airflow component also ends the
    // force.
    if (flyer::Named(other, flyer::kAirflow) && gliderFlyingSystem) gliderFlyingSystem->EndAirflowForce();
}

}  // namespace zk
