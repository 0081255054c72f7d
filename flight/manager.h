// The flyer manager: knows which parked flyer the walker stands next to, hands control from
// the walker to that flyer on F and glides the view over to the flyer's camera, hands it back
// on a reset, routes the on-screen buttons to the possessed flyer, switches between touch
// (mobile) and keyboard-and-mouse (PC) control and keeps the flight HUD up to date. It sits on
// the scene object "Scripts".
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;
class Button;
class Slider;
class Text;
class FlyerController;
class ThirdPersonCharacter;

class Manager final : public Component {
public:
    static void Describe(Schema<Manager>& s);

    // Flyer ids: 0 none, 1-3 the creatures, 4-9 the powered flyers, 10-13 the gliders.
    static constexpr int kFlyerCount = 13;
    static constexpr int kFirstGlider = 10;
    // The glide of the view between the walker's camera and a flyer's, per second; it has
    // arrived within kArrivalDistance of its target.
    static constexpr float kCameraLerpRate = 4.0f;
    static constexpr float kArrivalDistance = 0.01f;
    // Where the walker's camera rests on its spring arm.
    static constexpr Vector3 kWalkerCameraRest{0.0f, 3.0f, -10.0f};
    // The speed the gliders are launched at as control passes to them.
    static constexpr float kGliderLaunchSpeed = 10.0f;

    // Shared by every manager of the world: control is enabled by the first click or tap and
    // never disabled again; touch mode of the HUD (false: PC mode).
    static bool EnabledControl();
    static void SetEnabledControl(bool on);
    static bool MobileInputControl();
    static void SetMobileInputControl(bool on);

    int possessedControllerId = 0;
    Ref<FlyerController> duckBirdController;
    Ref<FlyerController> eagleController;
    Ref<FlyerController> dragonBirdController;
    Ref<ThirdPersonCharacter> thirdPersonCharacterController;
    Ref<FlyerController> airlinerAircraftController;
    Ref<FlyerController> jetAircraftController;
    Ref<FlyerController> helicopterController;
    Ref<FlyerController> droneController;
    Ref<FlyerController> flyingCarController;
    Ref<FlyerController> humanoidAircraftController;
    Ref<FlyerController> parachuteGliderController;
    Ref<FlyerController> gliderController;
    Ref<FlyerController> viteAereaController;
    Ref<FlyerController> paperAirPlaneGliderController;
    bool enabledCameraTransfer = false;
    bool resetCameraLogic = false;
    Ref<GameObject> flyerLayer;
    Ref<GameObject> useImage;
    Ref<GameObject> pcImage;
    Ref<GameObject> mobileImage;
    Ref<GameObject> joystick;
    Ref<GameObject> directionButtonGroup;
    Ref<GameObject> rollButtonGroup;
    Ref<GameObject> downButton;
    Ref<GameObject> turnLeftButton;
    Ref<GameObject> turnRightButton;
    Ref<Button> switchToPCOrMobileModeButton;
    Ref<Text> upButtonText;
    Ref<Text> downButtonText;
    Ref<Text> takeOffOrLandText;
    Ref<Text> speedText;
    Ref<Slider> powerProgressBar;
    // The power bar's caption: it reads the creatures' stamina and the others' power.
    Ref<Text> powerProgressBarText;
    Ref<Slider> weightProgressBar;
    Ref<Button> takeOffOrLandButton;
    Ref<GameObject> takeOffImage;
    Ref<GameObject> landImage;
    Ref<Button> boostButton;
    Ref<GameObject> boostImage;
    Ref<GameObject> normalSpeedImage;
    Ref<Button> dropButton;
    Ref<Button> resetButton;
    Ref<GameObject> controlText1, controlText2, controlText3, controlText4, controlText5, controlText6, controlText7,
        controlText8, controlText9, controlText10, controlText11, controlText12, controlText13;

    // A view transfer gives up easing after this many game seconds and lands on the flyer's
    // camera: a flyer still moving (a creature or glider whose model runs on) keeps the eased
    // view a steady distance behind, which would otherwise leave nobody in control for ever.
    float cameraTransferTimeout = 2.0f;
    float cameraTransferTime = 0.0f;  // game seconds the running transfer has taken

    // The controller of flyer `id` (1 to 13), or null.
    FlyerController* ControllerOf(int id) const;
    FlyerController* PossessedController() const { return ControllerOf(possessedControllerId); }

    // The walker is in control: walking, or walking while the view glides back to it. Only
    // then do the volumes it walks into and out of change the id.
    bool WalkerInControl() const;
    // F would take the flyer of the current id into use now; the use prompt shows exactly then.
    bool CanUseFlyer() const;
    // The flyer id of the volume the walker stands in (the last one entered that it has not
    // left), whether or not the id follows it; 0 when it stands in none.
    int StandingFlyerId() const { return walkerVolumes_.empty() ? 0 : walkerVolumes_.back(); }
    // The walker stepped into or out of the volume of flyer `flyerId`.
    void WalkerEnteredVolume(int flyerId);
    void WalkerLeftVolume(int flyerId);
    // What the screen tells the walker: the use prompt while F would take a flyer, and one
    // key-help panel: the flyer's in use (or on its way to), else the pad the walker stands
    // on, else none.
    void RefreshWalkerPrompts();

    void UseFlyer();
    void SwitchBetweenMobileAndPC();
    void LockMouse();
    void UnlockMouse();

    // Click handlers.
    void TakeOffOrLand();
    void Boost();
    void Drop();
    // Hold buttons: every frame while held, and once on release.
    void MobileUp();
    void MobileDown();
    void MobileTurnLeft();
    void MobileTurnRight();
    void MobileRollLeft();
    void MobileRollRight();
    void MobileReleaseUp();
    void MobileReleaseDown();
    void MobileReleaseTurnLeft();
    void MobileReleaseTurnRight();

    // The view transfer to the possessed flyer and the return to the walker.
    void CameraTransferLogic();
    bool CameraTransferLerp(Vector3 targetPosition, Quaternion targetRotation);
    void ResetCamera();
    void ResetCameraLogic();
    bool ResetCameraLerp();

    // The flight HUD.
    void InitializeUI();
    void HideOrUnhideUI();
    void SetUseImageVisibility(bool enabled);
    void SetControlTextVisibility(bool enabled);
    // The per-frame read-outs: take-off and boost faces, speed, power and weight.
    void RefreshUI();

    void Start() override;
    void Update() override;

private:
    Ref<GameObject>* ControlText(int id);
    // The walker is free to take a flyer, whatever the id names.
    bool WalkerMayTakeAFlyer() const;

    std::vector<int> walkerVolumes_;  // flyer ids, in the order the walker entered them
};

// The shared flags of the flyer managers, one set per world.
struct FlyerManagerState final : EngineSystem {
    bool enabledControl = false;
    bool mobileInputControl = false;
};

}  // namespace zk
