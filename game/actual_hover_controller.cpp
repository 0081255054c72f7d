/*
 * Flies a hovering car through its rigidbody. Each frame samples and smooths the input into
 * fields; each physics step reads them, blends the velocity, adds turning torques, runs the hover
 * springs if the car counts as grounded, then probes the ground for the next step. HoverOnGround
 * ties these together: it chooses between the springs and self-levelling, and the probe switches
 * gravity along with it. The signed angles, refreshed once a frame, limit banking and pitching and
 * decide which way to level. A separate camera eases after its point in the physics step.
 */
#include "game/actual_hover_controller.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

// --- InspectorRotation ------------------------------------------------------------------------

void InspectorRotation::Describe(Schema<InspectorRotation>& s) {
    s.Field("X", &InspectorRotation::X).Field("Y", &InspectorRotation::Y).Field("Z", &InspectorRotation::Z);
}

// Euler x alone cannot tell upright from upside down, so the sign of upDot picks the formula.
// Upright, 350 reads -10; upside down, 330 reads 180 - 330 = -150. An x strictly between 90 and
// 270 passes through unchanged.
Vector3 InspectorRotation::SignedAngles(Vector3 e, float upDot) {
    Vector3 r = e;
    const bool nearLevel = (e.x >= 0.0f && e.x <= 90.0f) || (e.x >= 270.0f && e.x <= 360.0f);
    if (upDot >= 0.0f) {
        if (e.x >= 270.0f && e.x <= 360.0f) r.x = e.x - 360.0f;
    } else if (nearLevel) {
        // On its roof the same Euler x means the nose is tipped the other way past vertical.
        r.x = 180.0f - e.x;
    }
    // 270 becomes -90 while exactly 180 stays 180, so limits can be tested evenly on both sides of
    // zero.
    if (e.y > 180.0f) r.y = e.y - 360.0f;
    if (e.z > 180.0f) r.z = e.z - 360.0f;
    return r;
}

void InspectorRotation::Recompute() {
    Transform* t = transform();
    Vector3 a = SignedAngles(t->eulerAngles(), Dot(t->up(), Vec3::up));
    X = a.x;
    Y = a.y;
    Z = a.z;
}

void InspectorRotation::Update() { Recompute(); }

// --- ActualHoverController --------------------------------------------------------------------

void ActualHoverController::Describe(Schema<ActualHoverController>& s) {
    s.Field("LeftTurn", &ActualHoverController::LeftTurn)
        .Field("RightTurn", &ActualHoverController::RightTurn)
        .Field("TiltUp", &ActualHoverController::TiltUp)
        .Field("TiltDown", &ActualHoverController::TiltDown)
        .Field("MaxSideTiltAngle", &ActualHoverController::MaxSideTiltAngle)
        .Field("VelocityChangeRate", &ActualHoverController::VelocityChangeRate)
        .Field("GroundDetectRayLength", &ActualHoverController::GroundDetectRayLength)
        .Field("Inspector", &ActualHoverController::Inspector)
        .Field("GroundLayer", &ActualHoverController::GroundLayer)
        .Field("Force", &ActualHoverController::Force)
        .Field("RotationSpeed", &ActualHoverController::RotationSpeed)
        .Field("Rigidbody", &ActualHoverController::Rigidbody)
        .Field("MaxVerticalTiltAngle", &ActualHoverController::MaxVerticalTiltAngle)
        .Field("SideReturnSpeed", &ActualHoverController::SideReturnSpeed)
        .Field("VerticalReturnSpeed", &ActualHoverController::VerticalReturnSpeed)
        .Field("VerticalVal", &ActualHoverController::VerticalVal)
        .Field("boosting", &ActualHoverController::boosting)
        .Field("HorizontalVal", &ActualHoverController::HorizontalVal)
        .Field("PitchVal", &ActualHoverController::PitchVal)
        .Field("MoveTimer", &ActualHoverController::MoveTimer)
        .Field("HoverForce", &ActualHoverController::HoverForce)
        .Field("HoverHeight", &ActualHoverController::HoverHeight)
        .Field("EnginePoints", &ActualHoverController::EnginePoints)
        .Field("HoverOnGround", &ActualHoverController::HoverOnGround)
        .Field("TiltDownButton", &ActualHoverController::TiltDownButton)
        .Field("TiltUpButton", &ActualHoverController::TiltUpButton)
        .Field("Pitch", &ActualHoverController::Pitch)
        .Op("HoverMidAirUpdate", &ActualHoverController::HoverMidAirUpdate)
        .Op("Controller", &ActualHoverController::Controller)
        .Op("LinearMidAirMovement", &ActualHoverController::LinearMidAirMovement)
        .Op("ForceTurn", &ActualHoverController::ForceTurn)
        .Op("GroundHover", &ActualHoverController::GroundHover)
        .Op("GroundCheck", &ActualHoverController::GroundCheck);
}

// Replaces whatever the field held before. With no body found, movement, turning and springs
// return early, but the ground probe still runs.
void ActualHoverController::Start() { Rigidbody = GetComponentInParent<zk::Rigidbody>(); }

// The angle reader is switched together with this controller, so ForceTurn has fresh angles while
// it runs.
void ActualHoverController::OnEnable() {
    if (Inspector) Inspector->SetEnabled(true);
}

void ActualHoverController::OnDisable() {
    if (Inspector) Inspector->SetEnabled(false);
}

void ActualHoverController::Update() { HoverMidAirUpdate(); }

void ActualHoverController::FixedUpdate() { Controller(); }

void ActualHoverController::HoverMidAirUpdate() {
    const float dt = Time::deltaTime;
    // These two keys are the fixed pitch keys, whatever TiltUp and TiltDown are set to.
    Pitch = Input::GetKey(KeyCode::LeftShift) ? 1.0f : Input::GetKey(KeyCode::LeftControl) ? -1.0f : 0.0f;
    VerticalVal = Input::GetAxis("Vertical");
    boosting = Input::GetPhysicalKey(KeyCode::F);
    // VerticalVal was just overwritten with the raw axis, so the boost may double it once more.
    boostApplied_ = false;
    // Closes part of the gap each frame: a 0.02 s frame moves the value 4% of the way, and pitch
    // below 10%. The clamp keeps a long frame from overshooting the input.
    HorizontalVal = LerpUnclamped(HorizontalVal, Input::GetAxis("Horizontal"), Clamp01(2.0f * dt));
    PitchVal = LerpUnclamped(PitchVal, Pitch, Clamp01(5.0f * dt));
    TiltDownButton = Input::GetKey(TiltDown);
    TiltUpButton = Input::GetKey(TiltUp);
    if (PitchVal < -0.1f) HoverOnGround = false;  // nosing up lifts off; the probe may land it again
}

// The first three calls use HoverOnGround as the previous step's probe or this frame's input left
// it. GroundCheck comes last, so its answer counts from the next step on.
void ActualHoverController::Controller() {
    LinearMidAirMovement();
    ForceTurn();
    if (HoverOnGround) GroundHover();
    GroundCheck();
}

void ActualHoverController::LinearMidAirMovement() {
    if (!Rigidbody) return;
    const float fdt = Time::fixedDeltaTime;
    const float dt = Time::deltaTime;
    // The speed aimed for at full thrust: with Force 100 and a 0.02 s step, 100 * 100 * 0.02 =
    // 200. It scales with the step length, so changing the physics rate changes the top speed too.
    const float F = Force * Multiplier * fdt;
    const Vector3 forward = transform()->forward();
    Vector3 v = Rigidbody->velocity();
    if (VerticalVal > Threshold) {
        // The doubled value is written back to the field, so later steps of the same frame keep
        // the boost without doubling again. Only forward thrust past the dead zone is boosted.
        if (boosting && !boostApplied_) {
            VerticalVal *= 2.0f;
            boostApplied_ = true;
        }
        if (Debug::Enabled()) Debug::Log(std::to_string(VerticalVal));
        // Blends the whole velocity towards the nose, so sideways drift and falling speed fade as
        // well. With a VelocityChangeRate of 5 and a 0.02 s step, 5% of the gap closes per step;
        // at 0 the thrust has no effect.
        v = Vec3Lerp(v, forward * F * VerticalVal, Clamp01(fdt * VelocityChangeRate * 0.5f));
        MoveTimer = 0.0f;
    }
    if (VerticalVal < -Threshold) {
        // Reverse is a fixed tenth of full thrust however far the input is pulled.
        v = Vec3Lerp(v, forward * F * -0.1f, Clamp01(fdt * VelocityChangeRate * 0.5f));
        MoveTimer = 0.0f;
    }
    // Only an exact zero brakes. A small input inside the dead zone neither thrusts nor brakes,
    // and leaves MoveTimer as it was.
    if (VerticalVal == 0.0f) {
        // The longer the input rests, the harder the braking.
        MoveTimer += 0.5f * dt;
        v = Vec3Lerp(v, Vector3(0.0f), Clamp01(fdt * MoveTimer * VelocityChangeRate));
    }
    Rigidbody->SetVelocity(v);
}

void ActualHoverController::ForceTurn() {
    if (!Rigidbody) return;
    const float R = RotationSpeed;
    const float dt = Time::deltaTime;
    // Without an Inspector both angles read 0, so the levelling torques below never fire.
    const float ix = Inspector ? Inspector->X : 0.0f;
    const float iz = Inspector ? Inspector->Z : 0.0f;
    Transform* t = transform();
    const Vector3 forward = t->forward();
    const Vector3 right = t->right();
    constexpr ForceMode kAcc = ForceMode::Acceleration;

    Rigidbody->AddTorque(Vec3::up * (R * dt * HorizontalVal * 0.5f), kAcc);
    // Banking with the turn happens only in the air and inside the side limit. Past the limit this
    // torque stops, leaving the roll return below to bring the car back.
    if (!HoverOnGround && -MaxSideTiltAngle < iz && iz < MaxSideTiltAngle)
        Rigidbody->AddTorque(forward * (R * dt * -HorizontalVal * SideReturnSpeed), kAcc);
    if (!Input::GetKey(LeftTurn) && !HoverOnGround && iz > RotationThreshold)
        Rigidbody->AddTorque(forward * (R * -0.5f * dt), kAcc);
    if (!Input::GetKey(RightTurn) && !HoverOnGround && iz < -RotationThreshold)
        Rigidbody->AddTorque(forward * (R * 0.5f * dt), kAcc);
    // On the ground the pitch torque has no angle limit; in the air it stops at
    // MaxVerticalTiltAngle either way.
    if (HoverOnGround || (-MaxVerticalTiltAngle < ix && ix < MaxVerticalTiltAngle))
        Rigidbody->AddTorque(right * (R * 0.5f * dt * PitchVal * 0.5f), kAcc);
    // Pitch levels only in the air with both tilt keys released. The dead zone of 1.5 degrees
    // keeps the torque from flipping back and forth around level.
    if (!TiltDownButton && !TiltUpButton && !HoverOnGround) {
        if (ix > RotationThreshold) Rigidbody->AddTorque(right * (R * 0.5f * dt * -VerticalReturnSpeed), kAcc);
        if (ix < -RotationThreshold) Rigidbody->AddTorque(right * (R * 0.5f * dt * VerticalReturnSpeed), kAcc);
    }
}

void ActualHoverController::GroundHover() {
    if (!Rigidbody) return;
    const Vector3 self = transform()->position();
    // The probes go down together (the ground around them is looked up once), then each one's
    // push follows in turn: a push only queues until the step, so no probe sees another's.
    constexpr int kBatch = 8;
    Transform* points[kBatch];
    Vector3 from[kBatch];
    RaycastHit hits[kBatch];
    bool ground[kBatch];
    PhysicsWorld& physics = world().GetSystem<PhysicsWorld>();
    size_t next = 0;
    while (next < EnginePoints.size()) {
        int n = 0;
        for (; next < EnginePoints.size() && n < kBatch; ++next) {
            // Empty entries are skipped without using a slot, so points, from, hits and ground
            // share one index. Ten filled entries make a batch of 8 and one of 2.
            if (!EnginePoints[next]) continue;
            points[n] = EnginePoints[next]->transform();
            from[n] = points[n]->position();
            ++n;
        }
        physics.Raycasts(from, n, -Vec3::up, hits, ground, HoverHeight, GroundLayer, QueryTriggerInteraction::Ignore);
        for (int i = 0; i < n; ++i) {
            const Vector3 at = from[i];
            // With HoverForce 1000 and HoverHeight 2.5, ground 1 below gives 1000 * (1 - 0.4) =
            // 600.
            if (ground[i]) {
                // A spring: strongest at the ground, nothing at hover height.
                Rigidbody->AddForceAtPosition(Vec3::up * (HoverForce * (1.0f - hits[i].distance / HoverHeight)), at);
            } else if (self.y > at.y) {
                // No ground in reach and the point hangs below this object: full lift along the
                // car's up, applied at the object's position instead of the point.
                Rigidbody->AddForceAtPosition(transform()->up() * HoverForce, self);
            } else {
                // A point level with or above the object is pushed along its own down instead.
                Rigidbody->AddForceAtPosition(points[i]->up() * -HoverForce, at);
            }
        }
    }
}

void ActualHoverController::GroundCheck() {
    // Reaches further than the springs: by default 2.5 + 2 = 4.5, so the car counts as grounded,
    // with gravity on, before the points find anything to push against.
    const bool hit = Physics::Raycast(transform()->position(), -Vec3::up, HoverHeight + GroundDetectRayLength, GroundLayer);
    HoverOnGround = hit;
    if (Rigidbody) Rigidbody->useGravity = hit;
}

// --- FollowCamera -----------------------------------------------------------------------------

void FollowCamera::Describe(Schema<FollowCamera>& s) {
    s.Field("CameraPoint", &FollowCamera::CameraPoint)
        .Field("lookAt", &FollowCamera::lookAt)
        .Field("movSpeed", &FollowCamera::movSpeed);
}

void FollowCamera::FixedUpdate() {
    Transform* t = transform();
    // Moves before aiming, so LookAt works from the new position. At movSpeed 10 and a 0.02 s
    // step, a fifth of the gap closes each time. Either reference may be empty on its own.
    if (CameraPoint)
        t->SetPosition(Vec3Lerp(t->position(), CameraPoint->position(), Clamp01(Time::fixedDeltaTime * movSpeed)));
    if (lookAt) t->LookAt(lookAt->position(), Vec3::up);
}

}  // namespace zk
