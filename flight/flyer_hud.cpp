// The flight HUD: the use prompt and key help by the parked flyers, and for the flyer in use a
// touch layout by kind of flyer and mode, key captions, the speed, the power (or stamina) and
// carried-weight bars, and the take-off and boost buttons whose faces follow the flyer.
#include <cmath>
#include <limits>
#include <string>

#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/ui/widgets.h"
#include "flight/flyer_controller.h"
#include "flight/manager.h"
#include "flight/models/aircraft_flying_system.h"
#include "flight/models/creature_flying_system.h"
#include "flight/models/flying_vehicle_flying_system.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/models/humanoid_aircraft_flying_system.h"

namespace zk {

namespace {

void Show(const Ref<GameObject>& node, bool on) {
    if (node) node->SetActive(on);
}
template <class C>
void Show(const Ref<C>& widget, bool on) {
    if (widget && widget->gameObject()) widget->gameObject()->SetActive(on);
}
void Write(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// "[W]": the key bound to what the flyer reads as W, or W when no action owns it.
std::string Caption(KeyCode query) {
    const BoundAction* a = World::Current().GetSystem<InputSystem>().bindings.ForQuery(query);
    return "[" + Bindings::KeyLabel(a ? a->key : query) + "]";
}

// A speed as the read-out shows it: truncated toward zero to a whole number.
long long WholeSpeed(float speed) {
    // NaN and the infinities read as 0, because converting them to an integer is undefined
    // behaviour. Finite values are clamped below for the same reason.
    if (!std::isfinite(speed)) return 0;
    constexpr float kLimit = 1e15f;  // far beyond any flyer, and well inside a long long
    return static_cast<long long>(std::trunc(Clamp(speed, -kLimit, kLimit)));
}

// One frame's figures, independent of the flight model they came from. With any false there was no
// model to read and the other fields mean nothing; with hasPower false the power bar is left
// alone.
struct Readout {
    bool any = false;
    long long speed = 0;
    bool hasPower = false;
    float power = 0.0f;
    float weight = 0.0f;
};

// Shared by all model types, which need only a weightPercentage in common. Speed and power come in
// as arguments because the models keep them under different names.
template <class M>
Readout FromModel(const M* model, long long speed, bool hasPower, float power) {
    Readout r;
    if (!model) return r;
    r.any = true;
    r.speed = speed;
    r.hasPower = hasPower;
    r.power = power;
    r.weight = model->weightPercentage;
    return r;
}

// Picks the model type from the flyer id, so the id ranges here must agree with the models the
// flyers carry. An id outside 1 to 13, or a null model, gives an empty Readout.
Readout ReadoutOf(int id, const FlyerController& c) {
    if (id >= 1 && id <= 3) {
        const auto* m = c.FlightModel<CreatureFlyingSystem>();
        return m ? FromModel(m, WholeSpeed(m->flyingSpeed), true, m->staminaPercentage) : Readout{};
    }
    if (id == 4 || id == 5) {
        const auto* m = c.FlightModel<AircraftFlyingSystem>();
        if (!m) return {};
        // On the ground the aircraft shows its ground speed without a sign: rolling backwards at
        // -3.7 truncates to -3 and reads 3. Once the take-off flag is set the model's flying speed
        // is shown.
        long long speed = c.TakeOffFlag() ? WholeSpeed(m->flyingSpeed) : std::llabs(WholeSpeed(c.GroundMovementSpeed()));
        return FromModel(m, speed, true, m->powerPercentage);
    }
    if (id == 6 || id == 7) {
        const auto* m = c.FlightModel<HelicopterFlyingSystem>();
        return m ? FromModel(m, WholeSpeed(m->horizontalFlyingSpeed), true, m->powerPercentage) : Readout{};
    }
    if (id == 8) {
        const auto* m = c.FlightModel<FlyingVehicleFlyingSystem>();
        return m ? FromModel(m, WholeSpeed(m->flyingSpeed), true, m->powerPercentage) : Readout{};
    }
    if (id == 9) {
        const auto* m = c.FlightModel<HumanoidAircraftFlyingSystem>();
        return m ? FromModel(m, WholeSpeed(m->flyingSpeed), true, m->powerPercentage) : Readout{};
    }
    if (id >= Manager::kFirstGlider && id <= Manager::kFlyerCount) {
        const auto* m = c.FlightModel<GliderFlyingSystem>();
        // Gliders have no power figure, hence hasPower false.
        return m ? FromModel(m, WholeSpeed(m->flyingSpeed), false, 0.0f) : Readout{};
    }
    return {};
}

}  // namespace

void Manager::InitializeUI() {
    Show(useImage, false);
    Show(flyerLayer, true);
    const bool touch = MobileInputControl();
    // Each face of the mode switch offers the other mode.
    Show(pcImage, touch);
    Show(mobileImage, !touch);

    const int id = possessedControllerId;
    Show(joystick, touch && id < kFirstGlider);
    // The turn and roll buttons belong to the direction buttons wherever the scene puts them:
    // the creatures (and the walker, id 0) steer with the camera and show none of them.
    const bool directions = id > 3;
    Show(directionButtonGroup, directions);
    Show(downButton, id != 9);
    Show(turnLeftButton, directions && id != 8 && id != 9);
    Show(turnRightButton, directions && id != 8 && id != 9);
    Show(rollButtonGroup, directions && id != 6 && id != 7 && id != 8 && id != 9);
    Show(takeOffOrLandButton, id < kFirstGlider);
    Show(boostButton, id < kFirstGlider);
    Show(powerProgressBar, id < kFirstGlider);
    Show(dropButton, id == 2);

    // The keys the player's controls put on what the flyers read. The drone climbs and sinks on
    // the helicopter's keys.
    if (id == 6 || id == 7) {
        Write(upButtonText, Caption(KeyCode::W));
        Write(downButtonText, Caption(KeyCode::S));
        Write(takeOffOrLandText, Caption(KeyCode::Space));
    } else if (id == 9) {
        Write(upButtonText, Caption(KeyCode::Space));
        Write(takeOffOrLandText, Caption(KeyCode::C));
    } else {
        Write(upButtonText, Caption(KeyCode::Q));
        Write(downButtonText, Caption(KeyCode::E));
        Write(takeOffOrLandText, Caption(KeyCode::Space));
    }
    Write(powerProgressBarText, id >= 1 && id <= 3 ? "STAMINA" : "POWER");
}

void Manager::HideOrUnhideUI() {
    // Flips the layer's own active flag; the states of the nodes below it are kept for when it is
    // shown again.
    if (flyerLayer) flyerLayer->SetActive(!flyerLayer->activeSelf());
}

void Manager::SetUseImageVisibility(bool enabled) { Show(useImage, enabled); }

Ref<GameObject>* Manager::ControlText(int id) {
    // The order is the id order: entry 0 belongs to flyer 1. A new flyer needs its panel added
    // here as well as a larger kFlyerCount.
    Ref<GameObject>* panels[kFlyerCount] = {&controlText1, &controlText2,  &controlText3,  &controlText4, &controlText5,
                                            &controlText6, &controlText7,  &controlText8,  &controlText9, &controlText10,
                                            &controlText11, &controlText12, &controlText13};
    return id >= 1 && id <= kFlyerCount ? panels[id - 1] : nullptr;
}

void Manager::SetControlTextVisibility(bool enabled) {
    // Id 0, no flyer, has no panel, so the call then does nothing. To hide a panel, call this
    // before the id is cleared or changed.
    if (Ref<GameObject>* panel = ControlText(possessedControllerId)) Show(*panel, enabled);
}

// Runs every frame from Manager::Update. The button faces are set first, even with no flyer, and
// the figures only when a model can be read.
void Manager::RefreshUI() {
    const int id = possessedControllerId;
    const FlyerController* c = PossessedController();

    bool landFace = false;
    bool boosting = false;
    if (c) {
        // The flag that selects the land face differs by kind: ids 1 to 5 show it while
        // TakeOffFlag is set, ids 6 to 8 while it is clear, and id 9 while hover mode is off.
        if (id >= 1 && id <= 5) landFace = c->TakeOffFlag();
        else if (id >= 6 && id <= 8) landFace = !c->TakeOffFlag();
        else if (id == 9) landFace = !c->HoverModeFlag();
        if (id < kFirstGlider) boosting = c->BoostingFlag();
    }
    Show(takeOffImage, !landFace);
    Show(landImage, landFace);
    Show(boostImage, boosting);
    Show(normalSpeedImage, !boosting);

    if (!c) return;
    Readout r = ReadoutOf(id, *c);
    // Without a model the text and bars keep their last values instead of dropping to 0.
    if (!r.any) return;
    if (speedText) speedText->text = std::to_string(r.speed);
    if (r.hasPower && powerProgressBar) powerProgressBar->SetValue(r.power);
    if (weightProgressBar) weightProgressBar->SetValue(r.weight);
}

}  // namespace zk
