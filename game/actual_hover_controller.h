// The hover flight model of a car in flight mode: thrust sets a target velocity along the nose,
// turning yaws and banks, pitching noses up or down, the car levels itself and coasts to a stop
// when no input is held; hover points hold it at hover height near the ground, and away from
// the ground gravity is off. InspectorRotation reads the attitude as signed angles;
// FollowCamera is a plain smoothed follow camera.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class Rigidbody;
class Transform;

// The attitude of its object as signed angles: pitch X (upside down read from the other side,
// so an Euler x of 30 on its roof reads 150), heading Y and roll Z in -180..180.
class InspectorRotation final : public Component {
public:
    static void Describe(Schema<InspectorRotation>& s);

    float X = 0.0f, Y = 0.0f, Z = 0.0f;

    // The reading for Euler angles `e` (each in [0, 360)) of a transform whose up has dot
    // `upDot` with world up.
    static Vector3 SignedAngles(Vector3 e, float upDot);
    void Recompute();
    void Update() override;
};

class ActualHoverController final : public Component {
public:
    static void Describe(Schema<ActualHoverController>& s);

    static constexpr float Multiplier = 100.0f;        // thrust scale
    static constexpr float Threshold = 0.1f;           // input dead zone
    static constexpr float RotationThreshold = 1.5f;   // attitude dead zone, degrees

    KeyCode LeftTurn = KeyCode::A;   // while held, the roll return to the left is left out
    KeyCode RightTurn = KeyCode::D;
    KeyCode TiltUp = KeyCode::LeftControl;
    KeyCode TiltDown = KeyCode::LeftShift;
    float MaxSideTiltAngle = 60.0f;
    float VelocityChangeRate = 0.0f;  // the car's own value; the thrust hold raises it
    float GroundDetectRayLength = 2.0f;
    Ref<InspectorRotation> Inspector;
    int GroundLayer = 0;
    float Force = 100.0f;
    float RotationSpeed = 1500.0f;
    Ref<zk::Rigidbody> Rigidbody;  // found at start: the nearest body on this object or above
    float MaxVerticalTiltAngle = 40.0f;
    float SideReturnSpeed = 1.0f;
    float VerticalReturnSpeed = 0.5f;
    float VerticalVal = 0.0f;  // thrust input of this frame, -1..1 (doubled while boosting)
    bool boosting = false;     // F held
    float HorizontalVal = 0.0f;
    float PitchVal = 0.0f;
    float MoveTimer = 0.0f;    // half the time without thrust input
    float HoverForce = 1000.0f;
    float HoverHeight = 2.5f;
    std::vector<Ref<GameObject>> EnginePoints;
    bool HoverOnGround = true;
    bool TiltDownButton = false, TiltUpButton = false;
    float Pitch = 0.0f;

    // The frame's input sampling.
    void HoverMidAirUpdate();
    // One physics step: movement, turning, the hover springs near ground, the ground probe.
    void Controller();
    void LinearMidAirMovement();
    void ForceTurn();
    void GroundHover();
    void GroundCheck();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // Boost doubles the sampled thrust once: a frame with several physics steps (a slow
    // frame, a hitch) must not double it again in each of them.
    bool boostApplied_ = false;
};

// Follows CameraPoint, smoothed, each physics step, and faces lookAt.
class FollowCamera final : public Component {
public:
    static void Describe(Schema<FollowCamera>& s);

    Ref<Transform> CameraPoint;
    Ref<Transform> lookAt;
    float movSpeed = 10.0f;

    void FixedUpdate() override;
};

}  // namespace zk
