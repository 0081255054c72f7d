// The walker of the flight-systems scene: walked with W, A, S and D under a mouse-orbit camera
// to the parked flyers, it takes the one it stands next to into use on F. Its camera is the one
// that glides to a flyer's camera and back.
#pragma once
#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;
class Manager;

class ThirdPersonCharacter final : public Component {
public:
    static void Describe(Schema<ThirdPersonCharacter>& s);

    // The walker closes this fraction of the way to its target every frame.
    static constexpr float kFollowFraction = 0.125f;

    Ref<Transform> characterTransform;
    Ref<Transform> springArmTransform;
    Ref<Transform> characterCameraTransform;
    Ref<Camera> characterCamera;
    Ref<Manager> manager;
    bool activated = true;
    Vector3 targetCharacterPosition{0.0f};
    float cameraSpeed = 350.0f;
    float characterMovementSpeed = 85.0f;
    bool arrowKeyDown = false;

    // Takes input again, and its camera and audio listener are on.
    void Activate();
    // Stops taking input and stops listening; the camera stays on, as it carries the view over
    // to the flyer.
    void Deactivate();

    void Start() override;
    void Update() override;

private:
    void CameraStep(float dt);
    void MovementStep(float dt);
};

}  // namespace zk
