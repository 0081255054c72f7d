/*
 * Steers a HumanoidAircraftFlyingSystem with pitch and yaw inputs, and works on the rigid body
 * directly for hovering, jet thrust and climbing. Whether the flyer is in the air follows from
 * road contacts: the collision methods call the model's Land and TakeOff, and no key does. Hover
 * mode is held both in the model and here; the model's value leads and this one is copied from it.
 * Keys, stick and HUD operations end in the same few methods, which check for missing parts
 * themselves.
 */
#include "flight/controllers/humanoid_aircraft_controller.h"

#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/controllers/controller_common.h"

namespace zk {

void HumanoidAircraftController::Describe(Schema<HumanoidAircraftController>& s) {
    using C = HumanoidAircraftController;
    // FlyerController's fields are listed in the places its scene has them.
    s.Field("springArmTransform", &C::springArmTransform)
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", &C::rootRigidbody)
        .Field("humanoidAircraftFlyingSystem", &C::humanoidAircraftFlyingSystem)
        .Field("jetPackParticleSystem", &C::jetPackParticleSystem)
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", &C::cameraSpeed)
        .Field("takeOff", &C::takeOff)
        .Field("boosting", &C::boosting)
        .Field("hoverMode", &C::hoverMode)
        .Field("verticalBoostThrust", &C::verticalBoostThrust)
        .Field("joystick", &C::joystick)
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", &C::mobileCameraSpeed)
        .Field("screenCenterX", &C::screenCenterX);
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("SwitchHoverModeOnOrOff", Own<C>(&C::SwitchHoverModeOnOrOff))
        .Op("VerticalBoost", Own<C>(&C::VerticalBoost))
        .Op("Ascend", Own<C>(&C::Ascend))
        .Op("Descend", Own<C>(&C::Descend))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight));
}

void HumanoidAircraftController::Start() {
    if (activated) Activate();
    // Replaces any reference the scene gave, so the model has to be a component of this same
    // object.
    humanoidAircraftFlyingSystem = GetComponent<HumanoidAircraftFlyingSystem>();
    screenCenterX = flyer::ScreenCenterX();
}

void HumanoidAircraftController::Step(const FlyerInput& in) { flyer::CameraThenControls(*this, in); }

// W wins over S and A over D when both are held. The two pairs are independent, so pitch and yaw
// can be sent in one step.
void HumanoidAircraftController::PCInputStep(const FlyerInput& in) {
    if (HumanoidAircraftFlyingSystem* model = humanoidAircraftFlyingSystem.get()) {
        if (in.Held(KeyCode::W))
            model->AddPitchInput(1.0f);
        else if (in.Held(KeyCode::S))
            model->AddPitchInput(-1.0f);
        if (in.Held(KeyCode::A))
            model->AddYawInput(-1.0f);
        else if (in.Held(KeyCode::D))
            model->AddYawInput(1.0f);
    }
    // These stand outside the model check because each method makes its own. Hover and boost are
    // switches, so they act on release and a held key does not flip them every frame; the jet acts
    // on each step that Space is down.
    if (in.Up(KeyCode::C)) SwitchHoverModeOnOrOff();
    if (in.Held(KeyCode::Space)) VerticalBoost();
    if (in.ShiftUp()) Boost();
}

// The axes go to the model unscaled: a stick at X -0.25 and Y 0.5 gives yaw -0.25 and pitch 0.5.
// Stick up has the sign of W and stick right that of D. A stick at rest sends nothing, not a zero.
void HumanoidAircraftController::MobileInputStep(const FlyerInput&) {
    Joystick* stick = joystick.get();
    HumanoidAircraftFlyingSystem* model = humanoidAircraftFlyingSystem.get();
    if (!stick || !model || !stick->isMoving) return;
    model->AddPitchInput(stick->inputAxisY);
    model->AddYawInput(stick->inputAxisX);
}

void HumanoidAircraftController::PCCameraStep(const FlyerInput& in) {
    // The helper takes the arm by reference, so a missing arm has to be caught here.
    if (Transform* arm = springArmTransform.get()) flyer::MouseArmStep(*arm, in, cameraSpeed, 0.0f);
}

void HumanoidAircraftController::MobileCameraStep(const FlyerInput& in) {
    if (Transform* arm = springArmTransform.get()) flyer::TouchArmRotate(*arm, in, screenCenterX, mobileCameraSpeed);
}

void HumanoidAircraftController::SwitchHoverModeOnOrOff() {
    HumanoidAircraftFlyingSystem* model = humanoidAircraftFlyingSystem.get();
    if (!model) return;
    // Flipping the model's flag and copying it back brings the two together if they ever differ:
    // with the model on and this one off, both end up off.
    model->hoverMode = !model->hoverMode;
    hoverMode = model->hoverMode;
    Rigidbody* body = rootRigidbody.get();
    if (!body) return;
    // The body is touched only when its gravity disagrees with the new mode. If Climb has already
    // switched gravity off, turning hover on leaves the body as it is, and turning hover off frees
    // it.
    if (hoverMode && body->useGravity)
        flyer::HoldBody(body);
    else if (!hoverMode && !body->useGravity)
        flyer::FreeBody(body);
}

void HumanoidAircraftController::VerticalBoost() {
    HumanoidAircraftFlyingSystem* model = humanoidAircraftFlyingSystem.get();
    if (!model || model->hoverMode) return;
    // The push is along the craft's own up axis, so a tilted craft is also driven sideways.
    // ForceMode::Force acts over the physics step, so the thrust lasts only while this is called
    // again and again.
    if (Rigidbody* body = rootRigidbody.get()) body->AddForce(transform()->up() * verticalBoostThrust, ForceMode::Force);
    if (ParticleSystem* jet = jetPackParticleSystem.get()) jet->Play();
}

// Gravity and the present velocity are removed first, so that a fall or a jet push does not carry
// on into the climb; the movement is then left to the model's pitch input. Gravity stays off
// afterwards, and hoverMode is not changed.
void HumanoidAircraftController::Climb(float value) {
    if (Rigidbody* body = rootRigidbody.get()) {
        if (body->useGravity) body->useGravity = false;
        body->SetVelocity(Vector3(0.0f));
    }
    if (humanoidAircraftFlyingSystem) humanoidAircraftFlyingSystem->AddPitchInput(value);
}

void HumanoidAircraftController::Ascend() { Climb(1.0f); }
void HumanoidAircraftController::Descend() { Climb(-1.0f); }

void HumanoidAircraftController::MobileTurnLeft() {
    if (humanoidAircraftFlyingSystem) humanoidAircraftFlyingSystem->AddYawInput(-1.0f);
}
void HumanoidAircraftController::MobileTurnRight() {
    if (humanoidAircraftFlyingSystem) humanoidAircraftFlyingSystem->AddYawInput(1.0f);
}

void HumanoidAircraftController::Boost() { flyer::ToggleBoost(humanoidAircraftFlyingSystem.get(), boosting); }

float HumanoidAircraftController::GetFlyingSpeed() const {
    return humanoidAircraftFlyingSystem ? humanoidAircraftFlyingSystem->flyingSpeed : 0.0f;
}
float HumanoidAircraftController::GetPowerPercentage() const {
    return flight::PowerPercentageOf(humanoidAircraftFlyingSystem.get());
}
float HumanoidAircraftController::GetWeightPercentage() const {
    return flight::WeightPercentageOf(humanoidAircraftFlyingSystem.get());
}

// Mirrors OnCollisionExit: touching the road lands a flyer that is in the air, and leaving it
// launches one that is down. The inAir tests drop contacts that would repeat the state the model
// is already in.
void HumanoidAircraftController::OnCollisionEnter(const Collision& collision) {
    HumanoidAircraftFlyingSystem* model = humanoidAircraftFlyingSystem.get();
    if (flyer::Named(collision.gameObject, flyer::kRoad) && model && model->inAir) model->Land();
}

void HumanoidAircraftController::OnCollisionExit(const Collision& collision) {
    HumanoidAircraftFlyingSystem* model = humanoidAircraftFlyingSystem.get();
    if (flyer::Named(collision.gameObject, flyer::kRoad) && model && !model->inAir) model->TakeOff();
}

}  // namespace zk
