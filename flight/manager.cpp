/*
 * Runs the hand-over of control between the walker and the flyers, with `possessedControllerId` as
 * the shared state: 0 means no flyer, 1 to 13 picks one. WalkerEnteredVolume sets the id while the
 * walker is in control, UseFlyer switches the walker off and starts the view transfer, and Update
 * carries the transfer, the return and the HUD forward each frame. Leaving the flyer sends the
 * view back, and the end of that return clears the id. Button handlers look the controller up by
 * id and pass a press on only to the flyers listed for that action.
 */
#include "flight/manager.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "flight/flyer_controller.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/op_numbers.h"
#include "flight/third_person_character.h"

namespace zk {

namespace {

// The scene object the first click or tap removes.
constexpr const char* kStartingCanvas = "StartingCanvas";

// A null node is skipped, so a scene may leave HUD nodes unwired.
void Show(const Ref<GameObject>& node, bool on) {
    if (node) node->SetActive(on);
}

// Where the flyers that do not take off from where they are parked are put when taken into use.
bool UsePosition(int id, Vector3& at) {
    // `at` is written only when the result is true. For the other ids the caller must not read it
    // and leaves the flyer where it is.
    switch (id) {
        case 4:
        case 5: at = Vector3(141.0f, 2.5f, 507.0f); return true;
        case 9: at = Vector3(2.5f, 0.0f, 407.0f); return true;
        case 10:
        case 11:
        case 12:
        case 13: at = Vector3(100.0f, 150.0f, 460.0f); return true;
        default: return false;
    }
}

bool IsGlider(int id) { return id >= Manager::kFirstGlider && id <= Manager::kFlyerCount; }

}  // namespace

void Manager::Describe(Schema<Manager>& s) {
    // `standingFlyerId` is given no setter, so scene files and scripts can read it but not set it.
    s.Field("possessedControllerId", &Manager::possessedControllerId)
        .Field("duckBirdController", &Manager::duckBirdController)
        .Field("eagleController", &Manager::eagleController)
        .Field("dragonBirdController", &Manager::dragonBirdController)
        .Field("thirdPersonCharacterController", &Manager::thirdPersonCharacterController)
        .Field("airlinerAircraftController", &Manager::airlinerAircraftController)
        .Field("jetAircraftController", &Manager::jetAircraftController)
        .Field("helicopterController", &Manager::helicopterController)
        .Field("droneController", &Manager::droneController)
        .Field("flyingCarController", &Manager::flyingCarController)
        .Field("humanoidAircraftController", &Manager::humanoidAircraftController)
        .Field("parachuteGliderController", &Manager::parachuteGliderController)
        .Field("gliderController", &Manager::gliderController)
        .Field("viteAereaController", &Manager::viteAereaController)
        .Field("paperAirPlaneGliderController", &Manager::paperAirPlaneGliderController)
        .Property<bool>(
            "enabledControl", [](const Manager&) { return Manager::EnabledControl(); },
            [](Manager&, bool on) { Manager::SetEnabledControl(on); })
        .Field("enabledCameraTransfer", &Manager::enabledCameraTransfer)
        .Field("resetCameraLogic", &Manager::resetCameraLogic)
        .Property<bool>(
            "mobileInputControl", [](const Manager&) { return Manager::MobileInputControl(); },
            [](Manager&, bool on) { Manager::SetMobileInputControl(on); })
        .Field("flyerLayer", &Manager::flyerLayer)
        .Field("useImage", &Manager::useImage)
        .Field("pcImage", &Manager::pcImage)
        .Field("mobileImage", &Manager::mobileImage)
        .Field("joystick", &Manager::joystick)
        .Field("directionButtonGroup", &Manager::directionButtonGroup)
        .Field("rollButtonGroup", &Manager::rollButtonGroup)
        .Field("downButton", &Manager::downButton)
        .Field("turnLeftButton", &Manager::turnLeftButton)
        .Field("turnRightButton", &Manager::turnRightButton)
        .Field("switchToPCOrMobileModeButton", &Manager::switchToPCOrMobileModeButton)
        .Field("upButtonText", &Manager::upButtonText)
        .Field("downButtonText", &Manager::downButtonText)
        .Field("takeOffOrLandText", &Manager::takeOffOrLandText)
        .Field("speedText", &Manager::speedText)
        .Field("powerProgressBar", &Manager::powerProgressBar)
        .Field("powerProgressBarText", &Manager::powerProgressBarText)
        .Field("weightProgressBar", &Manager::weightProgressBar)
        .Field("takeOffOrLandButton", &Manager::takeOffOrLandButton)
        .Field("takeOffImage", &Manager::takeOffImage)
        .Field("landImage", &Manager::landImage)
        .Field("boostButton", &Manager::boostButton)
        .Field("boostImage", &Manager::boostImage)
        .Field("normalSpeedImage", &Manager::normalSpeedImage)
        .Field("dropButton", &Manager::dropButton)
        .Field("resetButton", &Manager::resetButton)
        .Field("controlText1", &Manager::controlText1)
        .Field("controlText2", &Manager::controlText2)
        .Field("controlText3", &Manager::controlText3)
        .Field("controlText4", &Manager::controlText4)
        .Field("controlText5", &Manager::controlText5)
        .Field("controlText6", &Manager::controlText6)
        .Field("controlText7", &Manager::controlText7)
        .Field("controlText8", &Manager::controlText8)
        .Field("controlText9", &Manager::controlText9)
        .Field("controlText10", &Manager::controlText10)
        .Field("controlText11", &Manager::controlText11)
        .Field("controlText12", &Manager::controlText12)
        .Field("controlText13", &Manager::controlText13)
        .Property<int>(
            "standingFlyerId", [](const Manager& m) { return m.StandingFlyerId(); }, nullptr)
        .Field("cameraTransferTimeout", &Manager::cameraTransferTimeout)
        .Field("cameraTransferTime", &Manager::cameraTransferTime);
    s.Op("UseFlyer", &Manager::UseFlyer)
        .Op("SwitchBetweenMobileAndPC", &Manager::SwitchBetweenMobileAndPC)
        .Op("LockMouse", &Manager::LockMouse)
        .Op("UnlockMouse", &Manager::UnlockMouse)
        .Op("TakeOffOrLand", &Manager::TakeOffOrLand)
        .Op("Boost", &Manager::Boost)
        .Op("Drop", &Manager::Drop)
        .Op("MobileUp", &Manager::MobileUp)
        .Op("MobileDown", &Manager::MobileDown)
        .Op("MobileTurnLeft", &Manager::MobileTurnLeft)
        .Op("MobileTurnRight", &Manager::MobileTurnRight)
        .Op("MobileRollLeft", &Manager::MobileRollLeft)
        .Op("MobileRollRight", &Manager::MobileRollRight)
        .Op("MobileReleaseUp", &Manager::MobileReleaseUp)
        .Op("MobileReleaseDown", &Manager::MobileReleaseDown)
        .Op("MobileReleaseTurnLeft", &Manager::MobileReleaseTurnLeft)
        .Op("MobileReleaseTurnRight", &Manager::MobileReleaseTurnRight)
        .Op("CameraTransferLogic", &Manager::CameraTransferLogic)
        // A world pose as six numbers: position, then rotation as Euler angles in degrees.
        .Op("CameraTransferLerp", ArgKind::String,
            [](Manager& m, const Json& arg) {
                // When the numbers are refused the call moves nothing and returns false, the same
                // answer as for a view still on its way.
                float v[6];
                if (!OpNumbers(m, "CameraTransferLerp", arg, v, 6, "a position and three angles")) return Json(false);
                return Json(m.CameraTransferLerp(Vector3(v[0], v[1], v[2]), Euler(v[3], v[4], v[5])));
            })
        .Op("ResetCamera", &Manager::ResetCamera)
        .Op("ResetCameraLogic", &Manager::ResetCameraLogic)
        .Op("ResetCameraLerp", &Manager::ResetCameraLerp)
        .Op("InitializeUI", &Manager::InitializeUI)
        .Op("HideOrUnhideUI", &Manager::HideOrUnhideUI)
        .Op("SetUseImageVisibility", &Manager::SetUseImageVisibility)
        .Op("SetControlTextVisibility", &Manager::SetControlTextVisibility);
}

// The control and touch-mode flags are kept in the current world's FlyerManagerState, not in the
// Manager. The accessors are static, so a caller needs no Manager at hand, and two managers in one
// world would share the same pair.
bool Manager::EnabledControl() { return World::Current().GetSystem<FlyerManagerState>().enabledControl; }
void Manager::SetEnabledControl(bool on) { World::Current().GetSystem<FlyerManagerState>().enabledControl = on; }
bool Manager::MobileInputControl() { return World::Current().GetSystem<FlyerManagerState>().mobileInputControl; }
void Manager::SetMobileInputControl(bool on) {
    World::Current().GetSystem<FlyerManagerState>().mobileInputControl = on;
}

// An id outside 1 to 13, including the 0 of no flyer, gives null, and so does an id whose field
// the scene left unwired. Callers have to test the result.
FlyerController* Manager::ControllerOf(int id) const {
    switch (id) {
        case 1: return duckBirdController;
        case 2: return eagleController;
        case 3: return dragonBirdController;
        case 4: return airlinerAircraftController;
        case 5: return jetAircraftController;
        case 6: return helicopterController;
        case 7: return droneController;
        case 8: return flyingCarController;
        case 9: return humanoidAircraftController;
        case 10: return parachuteGliderController;
        case 11: return gliderController;
        case 12: return viteAereaController;
        case 13: return paperAirPlaneGliderController;
        default: return nullptr;
    }
}

void Manager::Start() {
    // A button the scene leaves unwired is skipped; its operation can still be reached by the name
    // Describe gives it.
    auto wire = [this](const Ref<Button>& button, void (Manager::*op)()) {
        if (button) button->onClick.AddListener(this, [this, op] { (this->*op)(); });
    };
    wire(switchToPCOrMobileModeButton, &Manager::SwitchBetweenMobileAndPC);
    wire(takeOffOrLandButton, &Manager::TakeOffOrLand);
    wire(boostButton, &Manager::Boost);
    wire(dropButton, &Manager::Drop);
    wire(resetButton, &Manager::ResetCamera);
    // The HUD stays hidden until InitializeUI shows it again, which UseFlyer does, and so does the
    // mid-transfer case below.
    Show(flyerLayer, false);
    Show(useImage, false);
    // Only the flag is set here, not the whole of Activate. It has to come before the mid-transfer
    // check, which switches the walker off again.
    if (thirdPersonCharacterController) thirdPersonCharacterController->activated = true;
    // A scene saved with a flyer being taken into use starts as F leaves things: the walker
    // out of control and the HUD laid out for that flyer.
    if (enabledCameraTransfer && PossessedController()) {
        if (thirdPersonCharacterController) thirdPersonCharacterController->Deactivate();
        InitializeUI();
    }
}

void Manager::Update() {
    // LockMouse sets the control flag, so later clicks skip this block for as long as the flag
    // stays set.
    if (!EnabledControl() && Input::GetMouseButtonUp(0)) {
        LockMouse();
        if (GameObject* startScreen = GameObject::Find(kStartingCanvas)) Destroy(startScreen);
    }
    // The transfer moves before R is read: on the frame the view arrives, `enabledCameraTransfer`
    // is already cleared and the flyer is active, so a reset in that same frame is accepted.
    // ResetCameraLogic follows the key, so the return starts moving in the frame it was asked for.
    CameraTransferLogic();
    if (Input::GetKeyUp(KeyCode::R)) ResetCamera();
    ResetCameraLogic();
    if (Input::GetKeyUp(KeyCode::M))
        SwitchBetweenMobileAndPC();
    else if (Input::GetKeyUp(KeyCode::H))
        HideOrUnhideUI();
    // The prompts and read-outs come last, so they show the state that the steps above left behind
    // in this frame.
    RefreshWalkerPrompts();
    RefreshUI();
}

bool Manager::WalkerInControl() const {
    const ThirdPersonCharacter* walker = thirdPersonCharacterController;
    return walker && walker->activated;
}

bool Manager::WalkerMayTakeAFlyer() const {
    // The walker is back in control as soon as the view starts its return, still standing by
    // the flyer it left: a second transfer then would race the return, and the return's end
    // would clear the id under it and leave nobody in control. F waits until the view is back.
    return WalkerInControl() && possessedControllerId != 0 && !resetCameraLogic && !enabledCameraTransfer;
}

bool Manager::CanUseFlyer() const {
    const FlyerController* flyer = PossessedController();
    // These are the same conditions UseFlyer checks, so the prompt shows only when taking the
    // flyer would go through. UseFlyer tests the flyer and its camera apart from the rest to be
    // able to log which one is missing.
    return WalkerMayTakeAFlyer() && flyer && flyer->characterCamera;
}

void Manager::WalkerEnteredVolume(int flyerId) {
    // The entry is recorded even while the walker is out of control, so that a later leave finds
    // its match. The id changes only with the walker in control, so a volume met during a flight
    // does not replace the flyer in use.
    walkerVolumes_.push_back(flyerId);
    if (WalkerInControl()) possessedControllerId = flyerId;
    RefreshWalkerPrompts();
}

void Manager::WalkerLeftVolume(int flyerId) {
    // Searches from the back and removes one entry at most, so an id entered twice is still
    // present after one leave: leaving 4 with [4, 6, 4] recorded gives [4, 6]. The iterator is
    // stepped down before it is read because end() is not an element. A leave without a matching
    // enter erases nothing.
    for (auto it = walkerVolumes_.end(); it != walkerVolumes_.begin();) {
        if (*--it == flyerId) {
            walkerVolumes_.erase(it);
            break;
        }
    }
    // A volume that moves with its flyer leaves the walker behind as the flyer is taken or
    // flies off: the id stays with the flyer until the walker is back in control.
    if (WalkerInControl()) possessedControllerId = 0;
    // The id may just have gone to 0; refreshing here takes the use prompt down at once instead of
    // at the next Update.
    RefreshWalkerPrompts();
}

void Manager::RefreshWalkerPrompts() {
    Show(useImage, CanUseFlyer());
    // With the walker in control the key help follows the volume it stands in; otherwise it
    // follows the flyer in use or the one the view is gliding to.
    const int help = WalkerInControl() ? StandingFlyerId() : possessedControllerId;
    // The loop starts at 1, so a `help` of 0 matches no panel and hides them all. A `help` of 5
    // shows panel 5 and hides the others.
    for (int id = 1; id <= kFlyerCount; ++id)
        if (Ref<GameObject>* panel = ControlText(id)) Show(*panel, id == help);
}

void Manager::UseFlyer() {
    ThirdPersonCharacter* walker = thirdPersonCharacterController;
    // This test also covers a missing walker, which is why the pointer is used below without a
    // check of its own.
    if (!WalkerMayTakeAFlyer()) return;
    FlyerController* flyer = PossessedController();
    // A volume whose id names no wired flyer would leave the walker switched off with nothing
    // to glide to: the walker stays in control instead.
    if (!flyer || !flyer->characterCamera) {
        Debug::LogWarning("Manager: flyer " + std::to_string(possessedControllerId) +
                          (flyer ? " has no camera to take the view" : " has no controller") + ", it cannot be used");
        return;
    }
    walker->Deactivate();
    world().GetSystem<AudioSystem>().PlayCue("board");
    // The move comes before the transfer starts, because the glide aims at the flyer's camera.
    // Flyer 5, for example, goes to (141, 2.5, 507), while flyer 1 has no entry and stays where it
    // is parked. Only the position is set; the rotation is left as it was.
    if (Vector3 at; UsePosition(possessedControllerId, at)) flyer->transform()->SetPosition(at);
    // The flyer starts in the HUD's mode: the shared flag went back to PC mode on the last
    // reset, while the flyer's own flag may still be in the mode it was left in.
    flyer->mobileInputControl = MobileInputControl();
    // InitializeUI reads both the id and the shared touch flag, so they must be settled by now. It
    // also hides the use prompt.
    InitializeUI();
    // CameraTransferLerp adds to this timer every frame. A value left over from an earlier
    // transfer would reach the time limit too soon and make the view jump to the flyer instead of
    // gliding.
    cameraTransferTime = 0.0f;
    enabledCameraTransfer = true;
}

void Manager::SwitchBetweenMobileAndPC() {
    // The flag is flipped first, because InitializeUI and the choice of cursor state below both
    // read the new mode.
    SetMobileInputControl(!MobileInputControl());
    InitializeUI();
    if (MobileInputControl())
        UnlockMouse();
    else
        LockMouse();
    // The flyer's own flag is flipped, not copied, so the two agree only if they agreed before.
    // For a flyer the walker merely stands beside they may differ, until UseFlyer copies the
    // shared flag over.
    if (FlyerController* flyer = PossessedController()) flyer->mobileInputControl = !flyer->mobileInputControl;
}

void Manager::LockMouse() {
    SetEnabledControl(true);
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
}

void Manager::UnlockMouse() {
    // Freeing the cursor for touch mode does not take control away: this sets the flag just as
    // LockMouse does, and the two differ only in the cursor.
    SetEnabledControl(true);
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
}

// --- click handlers -----------------------------------------------------------------------

void Manager::TakeOffOrLand() {
    FlyerController* c = PossessedController();
    if (!c) return;
    // One button stands for a different action by kind of flyer. If an id is routed to an action
    // its controller does not override, the call ends in the empty method of FlyerController and
    // nothing happens.
    switch (possessedControllerId) {
        case 1:
        case 2:
        case 3: c->TakeOff(); break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8: c->TakeOffOrLand(); break;
        case 9: c->SwitchHoverModeOnOrOff(); break;
        default: break;  // the gliders are launched, never taken off by hand
    }
}

void Manager::Boost() {
    FlyerController* c = PossessedController();
    // InitializeUI hides the boost button for the gliders, but the operation can also be called by
    // name, so the id is checked here too.
    if (c && possessedControllerId < kFirstGlider) c->Boost();
}

void Manager::Drop() {
    FlyerController* c = PossessedController();
    // Matches InitializeUI, which shows the drop button for id 2 alone. Letting another flyer drop
    // means changing both places.
    if (c && possessedControllerId == 2) c->Drop();
}

// --- hold buttons -------------------------------------------------------------------------

void Manager::MobileUp() {
    FlyerController* c = PossessedController();
    if (!c) return;
    // HoldButton calls this every frame of a hold. Ids 1 to 3 fall to the default, so a held up
    // button does nothing for them.
    switch (possessedControllerId) {
        case 4:
        case 5:
        case 8: c->MobilePointUp(); break;
        case 6:
        case 7: c->Ascend(); break;
        case 9: c->VerticalBoost(); break;
        case 10:
        case 11:
        case 12:
        case 13: c->MobilePointUp(); break;
        default: break;
    }
}

void Manager::MobileDown() {
    FlyerController* c = PossessedController();
    if (!c) return;
    switch (possessedControllerId) {
        case 4:
        case 5:
        case 8: c->MobilePointDown(); break;
        case 6:
        case 7: c->Descend(); break;
        case 10:
        case 11:
        case 12:
        case 13: c->MobilePointDown(); break;
        default: break;  // the humanoid flyer has no down button
    }
}

void Manager::MobileReleaseUp() {
    FlyerController* c = PossessedController();
    if (!c) return;
    // Only ids 6 and 7 are told that the button was let go; for the other flyers the calls simply
    // stop coming.
    if (possessedControllerId == 6) {
        c->MobileStopAscendOrDescend();
    } else if (possessedControllerId == 7) {
        // The drone's stop goes straight to the helicopter model beside its controller, not
        // through the controller as for id 6. Without such a model the release is dropped.
        if (auto* model = c->FlightModel<HelicopterFlyingSystem>()) model->VerticalSlowDown();
    }
}

// The drone and the helicopter stop climbing and sinking alike on either button.
void Manager::MobileReleaseDown() { MobileReleaseUp(); }

void Manager::MobileTurnLeft() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    // These are the ids for which InitializeUI shows the turn buttons. Id 8, for example, lies
    // past the 4 to 7 range and is no glider, so its press is dropped.
    if (c && ((id >= 4 && id <= 7) || IsGlider(id))) c->MobileTurnLeft();
}

void Manager::MobileTurnRight() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    // Must list the same ids as MobileTurnLeft, or a flyer could turn to one side only.
    if (c && ((id >= 4 && id <= 7) || IsGlider(id))) c->MobileTurnRight();
}

void Manager::MobileReleaseTurnLeft() {
    FlyerController* c = PossessedController();
    // Letting go of a turn button reaches the gliders alone; ids 4 to 7 get no call here.
    if (!c || !IsGlider(possessedControllerId)) return;
    if (auto* model = c->FlightModel<GliderFlyingSystem>()) model->StopYawInput();
}

// StopYawInput takes no side, so both turn buttons can share one release. If the other button is
// still held, its next Update calls its turn again.
void Manager::MobileReleaseTurnRight() { MobileReleaseTurnLeft(); }

void Manager::MobileRollLeft() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    // Ids 6 and 7 turn but do not roll, which is why this list is shorter than the one for
    // turning. It matches the ids for which InitializeUI shows `rollButtonGroup`. The roll buttons
    // have an empty Released, so no call marks the end of a roll.
    if (c && (id == 4 || id == 5 || IsGlider(id))) c->MobileRollLeft();
}

void Manager::MobileRollRight() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    // Keep these ids in step with MobileRollLeft and with `rollButtonGroup` in InitializeUI.
    if (c && (id == 4 || id == 5 || IsGlider(id))) c->MobileRollRight();
}

}  // namespace zk
