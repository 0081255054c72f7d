#include "game/autopilot.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "game/car_functionality.h"
#include "game/flying.h"
#include "game/game_controller.h"
#include "game/level_detail.h"
#include "game/tutorial.h"
#include "game/ui_manager.h"

namespace zk {

void AutopilotPoint::Describe(Schema<AutopilotPoint>& s) {
    s.Field("target", &AutopilotPoint::target)
        .Field("speed", &AutopilotPoint::speed)
        .Field("fly", &AutopilotPoint::fly)
        .Field("grab", &AutopilotPoint::grab)
        .Field("hold", &AutopilotPoint::hold)
        .Field("follow", &AutopilotPoint::follow)
        .Field("gap", &AutopilotPoint::gap);
}

void AutopilotRoute::Describe(Schema<AutopilotRoute>& s) {
    s.Field("Points", &AutopilotRoute::Points).Field("arriveRadius", &AutopilotRoute::arriveRadius);
}

void Autopilot::Describe(Schema<Autopilot>& s) {
    s.Field("on", &Autopilot::on)
        .Field("playOn", &Autopilot::playOn)
        .Field("steerAngle", &Autopilot::steerAngle)
        .Field("nextButton", &Autopilot::nextButton)
        .Field("currentPoint", &Autopilot::currentPoint)
        .Field("held", &Autopilot::held)
        .Field("speed", &Autopilot::speed)
        .Field("targetSpeed", &Autopilot::targetSpeed);
}

// Uses atan2 of the cross and dot products, so neither vector needs unit length and height is
// ignored. Facing (0, 0, 1) with the target at (1, 0, 1), cross and dot are both 1 and the result
// is 45.
float Autopilot::HeadingError(Vector3 forward, Vector3 to) {
    const float fx = forward.x, fz = forward.z, tx = to.x, tz = to.z;
    if ((fx == 0.0f && fz == 0.0f) || (tx == 0.0f && tz == 0.0f)) return 0.0f;
    // y of forward x to: positive when the target lies to the right (x right, z forward).
    const float cross = fz * tx - fx * tz;
    const float dot = fx * tx + fz * tz;
    return std::atan2(cross, dot) * 57.29578f;
}

// The run-wide flag can switch an autopilot on but does not switch one off that the scene already
// has on.
void Autopilot::Awake() {
    if (requested) on = true;
}

void Autopilot::OnDisable() { LetGo(); }

void Autopilot::LetGo() {
    Input::ReleaseAxis("Vertical");
    Input::ReleaseAxis("Horizontal");
    if (tapKey_) Input::SetKeyState(static_cast<KeyCode>(tapKey_), false);
    tapKey_ = 0;
    if (pressed_) Input::SetTouch(kFinger, touchAt_, false);
    pressed_ = nullptr;
}

bool Autopilot::TapScreen(GameObject* target) {
    // A finger on the button's middle, as a player taps it: the press goes through the input
    // the game reads (so a replay holds it), and up again in the next frame. Something over
    // the button (a dialog) would take the tap: then, as a player, it waits.
    const Vector2 at = ui::ScreenRect(target).center();
    GameObject* hit = World::Current().GetSystem<UiSystem>().Raycast(at);
    if (!hit || !(hit == target || hit->transform()->IsChildOf(target->transform()))) return false;
    touchAt_ = at;
    Input::SetTouch(kFinger, touchAt_, true);
    pressed_ = target;
    return true;
}

void Autopilot::Tap(int query) {
    if (tapKey_) return;
    // The key the player's controls put on that action, pressed as the player would press it.
    const KeyCode key = InputBindings().PhysicalFor(static_cast<KeyCode>(query));
    if (key == KeyCode::None) return;
    tapKey_ = static_cast<int>(key);
    Input::SetKeyState(key, true);
}

bool Autopilot::PressTutorial() {
    Tutorial* t = Tutorial::instance;
    if (!t || t->currentPos < 0 || static_cast<size_t>(t->currentPos) >= t->currentTutorial.size()) return false;
    const TutorialItem& step = t->currentTutorial[static_cast<size_t>(t->currentPos)];
    if (!step.Arrow || !step.Arrow->activeInHierarchy() || !step.TargetBtn) return false;
    GameObject* target = step.TargetBtn->gameObject();
    if (!target->activeInHierarchy()) return false;
    return TapScreen(target);
}

void Autopilot::Update() {
    // A key held down last frame and the button pressed last frame are let go first.
    if (tapKey_) {
        Input::SetKeyState(static_cast<KeyCode>(tapKey_), false);
        tapKey_ = 0;
    }
    if (pressed_) {
        Input::SetTouch(kFinger, touchAt_, false);
        pressed_ = nullptr;
        return;
    }
    if (!on) return;
    GameController* gc = GameController::instance;
    UI_manager* ui = UI_manager::instance;
    if (!gc || !ui) return;

    if (ui->LevelCompletePanel && ui->LevelCompletePanel->activeInHierarchy()) {
        Input::ReleaseAxis("Vertical");
        Input::ReleaseAxis("Horizontal");
        // A moment on the panel, then "next", as a player would.
        // Once: the panel stays up while the next level loads (an ad over it is waited out).
        if (playOn && nextButton && !nextPressed_ && ++waitFrames_ > 60)
            nextPressed_ = nextButton->activeInHierarchy() && TapScreen(nextButton.get());
        return;
    }
    if (ui->outofFuelPanel && ui->outofFuelPanel->activeInHierarchy()) {
        if (ui->continueBtn && ui->continueBtn->activeInHierarchy()) TapScreen(ui->continueBtn.get());
        return;
    }
    if (PressTutorial()) return;

    CarFunctionality* car = gc->carFunc;
    LevelDetail* level = gc->currentLevel;
    AutopilotRoute* route = level ? level->gameObject()->GetComponent<AutopilotRoute>() : nullptr;
    if (!car || !route || !car->gameObject()->activeInHierarchy()) {
        Input::ReleaseAxis("Vertical");
        Input::ReleaseAxis("Horizontal");
        return;
    }
    Transform* body = car->transform();
    const float dt = Time::deltaTime;
    const Vector3 pos = body->position();
    if (lastCar_.get() != body) {
        lastCar_ = body;
        lastPos_ = pos;
        window_ = 0.0f;
    }
    // The speed over the last tenth of a second or more: the car moves in physics steps, so a
    // frame shorter than one moves it by nothing or by a whole step, and a frame's own step
    // would read 0 or double at 120 frames a second.
    if (dt > 0.0f && (window_ += dt) >= kSpeedWindow) {
        const Vector3 d = pos - lastPos_;
        speed = std::sqrt(d.x * d.x + d.z * d.z) / window_ * 3.6f;
        lastPos_ = pos;
        window_ = 0.0f;
    }
    if (dt <= 0.0f) return;  // frozen: nothing to steer

    const int n = static_cast<int>(route->Points.size());
    if (currentPoint >= n) {
        Input::HoldAxis("Vertical", speed > 3.0f ? -1.0f : 0.0f);
        Input::HoldAxis("Horizontal", 0.0f);
        return;
    }
    const AutopilotPoint& p = route->Points[static_cast<size_t>(currentPoint)];
    const bool flying = car->flyingComponent && car->flyingComponent->isFlying;
    if (p.fly != flying) Tap(static_cast<int>(KeyCode::T));
    if (!p.target || (p.follow && !p.target->gameObject()->activeInHierarchy())) {
        ++currentPoint;
        return;
    }
    if (p.follow) {
        Follow(p, pos, body->forward(), dt);
        return;
    }
    const Vector3 to = p.target->position() - pos;
    const float dist = std::sqrt(to.x * to.x + to.z * to.z);
    if (dist < route->arriveRadius || held > 0.0f) {
        held += dt;
        if (held >= p.hold) {
            // Stood long enough (a zone filled, the grab in reach): grab, then on.
            if (p.grab) Tap(static_cast<int>(KeyCode::P));
            held = 0.0f;
            ++currentPoint;
        } else {
            Input::HoldAxis("Vertical", speed > 3.0f ? -1.0f : 0.0f);
            Input::HoldAxis("Horizontal", 0.0f);
            return;
        }
        if (currentPoint >= n) return;
    }
    const float err = HeadingError(body->forward(), to);
    Input::HoldAxis("Horizontal", Steer(err, steerAngle));
    float want = p.speed;
    // Sharp turns slowly.
    if (std::fabs(err) > 45.0f) want = std::fmin(want, 25.0f);
    float throttle = speed < want - 3.0f ? 1.0f : speed > want + 8.0f ? -1.0f : 0.3f;
    Input::HoldAxis("Vertical", throttle);
}

float Autopilot::Steer(float errDegrees, float steerAngle) {
    if (!(steerAngle > 0.0f)) return errDegrees > 0.0f ? 1.0f : (errDegrees < 0.0f ? -1.0f : 0.0f);
    return Clamp(errDegrees / steerAngle, -1.0f, 1.0f);
}

float Autopilot::FollowSpeed(float targetKmh, float dist, float gap, float maxKmh) {
    if (dist < gap * 0.5f) return 0.0f;  // too close: stand back
    // The target's pace, plus what closes the gap in about two seconds (or lets it open).
    return Clamp(targetKmh + (dist - gap) * 1.8f, 0.0f, std::fmax(maxKmh, 0.0f));
}

void Autopilot::Follow(const AutopilotPoint& p, Vector3 pos, Vector3 forward, float dt) {
    const Vector3 at = p.target->position();
    if (lastTarget_.get() != p.target.get()) {
        lastTarget_ = p.target;
        lastTargetPos_ = at;
        targetWindow_ = 0.0f;
    }
    // The target's pace, measured as the car's own.
    if ((targetWindow_ += dt) >= kSpeedWindow) {
        const Vector3 moved = at - lastTargetPos_;
        targetSpeed = std::sqrt(moved.x * moved.x + moved.z * moved.z) / targetWindow_ * 3.6f;
        lastTargetPos_ = at;
        targetWindow_ = 0.0f;
    }

    const Vector3 to = at - pos;
    const float dist = std::sqrt(to.x * to.x + to.z * to.z);
    const float err = HeadingError(forward, to);
    Input::HoldAxis("Horizontal", Steer(err, steerAngle));
    float want = FollowSpeed(targetSpeed, dist, p.gap, p.speed);
    if (std::fabs(err) > 45.0f) want = std::fmin(want, 25.0f);
    const float throttle = want <= 0.5f ? (speed > 3.0f ? -1.0f : 0.0f) : Clamp(0.3f + (want - speed) * 0.1f, -1.0f, 1.0f);
    Input::HoldAxis("Vertical", throttle);
}

}  // namespace zk
