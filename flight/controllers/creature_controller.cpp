/*
 * Feeds one frame of keyboard and mouse or touch input to a creature's flight model, then turns
 * the follow camera. Update does nothing until the controller is activated; Step then picks the
 * input pair by mobileInputControl. The model owns the flight state, and takeOff and boosting here
 * are copies refreshed after each change. Take-off and landing also write animator flags, while
 * trigger volumes named for airflow start and end a lift on the model. Derived classes supply the
 * animation step and the touch yaw.
 */
#include "flight/controllers/creature_controller.h"

#include "engine/physics/collider.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void CreatureController::Start() {
    characterTransform = transform();
    creatureFlyingSystem = GetComponent<CreatureFlyingSystem>();
    audioSource = GetComponent<AudioSource>();
    // This hook for derived classes runs before Activate, so the parts it collects are in place by
    // then.
    TakeStartParts();
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
}

void CreatureController::Update() {
    if (!activated) return;
    Step(SampleFlyerInput());
}

void CreatureController::Step(const FlyerInput& in) {
    if (mobileInputControl) {
        MobileInputControlLogic(in);
        MobileCameraControlLogic(in);
    } else {
        PCInputControlLogic(in);
        CameraControlLogic(in);
    }
}

void CreatureController::PCInputControlLogic(const FlyerInput& in) {
    if (in.Up(KeyCode::Space)) SpaceReleased();
    if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) {
        if (in.Held(KeyCode::W))
            model->FlyForward();
        else if (in.Held(KeyCode::S))
            model->SlowDown();
        else if (in.Up(KeyCode::S))
            model->StopSlowingDown();
        model->AddYawInput(in.mouseX);
    }
    AnimationStep(in);
    if (in.ShiftUp()) Boost();
}

void CreatureController::MobileInputControlLogic(const FlyerInput& in) {
    Joystick* stick = joystick.get();
    if (!stick) return;
    if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) {
        float y = stick->inputAxisY;
        // Any push above 0.01 flies forward, and only a pull beyond -0.85 slows down. Easing back
        // to -0.5 ends the slowing, and the slowingDown test keeps that call from repeating every
        // frame.
        if (y > 0.01f)
            model->FlyForward();
        else if (y < -0.85f)
            model->SlowDown();
        else if (y > -0.85f && model->slowingDown)
            model->StopSlowingDown();
    }
    AnimationStep(in);
}

void CreatureController::CameraControlLogic(const FlyerInput& in) {
    Transform* arm = springArmTransform.get();
    if (!arm) return;
    if (Transform* body = characterTransform.get()) {
        // t is the share of the arm's offset from the body that survives the frame. With 0.25 and
        // dt 0.02 it is 0.005, so an arm 2 units away ends 0.01 away; the clamp stops a long frame
        // from pushing it outward.
        float t = Clamp01(springArmSmoothingFactor * in.dt);
        Vector3 c = body->position();
        arm->SetPosition(c + (arm->position() - c) * t);
    }
    flyer::MouseArmStep(*arm, in, cameraSpeed, 0.0f);
}

void CreatureController::MobileCameraControlLogic(const FlyerInput& in) {
    Transform* arm = springArmTransform.get();
    if (!arm) return;
    if (in.pointerHeld && in.pointerPosition.x > screenCenterX) {
        targetSpringArmRotationX = flyer::ArmPitch(*arm) - in.mouseY * mobileCameraSpeed * in.dt;
        targetSpringArmRotationY = flyer::ArmYaw(*arm) + in.mouseX * mobileCameraSpeed * in.dt;
        if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) model->AddYawInput(TouchYawInput(in));
    } else {
        targetSpringArmRotationX = flyer::ArmPitch(*arm);
        targetSpringArmRotationY = flyer::ArmYaw(*arm);
    }
    arm->SetRotation(Euler(targetSpringArmRotationX, targetSpringArmRotationY, 0.0f));
}

void CreatureController::TakeOff() {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    // Space in flight stops here, so the flags and the sound are not started again.
    if (!model || model->inAir) return;
    model->TakeOff();
    takeOff = model->inAir;
    SetFlag("FlyToIdle", false);
    SetFlag("IdleToFly", true);
    SetFlag("GlideToIdle", false);
    if (AudioSource* sound = audioSource.get()) sound->Play();
}

void CreatureController::Boost() {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model) return;
    model->boosting = !model->boosting;
    boosting = model->boosting;
}

// Raises both ways back to idle, whether the creature was flying or gliding, and clears the flags
// that lead into flight. TakeOff lowers the same two again.
void CreatureController::LandOnRoad() {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model) return;
    model->Land();
    takeOff = model->inAir;
    SetFlag("GlideToIdle", true);
    SetFlag("FlyToIdle", true);
    SetFlag("IdleToFly", false);
    SetFlag("FlyToGlide", false);
}

float CreatureController::GetFlyingSpeed() const {
    return creatureFlyingSystem ? creatureFlyingSystem->flyingSpeed : 0.0f;
}
float CreatureController::GetStaminaPercentage() const {
    return creatureFlyingSystem ? creatureFlyingSystem->staminaPercentage : 0.0f;
}
float CreatureController::GetWeightPercentage() const {
    return creatureFlyingSystem ? creatureFlyingSystem->weightPercentage : 0.0f;
}

void CreatureController::SetFlag(const char* name, bool value) {
    if (Animator* a = animator.get()) a->SetBool(name, value);
}

void CreatureController::OnTriggerEnter(Collider* other) {
    if (!flyer::Named(other, flyer::kAirflow)) return;
    // Replaced on each matching entry, even by null, so the test below never acts on an earlier
    // volume's component.
    airflow = other->gameObject()->GetComponent<Airflow>();
    // A volume named for rising air but carrying no Airflow lifts nothing.
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!airflow || !model) return;
    model->AddAirflowForce(airflow->intensity, airflow->acceleration, airflow->fadeOutAcceleration);
    // Stays set until OnTriggerExit clears it together with the lift.
    model->stopFlying = true;
}

void CreatureController::OnTriggerExit(Collider* other) {
    if (!flyer::Named(other, flyer::kAirflow)) return;
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model) return;
    model->EndAirflowForce();
    model->stopFlying = false;
}

}  // namespace zk
