/*
 * Switches one car between driving and hovering, and while it flies turns held thrust into a
 * higher response rate of the hover controller. ToggleFlying flips isFlying and brings wings,
 * body, controllers, particles, on-screen controls and engine sounds in line with it. Update runs
 * that on the T key first and then feeds the hover controller's vertical value to Ramp, so a
 * switch made this frame already counts. A missing reference skips its own part and the mode still
 * changes.
 */
#include "game/flying.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/tween/tween.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "game/actual_hover_controller.h"
#include "game/game_controller.h"
#include "game/object_detect.h"
#include "game/ui_manager.h"

namespace zk {

namespace {
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void Flying::Describe(Schema<Flying>& s) {
    s.Field("carController", &Flying::carController)
        .Field("hoverControls", &Flying::hoverControls)
        .Field("objectControl", &Flying::objectControl)
        .Field("carCam", &Flying::carCam)
        .Field("rb", &Flying::rb)
        .Field("isFlying", &Flying::isFlying)
        .Field("ThrustParticles", &Flying::ThrustParticles)
        .Field("Wings", &Flying::Wings)
        .Field("currentV", &Flying::currentV)
        .Field("minV", &Flying::minV)
        .Field("maxV", &Flying::maxV)
        .Op("ToggleFlying", &Flying::ToggleFlying);
}

void Flying::ToggleFlying() {
    if (carCam) carCam->ResetCamera();
    UI_manager* ui = UI_manager::instance;
    GameController* gc = GameController::instance;
    if (isFlying) {
        isFlying = false;
        if (Wings) {
            // A quick second switch can come while the wings still move; the running tween is
            // ended so that two of them do not drive the same scale.
            DOKill(Wings);
            DOScale(Wings, 0.0f, kWingSeconds);
        }
        if (rb) {
            // Gravity is set only on this way back to driving; the take-off branch leaves
            // useGravity as it finds it.
            rb->useGravity = true;
            rb->drag = kDriveDrag;
            rb->angularDrag = kDriveAngularDrag;
            rb->mass = kDriveMass;
        }
        if (carController) carController->SetEnabled(true);
        if (hoverControls) hoverControls->SetEnabled(false);
        for (const auto& p : ThrustParticles) Show(p, false);
        if (ui) {
            Show(ui->CarControls, true);
            Show(ui->FlyControls, false);
        }
        if (gc) {
            Show(gc->CarAudio, true);
            Show(gc->JetAudio, false);
        }
    } else {
        // Twice when taking off, as the car's camera has always done it.
        if (carCam) carCam->ResetCamera();
        isFlying = true;
        if (Wings) {
            DOKill(Wings);
            DOScale(Wings, 1.0f, kWingSeconds);
        }
        if (rb) {
            rb->drag = kFlyDrag;
            rb->angularDrag = kFlyAngularDrag;
            rb->mass = kFlyMass;
        }
        if (carController) carController->SetEnabled(false);
        if (hoverControls) hoverControls->SetEnabled(true);
        for (const auto& p : ThrustParticles) Show(p, true);
        if (ui) {
            Show(ui->FlyControls, true);
            Show(ui->CarControls, false);
        }
        if (gc) {
            Show(gc->CarAudio, false);
            Show(gc->JetAudio, true);
        }
    }
}

void Flying::Ramp(float v, float dt) {
    // Thrust of exactly kRampThrust holds the value. As the bound is tested before the step,
    // currentV can pass it by one step: at dt 0.02 a fall is 0.004, so 0.001 over a minV of 0 ends
    // at -0.003 and stops there.
    if (v > kRampThrust && currentV < maxV) {
        currentV += kRampUp * dt;
        // The same step goes to both values, so VelocityChangeRate keeps its starting offset and
        // moves only by what currentV moved.
        if (hoverControls) hoverControls->VelocityChangeRate += kRampUp * dt;
    } else if (v < kRampThrust && currentV > minV) {
        currentV -= kRampDown * dt;
        if (hoverControls) hoverControls->VelocityChangeRate -= kRampDown * dt;
    }
}

void Flying::Update() {
    // Runs at a frozen game time too (a step of 0), so the key still switches the mode.
    // Not through the garage: the hidden car waits as it was.
    const UI_manager* ui = UI_manager::instance;
    if (Input::GetKeyDown(KeyCode::T) && !(ui && ui->LevelCovered())) ToggleFlying();
    if (!isFlying) return;
    // Without a hover controller thrust counts as 0, which is below kRampThrust, so currentV sinks
    // towards minV.
    Ramp(hoverControls ? hoverControls->VerticalVal : 0.0f, Time::deltaTime);
}

}  // namespace zk
