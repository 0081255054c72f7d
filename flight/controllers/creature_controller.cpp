/*
 * Turns a frame of player input into calls on a creature's flight model and keeps the follow
 * camera, animation flags and status copies in line with it. Step picks the touch or the
 * keyboard-and-mouse pair and runs controls before camera. The model owns the flight state:
 * takeOff and boosting are copied back after calls on it. Trigger volumes reach the model outside
 * Step, through the collision callbacks. Derived classes supply the animation step and the touch
 * yaw.
 */
#include "flight/controllers/creature_controller.h"

#include "engine/physics/collider.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/bird_controller.h"
#include "flight/controllers/controller_common.h"
#include "flight/controllers/eagle_controller.h"

namespace zk {

// The object's own transform, flight model and sound replace whatever the scene put in those
// fields. TakeStartParts then lets a derived class fetch more, and Activate comes last so that it
// runs with the parts and the screen centre in place.
void CreatureController::Start() {
    characterTransform = transform();
    creatureFlyingSystem = GetComponent<CreatureFlyingSystem>();
    audioSource = GetComponent<AudioSource>();
    TakeStartParts();
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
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
        // W wins when both keys are held. StopSlowingDown is tied to the release of S, so the
        // model hears it once and not on every idle frame.
        if (in.Held(KeyCode::W))
            model->FlyForward();
        else if (in.Held(KeyCode::S))
            model->SlowDown();
        else if (in.Up(KeyCode::S))
            model->StopSlowingDown();
        model->AddYawInput(in.mouseX);
    }
    AnimationStep(in);
    // Boost is a toggle, so it follows the key's release; testing a held key would flip it on
    // every frame.
    if (in.ShiftUp()) Boost();
}

// Without a joystick the whole step is skipped, the animation step included.
void CreatureController::MobileInputControlLogic(const FlyerInput& in) {
    Joystick* stick = joystick.get();
    if (!stick) return;
    if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) {
        float y = stick->inputAxisY;
        // The stick has a wide neutral band. At -0.9 the creature slows; easing back to -0.5 ends
        // the slowing, but only if the model was slowing, and a stick resting at -0.5 otherwise
        // calls nothing.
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
        // t is the share of the arm's offset that is kept, not the share closed. With factor 0.25
        // and dt 0.02, t is 0.005, so an arm 2 units away ends 0.01 units from the creature. A
        // larger factor makes the arm trail more, and the clamp stops it from moving further away
        // than it was.
        float t = Clamp01(springArmSmoothingFactor * in.dt);
        Vector3 c = body->position();
        arm->SetPosition(c + (arm->position() - c) * t);
    }
    flyer::MouseArmStep(*arm, in, cameraSpeed, 0.0f);
}

void CreatureController::MobileCameraControlLogic(const FlyerInput& in) {
    Transform* arm = springArmTransform.get();
    if (!arm) return;
    // The targets are written with or without a drag, but only a drag on the steering half also
    // turns the creature.
    if (flyer::TouchArmTargets(*arm, in, screenCenterX, mobileCameraSpeed, targetSpringArmRotationX,
                               targetSpringArmRotationY))
        if (CreatureFlyingSystem* model = creatureFlyingSystem.get()) model->AddYawInput(TouchYawInput(in));
    arm->SetRotation(Euler(targetSpringArmRotationX, targetSpringArmRotationY, 0.0f));
}

void CreatureController::TakeOff() {
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    // Leaving early in the air keeps a repeated key press or button from restarting the sound and
    // the take-off flags.
    if (!model || model->inAir) return;
    model->TakeOff();
    // Read back from the model, not set to true, so the copy shows what the model reports after
    // the call.
    takeOff = model->inAir;
    SetFlag("FlyToIdle", false);
    SetFlag("IdleToFly", true);
    SetFlag("GlideToIdle", false);
    if (AudioSource* sound = audioSource.get()) sound->Play();
}

void CreatureController::Boost() { flyer::ToggleBoost(creatureFlyingSystem.get(), boosting); }

// Undoes TakeOff's flags: both ways into idle are opened, and the ways into flying and gliding are
// closed. The caller checks that the creature was airborne.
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
    return flight::WeightPercentageOf(creatureFlyingSystem.get());
}

void CreatureController::SetFlag(const char* name, bool value) {
    if (Animator* a = animator.get()) a->SetBool(name, value);
}

void CreatureController::OnTriggerEnter(Collider* other) {
    // Named also rejects a null collider or one without an object, so both can be dereferenced
    // below.
    if (!flyer::Named(other, flyer::kAirflow)) return;
    airflow = other->gameObject()->GetComponent<Airflow>();
    // A volume named for rising air but carrying no Airflow lifts nothing.
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!airflow || !model) return;
    model->AddAirflowForce(airflow->intensity, airflow->acceleration, airflow->fadeOutAcceleration);
    model->stopFlying = true;
}

void CreatureController::OnTriggerExit(Collider* other) {
    if (!flyer::Named(other, flyer::kAirflow)) return;
    CreatureFlyingSystem* model = creatureFlyingSystem.get();
    if (!model) return;
    model->EndAirflowForce();
    model->stopFlying = false;
}

namespace {

// The steps a frame runs, offered to scripts: each reads this frame's input.
template <class C>
void StepOp(Schema<C>& s, const char* name, void (C::*step)(const FlyerInput&)) {
    // The member pointer is captured by value, as `step` is gone by the time a script calls the
    // operation. Input is sampled at each call.
    s.Op(name, ArgKind::None, [step](C& c, const Json&) {
        (c.*step)(SampleFlyerInput());
        return Json();
    });
}

}  // namespace

// FlyerController's `activated` and `mobileInputControl` are listed here, in the places the
// creatures' scenes have them.
template <class C>
void CreatureController::DescribeFlightFields(Schema<C>& s) {
    s.Field("activated", Own<C>(&FlyerController::activated))
        .Field("takeOff", Own<C>(&CreatureController::takeOff))
        .Field("boosting", Own<C>(&CreatureController::boosting))
        .Field("cameraSpeed", Own<C>(&CreatureController::cameraSpeed))
        .Field("springArmSmoothingFactor", Own<C>(&CreatureController::springArmSmoothingFactor));
}

template <class C>
void CreatureController::DescribeTouchAndOperations(Schema<C>& s) {
    s.Field("joystick", Own<C>(&CreatureController::joystick))
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", Own<C>(&CreatureController::mobileCameraSpeed))
        .Field("screenCenterX", Own<C>(&CreatureController::screenCenterX));
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("TakeOff", Own<C>(&C::TakeOff))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetStaminaPercentage", Own<C>(&C::GetStaminaPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage));
    StepOp<C>(s, "PCInputControlLogic", &C::PCInputControlLogic);
    StepOp<C>(s, "CameraControlLogic", &C::CameraControlLogic);
    StepOp<C>(s, "MobileInputControlLogic", &C::MobileInputControlLogic);
    StepOp<C>(s, "MobileCameraControlLogic", &C::MobileCameraControlLogic);
}

// The two creatures.
template void CreatureController::DescribeFlightFields(Schema<BirdController>&);
// The template bodies live in this source file, so other files can link only against the
// instantiations made here. Another creature class needs its own pair, and its header included
// above.
template void CreatureController::DescribeTouchAndOperations(Schema<BirdController>&);
template void CreatureController::DescribeFlightFields(Schema<EagleController>&);
template void CreatureController::DescribeTouchAndOperations(Schema<EagleController>&);

}  // namespace zk
