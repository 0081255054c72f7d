/*
 * Moves a flying creature one step at a time: the body node eases toward a target rotation, then
 * the root node is displaced along the flight direction. Operations such as SlowDown and
 * AddYawInput change flags and targets in the shared CreatureFlight, and Step turns them into
 * motion by choosing a dive, a hover or powered flight. The body turns first, because its new
 * pitch takes part in that choice. TakeOff sets inAir, without which Step only recovers stamina.
 * The component at the end resolves its nodes, forwards to these functions and runs Step from
 * LateUpdate.
 */
#include "flight/models/creature_flying_system.h"

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/models/flight_common.h"
#include "flight/op_numbers.h"

namespace zk {
namespace flight {

namespace {
// Diving stops short of straight down, where the body's yaw would no longer be defined.
constexpr float kSteepestDive = 89.995f;

// An excess speed left by a dive or a boost bleeds off; climbing (nose up) bleeds it faster.
float BleedExcess(const CreatureFlight& s, float speed, float pitch, float dt) {
    // At a rate of 5, level flight loses 5 per second and a climb at pitch 330 loses 5 * (1 + sin
    // 30) = 7.5. The result is not held at the caller's cap: 15.05 may bleed to 14.95, and the
    // next step accelerates back to 15.
    return speed - AfterDiveDeceleration(s, pitch) * dt;
}

// Returns the new value without storing it; the ground and hover paths assign it themselves.
float RecoverStamina(const CreatureFlight& s, float dt) {
    return Clamp(s.currentStamina + s.staminaRecoverySpeed * dt, 0.0f, s.maximumStamina);
}

// Turns and banks the body toward the target orientation (skipped while slowing down).
void OrientMesh(CreatureFlight& s, Transform& mesh, float dt) {
    const Vector3 e = mesh.localEulerAngles();
    const Vector3 target = EulerAngles(s.targetMeshLocalRotation);
    // A fraction of the remaining angle, not degrees: a turning speed of 2.5 over a 0.02 s step
    // closes 5% of the gap.
    s.rotationYComponent = s.meshHorizontalTurningSpeed * dt;
    s.currentMeshLocalRotationY = RotationLerp(e.y, target.y, s.rotationYComponent, s.increaseAngle);

    if (s.alignedToTargetDirection) {
        s.targetMeshLocalRotationZ = RotationLerp(e.z, 0.0f, s.rotationYComponent, s.increaseAngle);
    } else {
        // Must run before the bank and pitch blends below, which overwrite increaseAngle; here it
        // still holds the yaw's. Across the seam that is the step taken, otherwise the whole
        // difference, so a turn from 40 to 100 adds 60 at once and counts as complete.
        s.relativeRotationY += s.increaseAngle;
        if (s.deltaRotationY == 0.0f) {
            // A yaw input that found nothing left to turn: the turn is complete.
            s.rotationYAlignmentPercentage = 1.0f;
            s.alignedToTargetDirection = true;
        } else {
            float p = s.relativeRotationY / s.deltaRotationY;
            if (p < 0.0f) {
                s.rotationYAlignmentPercentage = 0.0f;
            } else if (p > 1.0f) {
                s.rotationYAlignmentPercentage = 1.0f;
                s.alignedToTargetDirection = true;
            } else {
                s.rotationYAlignmentPercentage = p;
                // Steps across the seam shrink with the remaining angle: a turn from 340 to 0
                // creeps up on its 20 degrees and could stay just short, so 98.5% counts as done.
                if (p > 0.985f) s.alignedToTargetDirection = true;
            }
        }
        // The bank deepens as the turn progresses: from level, half aligned, with a factor of
        // 0.125 and a maximum of 25, this step gives 25 * 0.0625 = 1.5625 degrees.
        s.targetMeshLocalRotationZ =
            RotationLerp(e.z, s.turningDirection * s.meshMaximumTurningRotationZ,
                         s.rotationYAlignmentPercentage * s.meshRotationZSmoothingFactor, s.increaseAngle);
    }

    float pitch = RotationLerp(e.x, target.x, s.meshVerticalTurningSpeed * dt, s.increaseAngle);
    mesh.SetLocalRotation(Euler(pitch, s.currentMeshLocalRotationY, s.targetMeshLocalRotationZ));
}

// Travels along flyingDirection and adds a separate fall under gravity, whose speed builds up from
// step to step.
void Dive(CreatureFlight& s, Transform& root, float p, float dt) {
    s.diving = true;
    float a;
    if (s.slowingDown) {
        s.currentFlyingSpeed = std::max(s.currentFlyingSpeed - s.slowDownAcceleration * dt, 0.0f);
        a = s.slowDownAcceleration;
    } else {
        // The boost acceleration applies in an unbraked dive whether or not boosting is set, and
        // gravity's share comes on top. From 10 at pitch 30 over 0.02 s: 10.24, then 10.24 + 9.8 *
        // 0.5 * 0.02 = 10.338.
        s.currentFlyingSpeed = Clamp(s.currentFlyingSpeed + s.boostAcceleration * dt, 0.0f, s.maximumDivingSpeed);
        s.currentFlyingSpeed = DiveSpeed(s, s.currentFlyingSpeed, p, dt);
        a = 0.0f;
    }
    // CosDeg(90 - p) equals the sine of the pitch, so a steeper dive falls harder. At pitch 30
    // this is -4.9 unbraked, and 10 - 4.9 = 5.1 upward with a brake of 10.
    s.verticalAcceleration = a - s.g * CosDeg(90.0f - p);
    // The stamina and weight factors scale only the speed used for moving. Storing the scaled
    // value in currentFlyingSpeed would apply them again at each step.
    s.flyingSpeed = s.currentFlyingSpeed * s.staminaFactor * s.weightFactor;
    s.flyingVelocity = s.flyingDirection * s.flyingSpeed;
    // Already advanced when dy is computed, which is why dy subtracts half the acceleration term:
    // the new speed's distance less that half equals the old speed's distance plus it.
    s.verticalSpeed += s.verticalAcceleration * dt;
    // A braked dive may turn the vertical speed upward, but a dive never lifts the creature.
    float dy = Clamp(s.verticalSpeed * dt - 0.5f * s.verticalAcceleration * dt * dt, -1e8f, 0.0f);
    s.targetCharacterPosition = root.position() + s.flyingVelocity * dt + Vector3(0.0f, dy, 0.0f);
    root.SetPosition(s.targetCharacterPosition);
}

// Keeps currentFlyingSpeed as it was, so powered flight resumes from the same speed.
void Hover(CreatureFlight& s, Transform& root, float dt) {
    s.currentStamina = RecoverStamina(s, dt);
    s.flyingSpeed = s.currentFlyingSpeed;
    s.flyingVelocity = s.flyingDirection * s.flyingSpeed;
    if (!s.inAirflow) {
        // Writes the stored position back at each step, so a displacement of the root from
        // elsewhere does not last while hovering.
        root.SetPosition(s.targetCharacterPosition);
        return;
    }
    // RiseInAirflow also advances airflowSpeed, so it must be called just once per step.
    s.targetCharacterPosition = root.position() + (s.flyingVelocity + Vec3::up * RiseInAirflow(s, dt)) * dt;
    root.SetPosition(s.targetCharacterPosition);
}

void PoweredFlight(CreatureFlight& s, Transform& root, float p, float dt) {
    s.diving = false;
    // The fall speed left by a dive does not move the root here; it decays toward zero so that a
    // later dive starts from what remains. In level flight with a drag of 2.5, a fall of -5 takes
    // about two seconds to fade.
    if (s.verticalSpeed < -0.1f)
        s.verticalSpeed += s.airDrag * CosDeg(p) * dt;
    else
        s.verticalSpeed = 0.0f;
    if (s.calculateStaminaConsumption)
        s.currentStamina = Clamp(s.currentStamina - s.staminaDecreaseSpeed * dt, 0.0f, s.maximumStamina);

    float v = s.currentFlyingSpeed;
    // Brings v to the cap from either side: an excess bleeds off gradually instead of being cut,
    // while a lower speed accelerates and stops exactly at the cap.
    auto approach = [&](float cap) {
        if (v > cap)
            v = BleedExcess(s, v, p, dt);
        else
            v = Clamp(v + s.boostAcceleration * dt, 0.0f, cap);
    };
    // Boosting wins when both flags are set, which is why SlowDown clears it.
    if (s.boosting) {
        approach(s.maximumFlyingSpeed);
    } else if (s.slowingDown) {
        // Above cruise speed both losses add up: at 15 with a cruise of 10, a bleed of 5 and a
        // brake of 10 take off 15 per second.
        if (v > s.normalFlyingSpeed) v = BleedExcess(s, v, p, dt);
        v = std::max(v - s.slowDownAcceleration * dt, 0.0f);
    } else {
        approach(s.normalFlyingSpeed);
    }
    s.currentFlyingSpeed = v;
    s.flyingSpeed = v * s.staminaFactor * s.weightFactor;
    s.flyingVelocity = s.flyingDirection * s.flyingSpeed;

    // A copy, so that lift moves the root without showing up in flyingVelocity.
    Vector3 move = s.flyingVelocity;
    // Lift left over from an airflow fades.
    if (FadeAirflow(s, dt)) move += Vec3::up * s.airflowSpeed;
    s.targetCharacterPosition = root.position() + move * dt;
    root.SetPosition(s.targetCharacterPosition);
}
}  // namespace

// Finds the climb direction by tilting the body for a moment, reading its forward axis and putting
// the old rotation back, so the visible body does not jump.
void TakeOff(CreatureFlight& s, const CreatureRig& rig) {
    Transform& mesh = *rig.mesh;
    const Quaternion saved = mesh.localRotation();
    s.targetMeshLocalRotation = saved;
    const Vector3 e = mesh.localEulerAngles();
    // A negative x angle points the nose up; yaw and roll stay, so the creature climbs the way it
    // faces.
    mesh.SetLocalEulerAngles({-s.takeOffAngle, e.y, e.z});
    s.flyingDirection = mesh.forward();
    mesh.SetLocalRotation(saved);
    // Land leaves this set, and a creature taking off again would hover instead of flying.
    s.stopFlying = false;
    s.inAir = true;
    s.currentFlyingSpeed = s.normalFlyingSpeed;
    // A hover begun before the first flight step holds the creature where it rose, not
    // wherever an earlier flight last put it.
    s.targetCharacterPosition = rig.root->position();
}

void Land(CreatureFlight& s, const CreatureRig& rig) {
    s.inAir = false;
    s.stopFlying = true;
    // The mesh may be null here, since the component's Land passes its nodes unchecked. Only pitch
    // and roll are levelled; the heading stays.
    if (s.resetMeshRotationAfterLanding && rig.mesh) {
        const Vector3 e = rig.mesh->localEulerAngles();
        rig.mesh->SetLocalEulerAngles({0.0f, e.y, 0.0f});
    }
}

void FlyForward(CreatureFlight& s) { s.slowingDown = false; }

// Until the slow-down ends, Step also leaves the body's rotation alone.
void SlowDown(CreatureFlight& s) {
    s.boosting = false;
    s.slowingDown = true;
}

void StopSlowingDown(CreatureFlight& s) { s.slowingDown = false; }

// Turns nothing itself: it sets the direction of travel at once, while OrientMesh brings the body
// round over the following steps.
void AddYawInput(CreatureFlight& s, const CreatureRig& rig, float value) {
    if (std::fabs(value) <= 0.025f) return;  // a trembling mouse does not steer
    const Vector3 lookAt = rig.root->position() + Vector3(0.0f, s.cameraLookAtMeshOffsetY, 0.0f);
    const Vector3 direction = DirectionOrZero(lookAt - rig.camera->position());
    s.flyingDirection = direction;
    s.targetMeshLocalRotation = LookRotation(direction, rig.mesh->up());
    // Progress restarts with each accepted input, because it is measured against the
    // deltaRotationY computed below.
    s.relativeRotationY = 0.0f;
    s.rotationYAlignmentPercentage = 0.0f;

    // The seam tests must match those in RotationLerp, or progress and total would be measured
    // along different arcs. From 350 to 20 the total is 360 - 350 + 20 = 30.
    const float cur = rig.mesh->localEulerAngles().y;
    const float tgt = EulerAngles(s.targetMeshLocalRotation).y;
    float delta;
    if (cur > 270.0f && tgt < 90.0f)
        delta = 360.0f - cur + tgt;
    else if (cur < 90.0f && tgt > 270.0f)
        delta = 360.0f - tgt + cur;
    else
        delta = std::fabs(tgt - cur);
    s.deltaRotationY = delta;
    // Small corrections turn the body without banking it.
    if (std::fabs(delta) > 10.0f) {
        s.alignedToTargetDirection = false;
        s.turningDirection = value < 0.0f ? 1.0f : -1.0f;
    }
}

// airflowSpeed is not reset, so re-entering rising air continues from any lift left over.
void AddAirflowForce(CreatureFlight& s, float intensity, float acceleration, float fadeOutAcceleration) {
    EnterAirflow(s, intensity, acceleration, fadeOutAcceleration);
}

// The remaining airflowSpeed stays for PoweredFlight to fade out.
void EndAirflowForce(CreatureFlight& s) { s.inAirflow = false; }

// Needs a root and a mesh once the creature is in the air; the component checks both before
// calling.
void Step(CreatureFlight& s, const CreatureRig& rig, float dt) {
    if (!s.enabledFlyingLogic) return;
    if (!s.inAir) {
        // On the ground the controllers walk the creature; it only gets its breath back.
        s.currentStamina = RecoverStamina(s, dt);
        return;
    }
    Transform& root = *rig.root;
    Transform& mesh = *rig.mesh;
    if (!s.slowingDown) OrientMesh(s, mesh, dt);

    if (!s.calculateStaminaConsumption) {
        s.staminaFactor = 1.0f;
    } else if (!s.inAirflow) {
        // Rising air holds the creature's tiredness where it was when it entered.
        s.staminaPercentage = Fraction(s.currentStamina, s.maximumStamina);
        // The curve is read by tiredness, not by what is left: 50 of 200 stamina evaluates it at
        // 0.75.
        s.staminaFactor = s.speedTirednessRatioAnimationCurve.Evaluate(1.0f - s.staminaPercentage);
    }
    UpdateWeightFactor(s);

    // Read after OrientMesh, so a dive starts in the same step in which the nose passes the angle.
    const float p = mesh.localEulerAngles().x;
    // Tested before stopFlying, so a hovering creature pitched steeply enough still dives. Nose-up
    // pitches lie above 270 and fail the upper bound.
    if (!s.inAirflow && s.canDive && s.divingStartAngle < p && p < kSteepestDive)
        Dive(s, root, p, dt);
    else if (s.stopFlying)
        Hover(s, root, dt);
    else
        PoweredFlight(s, root, p, dt);
}

}  // namespace flight

void CreatureFlyingSystem::Describe(Schema<CreatureFlyingSystem>& s) {
    using C = CreatureFlyingSystem;
    // These three are declared in the component itself. The inherited fields below go through Own
    // because &C::name of an inherited member has the base class's pointer type.
    s.Field("rootTransform", &C::rootTransform)
        .Field("meshRootTransform", &C::meshRootTransform)
        .Field("cameraTransform", &C::cameraTransform);
    // CreatureFlight's fields with its dive and weight blocks, in the scenes' order.
    s.Field("cameraLookAtMeshOffsetY", Own<C>(&C::cameraLookAtMeshOffsetY))
        .Field("takeOffAngle", Own<C>(&C::takeOffAngle))
        .Field("normalFlyingSpeed", Own<C>(&C::normalFlyingSpeed))
        .Field("maximumFlyingSpeed", Own<C>(&C::maximumFlyingSpeed))
        .Field("boostAcceleration", Own<C>(&C::boostAcceleration))
        .Field("slowDownAcceleration", Own<C>(&C::slowDownAcceleration))
        .Field("airDrag", Own<C>(&C::airDrag))
        .Field("meshHorizontalTurningSpeed", Own<C>(&C::meshHorizontalTurningSpeed))
        .Field("meshVerticalTurningSpeed", Own<C>(&C::meshVerticalTurningSpeed))
        .Field("meshMaximumTurningRotationZ", Own<C>(&C::meshMaximumTurningRotationZ))
        .Field("meshRotationZSmoothingFactor", Own<C>(&C::meshRotationZSmoothingFactor))
        .Field("resetMeshRotationAfterLanding", Own<C>(&C::resetMeshRotationAfterLanding));
    flight::DiveTuning::DescribeTuning(s);
    s.Field("calculateStaminaConsumption", Own<C>(&C::calculateStaminaConsumption))
        .Field("currentStamina", Own<C>(&C::currentStamina))
        .Field("maximumStamina", Own<C>(&C::maximumStamina))
        .Field("staminaDecreaseSpeed", Own<C>(&C::staminaDecreaseSpeed))
        .Field("staminaRecoverySpeed", Own<C>(&C::staminaRecoverySpeed))
        .Field("speedTirednessRatioAnimationCurve", Own<C>(&C::speedTirednessRatioAnimationCurve));
    flight::CarriedWeight::DescribeTuning(s);
    s.Field("enabledFlyingLogic", Own<C>(&C::enabledFlyingLogic))
        .Field("inAir", Own<C>(&C::inAir))
        .Field("inAirflow", Own<C>(&C::inAirflow))
        .Field("stopFlying", Own<C>(&C::stopFlying))
        .Field("flyingDirection", Own<C>(&C::flyingDirection))
        .Field("flyingSpeed", Own<C>(&C::flyingSpeed))
        .Field("flyingVelocity", Own<C>(&C::flyingVelocity))
        .Field("boosting", Own<C>(&C::boosting))
        .Field("slowingDown", Own<C>(&C::slowingDown))
        .Field("diving", Own<C>(&C::diving))
        .Field("staminaPercentage", Own<C>(&C::staminaPercentage))
        .Field("weightPercentage", Own<C>(&C::weightPercentage))
        .Field("currentFlyingSpeed", Own<C>(&C::currentFlyingSpeed))
        .Field("targetCharacterPosition", Own<C>(&C::targetCharacterPosition))
        .Field("alignedToTargetDirection", Own<C>(&C::alignedToTargetDirection))
        .Field("targetMeshLocalRotation", Own<C>(&C::targetMeshLocalRotation))
        .Field("relativeRotationY", Own<C>(&C::relativeRotationY))
        .Field("deltaRotationY", Own<C>(&C::deltaRotationY))
        .Field("rotationYAlignmentPercentage", Own<C>(&C::rotationYAlignmentPercentage))
        .Field("currentMeshLocalRotationY", Own<C>(&C::currentMeshLocalRotationY))
        .Field("turningDirection", Own<C>(&C::turningDirection))
        .Field("rotationYComponent", Own<C>(&C::rotationYComponent))
        .Field("targetMeshLocalRotationZ", Own<C>(&C::targetMeshLocalRotationZ))
        .Field("verticalAcceleration", Own<C>(&C::verticalAcceleration))
        .Field("verticalSpeed", Own<C>(&C::verticalSpeed));
    flight::AirflowLift::DescribeState(s);
    s.Field("increaseAngle", Own<C>(&C::increaseAngle))
        .Field("staminaFactor", Own<C>(&C::staminaFactor))
        .Field("weightFactor", Own<C>(&C::weightFactor));
    // AddAirflowForce needs three values where the other operations take one float at most, so it
    // is registered with a string argument and its own handler.
    s.Op("TakeOff", &C::TakeOff)
        .Op("Land", &C::Land)
        .Op("FlyForward", &C::FlyForward)
        .Op("SlowDown", &C::SlowDown)
        .Op("StopSlowingDown", &C::StopSlowingDown)
        .Op("AddYawInput", &C::AddYawInput)
        .Op("EndAirflowForce", &C::EndAirflowForce)
        .Op("AddWeight", &C::AddWeight)
        .Op("AddAirflowForce", ArgKind::String, &AirflowForceOp<C>);
}

// Replaces whatever currentStamina was set before.
void CreatureFlyingSystem::Start() { currentStamina = maximumStamina; }

bool CreatureFlyingSystem::Rig(CreatureRig& rig, bool needCamera) {
    rig.root = rootTransform.get();
    rig.mesh = meshRootTransform.get();
    rig.camera = cameraTransform.get();
    return flight::NodesPresent(*this, "CreatureFlyingSystem",
                                {{"rootTransform", rig.root},
                                 {"meshRootTransform", rig.mesh},
                                 {"cameraTransform", needCamera ? rig.camera : rig.root}},
                                warned_);
}

void CreatureFlyingSystem::TakeOff() {
    CreatureRig rig;
    if (Rig(rig, false)) flight::TakeOff(*this, rig);
}

void CreatureFlyingSystem::Land() {
    // Landing always ends the flight, even on a creature the scene left without a body.
    flight::Land(*this, CreatureRig{rootTransform.get(), meshRootTransform.get(), cameraTransform.get()});
}

void CreatureFlyingSystem::AddYawInput(float value) {
    CreatureRig rig;
    // The threshold is tested here too, so that a negligible input does not set off the
    // missing-node warning.
    if (std::fabs(value) > 0.025f && Rig(rig, true)) flight::AddYawInput(*this, rig, value);
}

// A negative value unloads. Speed changes only at the next airborne Step, which recomputes
// weightFactor.
void CreatureFlyingSystem::AddWeight(float increaseValue) { flight::AddWeight(*this, increaseValue); }

void CreatureFlyingSystem::LateUpdate() {
    ground_.Guard(*this, rootTransform.get(), [this] {
        // Checked before Rig, so a creature whose flying is switched off does not warn about
        // missing nodes.
        if (!enabledFlyingLogic) return;
        CreatureRig rig;
        if (Rig(rig, false)) flight::Step(*this, rig, Time::deltaTime);
    });
}

}  // namespace zk
