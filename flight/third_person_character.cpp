/*
 * Walks a character by moving a target point and letting the body trail behind it. Start detaches
 * the camera arm and puts the target at the walker's position. Each active frame then turns the
 * arm by the mouse, moves the target along the heading the arm gives to the keys, and lets F call
 * the manager. Activate and Deactivate set the flag that Update checks together with the manager's
 * own control switch.
 */
#include "flight/third_person_character.h"

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/manager.h"

namespace zk {

namespace {
void SwitchListener(const Ref<Camera>& camera, bool on) {
    if (!camera) return;
    if (auto* listener = camera->GetComponent<AudioListener>()) listener->SetEnabled(on);
}
// The result is not normalised: a unit vector pitched by 60 degrees comes back 0.5 long. Walking
// speed does not depend on that length, as MovementStep advances along the walker's own forward.
Vector3 Flat(Vector3 v) { return Vector3(v.x, 0.0f, v.z); }
}  // namespace

void ThirdPersonCharacter::Describe(Schema<ThirdPersonCharacter>& s) {
    s.Field("characterTransform", &ThirdPersonCharacter::characterTransform)
        .Field("springArmTransform", &ThirdPersonCharacter::springArmTransform)
        .Field("characterCameraTransform", &ThirdPersonCharacter::characterCameraTransform)
        .Field("characterCamera", &ThirdPersonCharacter::characterCamera)
        .Field("manager", &ThirdPersonCharacter::manager)
        .Field("activated", &ThirdPersonCharacter::activated)
        .Field("targetCharacterPosition", &ThirdPersonCharacter::targetCharacterPosition)
        .Field("cameraSpeed", &ThirdPersonCharacter::cameraSpeed)
        .Field("characterMovementSpeed", &ThirdPersonCharacter::characterMovementSpeed)
        .Field("arrowKeyDown", &ThirdPersonCharacter::arrowKeyDown)
        .Op("Activate", &ThirdPersonCharacter::Activate)
        .Op("Deactivate", &ThirdPersonCharacter::Deactivate);
}

void ThirdPersonCharacter::Activate() {
    activated = true;
    if (characterCamera) characterCamera->SetEnabled(true);
    SwitchListener(characterCamera, true);
}

void ThirdPersonCharacter::Deactivate() {
    activated = false;
    SwitchListener(characterCamera, false);
}

void ThirdPersonCharacter::Start() {
    characterTransform = transform();
    // The arm leaves the walker so that it does not turn with it; the walker's frame puts it
    // back at the walker's position.
    if (transform()->childCount() > 0) {
        // Without a child, the arm stays as the field had it; if that is null, CameraStep does
        // nothing and MovementStep steers by the walker's own axes.
        springArmTransform = transform()->GetChild(0);
        springArmTransform->SetParent(nullptr, true);
    }
    // Replaces any value set through the field. Otherwise the walker would glide off towards the
    // old target before a key is pressed.
    targetCharacterPosition = transform()->position();
}

void ThirdPersonCharacter::Update() {
    // Returning here also halts a glide in progress; the target is kept, so the walker resumes it
    // once control returns.
    if (!activated || !Manager::EnabledControl()) return;
    const float dt = Time::deltaTime;
    // The camera goes first so that the keys follow this frame's arm heading.
    CameraStep(dt);
    MovementStep(dt);
    if (Input::GetKeyUp(KeyCode::F) && manager) manager->UseFlyer();
}

void ThirdPersonCharacter::CameraStep(float dt) {
    if (!springArmTransform) return;
    springArmTransform->SetPosition(transform()->position());
    Vector3 e = springArmTransform->eulerAngles();
    float pitch = e.x - Input::GetAxis("Mouse Y") * cameraSpeed * dt;
    float yaw = e.y + Input::GetAxis("Mouse X") * cameraSpeed * dt;
    // Roll is written as zero every frame, so no tilt can build up from the mouse turns.
    springArmTransform->SetRotation(Euler(pitch, yaw, 0.0f));
}

void ThirdPersonCharacter::MovementStep(float dt) {
    Transform* self = transform();
    arrowKeyDown = false;
    Vector3 look = self->position();
    const Vector3 armForward = springArmTransform ? Flat(springArmTransform->forward()) : Flat(self->forward());
    const Vector3 armRight = springArmTransform ? Flat(springArmTransform->right()) : Flat(self->right());
    // W wins over S, and A over D, when both are held.
    if (Input::GetKey(KeyCode::W)) {
        arrowKeyDown = true;
        look += armForward;
    } else if (Input::GetKey(KeyCode::S)) {
        arrowKeyDown = true;
        look -= armForward;
    }
    if (Input::GetKey(KeyCode::A)) {
        arrowKeyDown = true;
        look -= armRight;
    } else if (Input::GetKey(KeyCode::D)) {
        arrowKeyDown = true;
        look += armRight;
    }
    if (arrowKeyDown) {
        // Opposite keys of the camera's frame can cancel out (the arm looking straight down
        // has no heading): the walker then keeps its facing.
        if (Magnitude(look - self->position()) > 0.0f) self->LookAt(look);
        // Must come after LookAt, as it uses the new facing. A diagonal such as W with D therefore
        // moves the target no faster than W alone.
        targetCharacterPosition += self->forward() * characterMovementSpeed * dt;
    }
    Vector3 p = self->position();
    // At 50 frames a second and speed 85 the target gains 1.7 units a frame; the gap levels out at
    // 13.6, of which an eighth is again 1.7. Height is left as it was.
    p.x += (targetCharacterPosition.x - p.x) * kFollowFraction;
    p.z += (targetCharacterPosition.z - p.z) * kFollowFraction;
    self->SetPosition(p);
}

}  // namespace zk
