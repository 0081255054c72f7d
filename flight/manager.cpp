#include "flight/manager.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "flight/flyer_controller.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/third_person_character.h"

namespace zk {

namespace {

// The scene object the first click or tap removes.
constexpr const char* kStartingCanvas = "StartingCanvas";

void Show(const Ref<GameObject>& node, bool on) {
    if (node) node->SetActive(on);
}

// Where the flyers that do not take off from where they are parked are put when taken into use.
bool UsePosition(int id, Vector3& at) {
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

bool Manager::EnabledControl() { return World::Current().GetSystem<FlyerManagerState>().enabledControl; }
void Manager::SetEnabledControl(bool on) { World::Current().GetSystem<FlyerManagerState>().enabledControl = on; }
bool Manager::MobileInputControl() { return World::Current().GetSystem<FlyerManagerState>().mobileInputControl; }
void Manager::SetMobileInputControl(bool on) {
    World::Current().GetSystem<FlyerManagerState>().mobileInputControl = on;
}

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
    auto wire = [this](const Ref<Button>& button, void (Manager::*op)()) {
        if (button) button->onClick.AddListener(this, [this, op] { (this->*op)(); });
    };
    wire(switchToPCOrMobileModeButton, &Manager::SwitchBetweenMobileAndPC);
    wire(takeOffOrLandButton, &Manager::TakeOffOrLand);
    wire(boostButton, &Manager::Boost);
    wire(dropButton, &Manager::Drop);
    wire(resetButton, &Manager::ResetCamera);
    Show(flyerLayer, false);
    Show(useImage, false);
    if (thirdPersonCharacterController) thirdPersonCharacterController->activated = true;
}

void Manager::Update() {
    if (!EnabledControl() && Input::GetMouseButtonUp(0)) {
        LockMouse();
        if (GameObject* startScreen = GameObject::Find(kStartingCanvas)) Destroy(startScreen);
    }
    CameraTransferLogic();
    if (Input::GetKeyUp(KeyCode::R)) ResetCamera();
    ResetCameraLogic();
    if (Input::GetKeyUp(KeyCode::M))
        SwitchBetweenMobileAndPC();
    else if (Input::GetKeyUp(KeyCode::H))
        HideOrUnhideUI();
    RefreshUI();
}

void Manager::UseFlyer() {
    ThirdPersonCharacter* walker = thirdPersonCharacterController;
    if (!walker || !walker->activated || possessedControllerId == 0) return;
    // The walker is back in control as soon as the view starts its return, still standing by
    // the flyer it left: a second transfer then would race the return, and the return's end
    // would clear the id under it and leave nobody in control. F waits until the view is back.
    if (resetCameraLogic || enabledCameraTransfer) return;
    FlyerController* flyer = PossessedController();
    // A volume whose id names no wired flyer would leave the walker switched off with nothing
    // to glide to: the walker stays in control instead.
    if (!flyer || !flyer->characterCamera) {
        Debug::LogWarning("Manager: flyer " + std::to_string(possessedControllerId) +
                          (flyer ? " has no camera to take the view" : " has no controller") + ", it cannot be used");
        return;
    }
    walker->Deactivate();
    if (Vector3 at; UsePosition(possessedControllerId, at)) flyer->transform()->SetPosition(at);
    // The flyer starts in the HUD's mode: the shared flag went back to PC mode on the last
    // reset, while the flyer's own flag may still be in the mode it was left in.
    flyer->mobileInputControl = MobileInputControl();
    InitializeUI();
    cameraTransferTime = 0.0f;
    enabledCameraTransfer = true;
}

void Manager::SwitchBetweenMobileAndPC() {
    SetMobileInputControl(!MobileInputControl());
    InitializeUI();
    if (MobileInputControl())
        UnlockMouse();
    else
        LockMouse();
    if (FlyerController* flyer = PossessedController()) flyer->mobileInputControl = !flyer->mobileInputControl;
}

void Manager::LockMouse() {
    SetEnabledControl(true);
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
}

void Manager::UnlockMouse() {
    SetEnabledControl(true);
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
}

// --- click handlers -----------------------------------------------------------------------

void Manager::TakeOffOrLand() {
    FlyerController* c = PossessedController();
    if (!c) return;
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
    if (c && possessedControllerId < kFirstGlider) c->Boost();
}

void Manager::Drop() {
    FlyerController* c = PossessedController();
    if (c && possessedControllerId == 2) c->Drop();
}

// --- hold buttons -------------------------------------------------------------------------

void Manager::MobileUp() {
    FlyerController* c = PossessedController();
    if (!c) return;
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
    if (possessedControllerId == 6) {
        c->MobileStopAscendOrDescend();
    } else if (possessedControllerId == 7) {
        if (auto* model = c->FlightModel<HelicopterFlyingSystem>()) model->VerticalSlowDown();
    }
}

// The drone and the helicopter stop climbing and sinking alike on either button.
void Manager::MobileReleaseDown() { MobileReleaseUp(); }

void Manager::MobileTurnLeft() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    if (c && ((id >= 4 && id <= 7) || IsGlider(id))) c->MobileTurnLeft();
}

void Manager::MobileTurnRight() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    if (c && ((id >= 4 && id <= 7) || IsGlider(id))) c->MobileTurnRight();
}

void Manager::MobileReleaseTurnLeft() {
    FlyerController* c = PossessedController();
    if (!c || !IsGlider(possessedControllerId)) return;
    if (auto* model = c->FlightModel<GliderFlyingSystem>()) model->StopYawInput();
}

void Manager::MobileReleaseTurnRight() { MobileReleaseTurnLeft(); }

void Manager::MobileRollLeft() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    if (c && (id == 4 || id == 5 || IsGlider(id))) c->MobileRollLeft();
}

void Manager::MobileRollRight() {
    FlyerController* c = PossessedController();
    int id = possessedControllerId;
    if (c && (id == 4 || id == 5 || IsGlider(id))) c->MobileRollRight();
}

}  // namespace zk
