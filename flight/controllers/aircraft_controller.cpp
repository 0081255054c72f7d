/*
 * Drives an aircraft on the ground itself and passes input to an AircraftFlyingSystem in the air.
 * Step runs the camera and controls first, then the ground roll, then sizes the exhaust flame from
 * the resulting speed. GroundMove and RollingStep share currentGroundMovementSpeed and
 * movingForward, which decide which of them moves the aircraft. TakeOffOrLand switches between the
 * two modes and changes the Rigidbody to match.
 */
#include "flight/controllers/aircraft_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void AircraftController::Describe(Schema<AircraftController>& s) {
    using C = AircraftController;
    // FlyerController's fields are listed in the places its scene has them.
    s.Field("rootTransform", &C::rootTransform)
        .Field("springArmTransform", &C::springArmTransform)
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rollRootTransform", &C::rollRootTransform)
        .Field("rootRigidbody", &C::rootRigidbody)
        .Field("aircraftFlyingSystem", &C::aircraftFlyingSystem)
        .Field("audioSource", &C::audioSource)
        .Field("exhaustFlame", &C::exhaustFlame)
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", &C::cameraSpeed)
        .Field("takeOff", &C::takeOff)
        .Field("boosting", &C::boosting)
        .Field("maximumGroundMovementSpeed", &C::maximumGroundMovementSpeed)
        .Field("groundAcceleration", &C::groundAcceleration)
        .Field("groundTurningSpeed", &C::groundTurningSpeed)
        .Field("slowDownAccelerationAfterLanding", &C::slowDownAccelerationAfterLanding)
        .Field("landed", &C::landed)
        .Field("currentGroundMovementSpeed", &C::currentGroundMovementSpeed)
        .Field("targetSpringArmRotationX", &C::targetSpringArmRotationX)
        .Field("targetSpringArmRotationY", &C::targetSpringArmRotationY)
        .Field("movingForward", &C::movingForward)
        .Field("joystick", &C::joystick)
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", &C::mobileCameraSpeed)
        .Field("screenCenterX", &C::screenCenterX);
    // The strings are the names callers use, so a spelling such as GoundMoveForward has to stay as
    // it is for them to find it.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("TakeOffOrLand", Own<C>(&C::TakeOffOrLand))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight))
        .Op("MobilePointUp", Own<C>(&C::MobilePointUp))
        .Op("MobilePointDown", Own<C>(&C::MobilePointDown))
        .Op("MobileRollLeft", Own<C>(&C::MobileRollLeft))
        .Op("MobileRollRight", Own<C>(&C::MobileRollRight))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("GoundMoveForward", Own<C>(&C::GoundMoveForward))
        .Op("GoundTurnRight", Own<C>(&C::GoundTurnRight))
        .Op("StopMovingForward", Own<C>(&C::StopMovingForward));
}

// The flying system and the audio source are looked up before Activate, which uses both. The
// lookup replaces whatever the scene put in these two fields, while exhaustFlame keeps its scene
// value.
void AircraftController::Start() {
    aircraftFlyingSystem = GetComponent<AircraftFlyingSystem>();
    audioSource = GetComponent<AudioSource>();
    screenCenterX = flyer::ScreenCenterX();
    if (activated) Activate();
}

// The flying system, sound and flame are each optional; a missing one is skipped and the rest
// still start.
void AircraftController::Activate() {
    FlyerController::Activate();
    if (AircraftFlyingSystem* model = aircraftFlyingSystem.get()) model->enabledFlyingLogic = true;
    if (AudioSource* sound = audioSource.get()) sound->Play();
    if (ParticleSystem* flame = exhaustFlame.get()) flame->Play();
}

void AircraftController::Deactivate() {
    FlyerController::Deactivate();
    if (AircraftFlyingSystem* model = aircraftFlyingSystem.get()) model->enabledFlyingLogic = false;
    if (AudioSource* sound = audioSource.get()) sound->Stop();
    if (ParticleSystem* flame = exhaustFlame.get()) flame->Stop();
}

void AircraftController::Step(const FlyerInput& in) {
    flyer::CameraThenControls(*this, in);
    RollingStep(in.dt);
    if (ParticleSystem* flame = exhaustFlame.get()) {
        const AircraftFlyingSystem* model = aircraftFlyingSystem.get();
        // A small idle flame at a standstill, the whole plume at top speed (rolling down the
        // runway or flying), more on boost.
        const float rolling = currentGroundMovementSpeed / std::max(maximumGroundMovementSpeed, 1.0f);
        // Flying speed counts only in the air, and the floor of 1 avoids dividing by a maximum of
        // zero.
        const float flying = model && model->inAir ? model->currentFlyingSpeed / std::max(model->maximumFlyingSpeed, 1.0f) : 0.0f;
        const float speed = std::max(std::fabs(rolling), flying);
        // Half of top speed gives 0.25 + 0.75 * 0.5 = 0.625, or 0.875 on boost. A speed that is
        // not finite falls back to the idle flame.
        const float power = 0.25f + 0.75f * Clamp01(std::isfinite(speed) ? speed : 0.0f) + (boosting ? 0.25f : 0.0f);
        flame->power = Clamp(power, 0.0f, 1.25f);
    }
}

// Space is handled before InAir() is asked, so the keys below are read for the mode the aircraft
// is in after the switch. In each pair of opposite keys the first one tested wins when both are
// held.
void AircraftController::PCInputStep(const FlyerInput& in) {
    if (in.Up(KeyCode::Space)) TakeOffOrLand();
    AircraftFlyingSystem* model = aircraftFlyingSystem.get();
    // This branch uses model without a null test, so InAir() may be true only while a flying
    // system exists.
    if (InAir()) {
        if (in.Held(KeyCode::A))
            model->AddYawInput(-1.0f);
        else if (in.Held(KeyCode::D))
            model->AddYawInput(1.0f);
        // Yaw is ended explicitly on release; pitch and roll get no such call here.
        if (in.Up(KeyCode::A) || in.Up(KeyCode::D)) model->StopYawInput();
        if (in.Held(KeyCode::Q))
            model->AddPitchInput(1.0f);
        else if (in.Held(KeyCode::E))
            model->AddPitchInput(-1.0f);
        if (in.Held(KeyCode::Z))
            model->AddRollInput(-1.0f);
        else if (in.Held(KeyCode::C))
            model->AddRollInput(1.0f);
        if (in.ShiftUp()) Boost();
    } else {
        if (in.Held(KeyCode::W))
            GroundMove(1.0f, in.dt);
        else if (in.Held(KeyCode::S))
            GroundMove(-1.0f, in.dt);
        // Clearing the flag hands the aircraft over to the coasting part of RollingStep.
        if (in.Up(KeyCode::W) || in.Up(KeyCode::S)) movingForward = false;
        if (in.Held(KeyCode::A))
            GroundTurn(-1.0f, in.dt);
        else if (in.Held(KeyCode::D))
            GroundTurn(1.0f, in.dt);
    }
}

// The stick only taxis; in the air this returns at once, and flight input comes through the Mobile
// operations. Deflections up to 0.01 count as released, so a stick resting slightly off centre
// does not keep the aircraft from coasting.
void AircraftController::MobileInputStep(const FlyerInput& in) {
    Joystick* stick = joystick.get();
    if (!stick || InAir()) return;
    if (std::fabs(stick->inputAxisY) > 0.01f)
        GroundMove(stick->inputAxisY, in.dt);
    else
        movingForward = false;
    if (std::fabs(stick->inputAxisX) > 0.01f) GroundTurn(stick->inputAxisX, in.dt);
}

// Callers by name pass no time step, so the frame's is used: one call is one frame of movement.
// movingForward stays set afterwards, and the aircraft does not coast until something clears it.
void AircraftController::GoundMoveForward(float value) { GroundMove(value, Time::deltaTime); }

void AircraftController::GoundTurnRight(float value) { GroundTurn(value, Time::deltaTime); }

// Only the sign of value steers the speed, which always ramps at the full groundAcceleration; its
// size scales the distance moved. At speed 10 with value 0.5 and dt 0.02 the aircraft moves 0.1.
// The flag is set for reversing too: it means input is held, whatever the direction.
void AircraftController::GroundMove(float value, float dt) {
    movingForward = true;
    // Above the taxi limit the input neither moves nor clamps the aircraft, because RollingStep
    // brakes and moves it in that case. Clamping here would cut the speed to the limit in one
    // step.
    if (currentGroundMovementSpeed > maximumGroundMovementSpeed) return;
    float step = groundAcceleration * dt;
    currentGroundMovementSpeed += value > 0.0f ? step : -step;
    currentGroundMovementSpeed =
        Clamp(currentGroundMovementSpeed, -maximumGroundMovementSpeed, maximumGroundMovementSpeed);
    MoveAlongNose(currentGroundMovementSpeed * std::fabs(value) * dt);
}

void AircraftController::GroundTurn(float value, float dt) {
    Transform* root = rootTransform.get();
    if (!root) return;
    root->Rotate(root->up() * (groundTurningSpeed * value * dt), Space::Self);
}

// Moves the aircraft only when GroundMove has not, so the distance of a step is not added twice.
// With no input held the speed runs down to zero from either direction.
void AircraftController::RollingStep(float dt) {
    if (!landed) return;
    float step = slowDownAccelerationAfterLanding * dt;
    if (movingForward) {
        // The held input moves the aircraft itself; the rolling step only brakes an
        // aircraft that lands faster than it may taxi.
        if (currentGroundMovementSpeed <= maximumGroundMovementSpeed) return;
        currentGroundMovementSpeed -= step;
    } else if (currentGroundMovementSpeed > 0.0f) {
        // Stops at zero instead of overshooting into reverse: 0.1 less a step of 0.3 gives 0, not
        // -0.2.
        currentGroundMovementSpeed = std::fmax(currentGroundMovementSpeed - step, 0.0f);
    } else if (currentGroundMovementSpeed < 0.0f) {
        currentGroundMovementSpeed = std::fmin(currentGroundMovementSpeed + step, 0.0f);
    }
    MoveAlongNose(currentGroundMovementSpeed * dt);
}

// Sets the transform's position directly, without a force on the body; a negative distance moves
// it backward.
void AircraftController::MoveAlongNose(float distance) {
    if (Transform* root = rootTransform.get()) root->SetPosition(root->position() + root->forward() * distance);
}

// One switch for both directions. In flight the body is kinematic and without gravity, so physics
// forces do not pull against the flying system; landing gives it back to the simulation. A refused
// take-off leaves the body and landed as they were.
void AircraftController::TakeOffOrLand() {
    AircraftFlyingSystem* model = aircraftFlyingSystem.get();
    if (!model) return;
    Rigidbody* body = rootRigidbody.get();
    if (model->inAir) {
        model->Land();
        if (body) {
            body->isKinematic = false;
            body->useGravity = true;
        }
        // Cleared so that the landing roll starts by coasting, even if input was held before
        // take-off.
        movingForward = false;
        landed = true;
    } else if (model->TakeOff(currentGroundMovementSpeed)) {
        if (body) {
            body->isKinematic = true;
            body->useGravity = false;
        }
        landed = false;
    }
    // Copied from the flying system after the attempt, so a refused take-off reads false.
    takeOff = model->inAir;
}

// Step reads the same boosting flag to enlarge the flame.
void AircraftController::Boost() { flyer::ToggleBoost(aircraftFlyingSystem.get(), boosting); }

// Same sign as the Q key; the other Mobile operations likewise match their keys, and all do
// nothing without a flying system.
void AircraftController::MobilePointUp() {
    if (aircraftFlyingSystem) aircraftFlyingSystem->AddPitchInput(1.0f);
}
void AircraftController::MobilePointDown() {
    if (aircraftFlyingSystem) aircraftFlyingSystem->AddPitchInput(-1.0f);
}
void AircraftController::MobileTurnLeft() {
    if (aircraftFlyingSystem) aircraftFlyingSystem->AddYawInput(-1.0f);
}
void AircraftController::MobileTurnRight() {
    if (aircraftFlyingSystem) aircraftFlyingSystem->AddYawInput(1.0f);
}
void AircraftController::MobileRollLeft() {
    if (aircraftFlyingSystem) aircraftFlyingSystem->AddRollInput(-1.0f);
}
void AircraftController::MobileRollRight() {
    if (aircraftFlyingSystem) aircraftFlyingSystem->AddRollInput(1.0f);
}

// Reads 0 without a flying system, so a display can ask at any time.
float AircraftController::GetFlyingSpeed() const {
    return aircraftFlyingSystem ? aircraftFlyingSystem->flyingSpeed : 0.0f;
}
float AircraftController::GetPowerPercentage() const {
    return flight::PowerPercentageOf(aircraftFlyingSystem.get());
}
float AircraftController::GetWeightPercentage() const {
    return flight::WeightPercentageOf(aircraftFlyingSystem.get());
}

// Without a roll root the camera steps get a roll of 0 and stay level.
float AircraftController::RollOfRollRoot() const {
    return rollRootTransform ? rollRootTransform->eulerAngles().z : 0.0f;
}

// The camera banks with the aircraft.
void AircraftController::PCCameraStep(const FlyerInput& in) {
    flyer::MouseArmTargets(springArmTransform.get(), in, cameraSpeed, RollOfRollRoot(), targetSpringArmRotationX,
                           targetSpringArmRotationY);
}

// Uses the screen centre stored by Start, not one measured each step.
void AircraftController::MobileCameraStep(const FlyerInput& in) {
    flyer::TouchArmTurn(springArmTransform.get(), in, screenCenterX, mobileCameraSpeed, RollOfRollRoot(),
                        targetSpringArmRotationX, targetSpringArmRotationY);
}

}  // namespace zk
