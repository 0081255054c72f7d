// What scene files and scripts may set and call on the flyer controllers, each field in the
// order the flyer's scene lists it. The fields every controller shares with the flyer manager's
// contract (`activated`, `characterCamera`, `mobileInputControl`) are listed in their places.
#include "engine/scene/describe.h"
#include "flight/controllers/aircraft_controller.h"
#include "flight/controllers/bird_controller.h"
#include "flight/controllers/describe_controllers.h"
#include "flight/controllers/drone_controller.h"
#include "flight/controllers/eagle_controller.h"
#include "flight/controllers/flying_car_controller.h"
#include "flight/controllers/glider_controller.h"
#include "flight/controllers/helicopter_controller.h"
#include "flight/controllers/humanoid_aircraft_controller.h"
#include "flight/joystick.h"
#include "flight/controllers/vite_aerea_controller.h"

namespace zk {

namespace {

// A field declared on a base class, listed on the described class under its own name.
template <class C, class B, class F>
F C::*Own(F B::*member) {
    // The type of a member pointer names the class that declares the member, so even `&C::takeOff`
    // is a `bool CreatureController::*` when C is BirdController. The cast turns it into a `bool
    // BirdController::*`. F can also be a function type, which is why the same helper serves
    // methods, and for a member declared in C itself the cast changes nothing. The conversion
    // needs an unambiguous, non-virtual base, so a change to the inheritance can stop these lists
    // from compiling.
    return static_cast<F C::*>(member);
}

// The steps a frame runs, offered to scripts: each reads this frame's input.
template <class C>
void StepOp(Schema<C>& s, const char* name, void (C::*step)(const FlyerInput&)) {
    // The operation takes no argument and ignores the Json it is handed. The wrapped step needs a
    // FlyerInput, which is sampled inside the lambda, so each call sees the input of its own
    // moment and not that of the registration.
    s.Op(name, ArgKind::None, [step](C& c, const Json&) {
        (c.*step)(SampleFlyerInput());
        // The steps return nothing, so the script receives a default Json.
        return Json();
    });
}

// The first of two shared runs for the winged creatures. They are separate functions because each
// creature puts fields of its own between them: the bird its arm targets and ground speed, the
// eagle its camera, trail and grab fields. Merging the two would move those fields in the list.
template <class C>
void CreatureFields(Schema<C>& s) {
    s.Field("activated", Own<C>(&FlyerController::activated))
        .Field("takeOff", Own<C>(&CreatureController::takeOff))
        .Field("boosting", Own<C>(&CreatureController::boosting))
        .Field("cameraSpeed", Own<C>(&CreatureController::cameraSpeed))
        .Field("springArmSmoothingFactor", Own<C>(&CreatureController::springArmSmoothingFactor));
}

template <class C>
void CreatureTail(Schema<C>& s) {
    // A screenCenterX set by a scene does not last, since CreatureController::Start overwrites it
    // with half the screen width, for example 960 on a screen 1920 pixels wide. The joystick is
    // not fetched there, and without one the touch controls do nothing.
    s.Field("joystick", Own<C>(&CreatureController::joystick))
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", Own<C>(&CreatureController::mobileCameraSpeed))
        .Field("screenCenterX", Own<C>(&CreatureController::screenCenterX));
    // `&C::` lets a creature's own version of a method be listed if it declares one, and otherwise
    // finds the inherited one. Each name must stand for a single function, because Own works out
    // its types from the argument and cannot choose between overloads.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("TakeOff", Own<C>(&C::TakeOff))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetStaminaPercentage", Own<C>(&C::GetStaminaPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage));
    // The choice between touch and mouse is made in CreatureController::Step, not in these steps.
    // A script that calls them directly picks the mode itself, and should keep the order of
    // controls before camera to match a normal frame.
    StepOp<C>(s, "PCInputControlLogic", &C::PCInputControlLogic);
    StepOp<C>(s, "CameraControlLogic", &C::CameraControlLogic);
    StepOp<C>(s, "MobileInputControlLogic", &C::MobileInputControlLogic);
    StepOp<C>(s, "MobileCameraControlLogic", &C::MobileCameraControlLogic);
}

// Only the two leading fields are shared, because the gliders part ways right after them: one goes
// on with its rigid body, the other with its roll root.
template <class C>
void GliderHead(Schema<C>& s) {
    s.Field("springArmTransform", Own<C>(&GliderControls::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera));
}

template <class C>
void GliderTail(Schema<C>& s) {
    // This run closes the list for both gliders, so a field added here appears in both, after
    // everything they list themselves.
    s.Field("targetSpringArmRotationX", Own<C>(&GliderControls::targetSpringArmRotationX))
        .Field("targetSpringArmRotationY", Own<C>(&GliderControls::targetSpringArmRotationY))
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", Own<C>(&GliderControls::mobileCameraSpeed))
        .Field("screenCenterX", Own<C>(&GliderControls::screenCenterX));
    // The cast names the TakeOff that takes a float, as Own could not pick it out of an overload
    // set. The operation therefore expects a number, unlike the TakeOff of the creatures and
    // rotorcraft. Turning has separate press and release operations, so a button bound to a turn
    // needs both, while pointing and rolling have one operation each.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("TakeOff", Own<C>(static_cast<void (GliderControls::*)(float)>(&C::TakeOff)))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight))
        .Op("MobileReleaseTurnLeft", Own<C>(&C::MobileReleaseTurnLeft))
        .Op("MobileReleaseTurnRight", Own<C>(&C::MobileReleaseTurnRight))
        .Op("MobilePointUp", Own<C>(&C::MobilePointUp))
        .Op("MobilePointDown", Own<C>(&C::MobilePointDown))
        .Op("MobileRollLeft", Own<C>(&C::MobileRollLeft))
        .Op("MobileRollRight", Own<C>(&C::MobileRollRight))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage));
}

// Everything the helicopter and the drone list after their own nodes. It adds the operations as
// well as the fields, so each class calls it last, and a node listed after the call would land
// behind screenCenterX.
template <class C>
void RotorcraftMiddle(Schema<C>& s) {
    s.Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", Own<C>(&RotorcraftControls::cameraSpeed))
        .Field("takeOff", Own<C>(&RotorcraftControls::takeOff))
        .Field("boosting", Own<C>(&RotorcraftControls::boosting))
        .Field("draggingMouse", Own<C>(&RotorcraftControls::draggingMouse))
        .Field("accumulatedDeltaMousePositionX", Own<C>(&RotorcraftControls::accumulatedDeltaMousePositionX))
        .Field("accumulatedDeltaMousePositionY", Own<C>(&RotorcraftControls::accumulatedDeltaMousePositionY))
        .Field("joystick", Own<C>(&RotorcraftControls::joystick))
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", Own<C>(&RotorcraftControls::mobileCameraSpeed))
        .Field("screenCenterX", Own<C>(&RotorcraftControls::screenCenterX));
    // TakeOffOrLand and TakeOff are separate entries, so a caller can choose between the switch
    // and a plain take-off. Ascend and Descend share one stop operation, where the gliders' turns
    // have a release for each side.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("TakeOffOrLand", Own<C>(&C::TakeOffOrLand))
        .Op("TakeOff", Own<C>(&C::TakeOff))
        .Op("Ascend", Own<C>(&C::Ascend))
        .Op("Descend", Own<C>(&C::Descend))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight))
        .Op("MobileStopAscendOrDescend", Own<C>(&C::MobileStopAscendOrDescend));
}

}  // namespace

void BirdController::Describe(Schema<BirdController>& s) {
    using C = BirdController;
    // Start replaces characterTransform, creatureFlyingSystem and audioSource with the object's
    // own parts, so scene values for these three do not survive it. The bird adds no start step of
    // its own, which leaves springArmTransform and animator as the scene set them. The airflow
    // field is rewritten whenever the bird enters a rising-air volume.
    s.Field("characterTransform", Own<C>(&CreatureController::characterTransform))
        .Field("springArmTransform", Own<C>(&CreatureController::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("animator", Own<C>(&CreatureController::animator))
        .Field("creatureFlyingSystem", Own<C>(&CreatureController::creatureFlyingSystem))
        .Field("audioSource", Own<C>(&CreatureController::audioSource))
        .Field("airflow", Own<C>(&CreatureController::airflow));
    CreatureFields(s);
    // The touch camera step recomputes both targets from the arm on each run, so values set here
    // last only until the first one. The mouse step turns the arm without touching them.
    // groundMovementSpeed needs no Own because the bird declares it itself.
    s.Field("targetSpringArmRotationX", Own<C>(&CreatureController::targetSpringArmRotationX))
        .Field("targetSpringArmRotationY", Own<C>(&CreatureController::targetSpringArmRotationY))
        .Field("groundMovementSpeed", &C::groundMovementSpeed);
    CreatureTail(s);
    // AnimationLogic takes no input, so it is listed as a plain operation and does not go through
    // StepOp.
    s.Op("AnimationLogic", Own<C>(&C::AnimationLogic));
}

void EagleController::Describe(Schema<EagleController>& s) {
    using C = EagleController;
    // Own marks the fields that come from a base class, and a bare `&C::` the ones the eagle
    // declares. The two kinds alternate because the list follows the scene's order and not the
    // class layout, so grouping them by class would change that order.
    s.Field("characterTransform", Own<C>(&CreatureController::characterTransform))
        .Field("meshRootTransform", &C::meshRootTransform)
        .Field("springArmTransform", Own<C>(&CreatureController::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("characterCameraTransform", &C::characterCameraTransform)
        .Field("animator", Own<C>(&CreatureController::animator))
        .Field("leftWingTrailRenderer", &C::leftWingTrailRenderer)
        .Field("rightWingTrailRenderer", &C::rightWingTrailRenderer)
        .Field("creatureFlyingSystem", Own<C>(&CreatureController::creatureFlyingSystem))
        .Field("audioSource", Own<C>(&CreatureController::audioSource))
        .Field("airflow", Own<C>(&CreatureController::airflow));
    CreatureFields(s);
    // These fields must stay between the two shared calls, which is the reason the creature list
    // is split. The arm targets sit in the middle of the eagle's own fields, so they cannot move
    // into either shared run.
    s.Field("normalCameraY", &C::normalCameraY)
        .Field("normalCameraZ", &C::normalCameraZ)
        .Field("divingZoomOutY", &C::divingZoomOutY)
        .Field("divingZoomOutZ", &C::divingZoomOutZ)
        .Field("hideWingTrails", &C::hideWingTrails)
        .Field("targetSpringArmRotationX", Own<C>(&CreatureController::targetSpringArmRotationX))
        .Field("targetSpringArmRotationY", Own<C>(&CreatureController::targetSpringArmRotationY))
        .Field("isGrabbing", &C::isGrabbing)
        .Field("targetGrabObjectTransform", &C::targetGrabObjectTransform)
        .Field("targetGrabObjectRigidbody", &C::targetGrabObjectRigidbody);
    CreatureTail(s);
    s.Op("Drop", Own<C>(&C::Drop)).Op("LateHideWingTrails", Own<C>(&C::LateHideWingTrails));
    // DivingLogic needs this frame's input, hence StepOp, while Drop and LateHideWingTrails above
    // take none and are listed directly.
    StepOp<C>(s, "DivingLogic", &C::DivingLogic);
}

void AircraftController::Describe(Schema<AircraftController>& s) {
    using C = AircraftController;
    // The aircraft declares its nodes, tuning and state itself, so only characterCamera, activated
    // and mobileInputControl need Own. Running state such as landed, movingForward and
    // currentGroundMovementSpeed is listed beside the tuning values, which lets a script read or
    // set it by name.
    s.Field("rootTransform", &C::rootTransform)
        .Field("springArmTransform", &C::springArmTransform)
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rollRootTransform", &C::rollRootTransform)
        .Field("rootRigidbody", &C::rootRigidbody)
        .Field("aircraftFlyingSystem", &C::aircraftFlyingSystem)
        .Field("audioSource", &C::audioSource)
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", &C::cameraSpeed)
        .Field("takeOff", &C::takeOff)
        .Field("boosting", &C::boosting)
        .Field("maximumGroundMovementSpeed", &C::maximumGroundMovementSpeed)
        .Field("groundAcceleration", &C::groundAcceleration)
        .Field("groundTurningSpeed", &C::groundTurningSpeed)
        .Field("slowDownAccelerationAfterLanding", &C::slowDownAccelerationAfterLanding)
        .Field("landed", &C::landed)
        .Field("currentGroundMovementSpeed", &C::currentGroundMovementSpeed)
        .Field("targetSpringArmRotationX", &C::targetSpringArmRotationX)
        .Field("targetSpringArmRotationY", &C::targetSpringArmRotationY)
        .Field("movingForward", &C::movingForward)
        .Field("joystick", &C::joystick)
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", &C::mobileCameraSpeed)
        .Field("screenCenterX", &C::screenCenterX);
    // The strings are the names scripts call, and GoundMoveForward and GoundTurnRight are spelled
    // this way both here and in the class. Changing a string breaks its callers even if the method
    // keeps its name. Those two take a float, while StopMovingForward takes nothing and just
    // clears movingForward.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("TakeOffOrLand", Own<C>(&C::TakeOffOrLand))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight))
        .Op("MobilePointUp", Own<C>(&C::MobilePointUp))
        .Op("MobilePointDown", Own<C>(&C::MobilePointDown))
        .Op("MobileRollLeft", Own<C>(&C::MobileRollLeft))
        .Op("MobileRollRight", Own<C>(&C::MobileRollRight))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("GoundMoveForward", Own<C>(&C::GoundMoveForward))
        .Op("GoundTurnRight", Own<C>(&C::GoundTurnRight))
        .Op("StopMovingForward", Own<C>(&C::StopMovingForward));
}

void GliderController::Describe(Schema<GliderController>& s) {
    using C = GliderController;
    GliderHead(s);
    // The two autoTakeOff fields sit between activated and cameraSpeed. That keeps these inherited
    // fields out of the shared glider helpers, although both gliders list them.
    s.Field("rootRigidbody", Own<C>(&GliderControls::rootRigidbody))
        .Field("gliderFlyingSystem", Own<C>(&GliderControls::gliderFlyingSystem))
        .Field("airflow", Own<C>(&GliderControls::airflow))
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("autoTakeOff", &C::autoTakeOff)
        .Field("autoTakeOffSpeed", &C::autoTakeOffSpeed)
        .Field("cameraSpeed", Own<C>(&GliderControls::cameraSpeed));
    GliderTail(s);
}

void ViteAereaController::Describe(Schema<ViteAereaController>& s) {
    using C = ViteAereaController;
    GliderHead(s);
    // Nodes of this class alternate with inherited ones up to airflow. With no automatic take-off
    // here, cameraSpeed follows activated directly, and the shared tail takes over from there.
    s.Field("rollRootTransform", &C::rollRootTransform)
        .Field("rootRigidbody", Own<C>(&GliderControls::rootRigidbody))
        .Field("wingTransform", &C::wingTransform)
        .Field("gliderFlyingSystem", Own<C>(&GliderControls::gliderFlyingSystem))
        .Field("audioSource", &C::audioSource)
        .Field("airflow", Own<C>(&GliderControls::airflow))
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", Own<C>(&GliderControls::cameraSpeed));
    GliderTail(s);
}

void HelicopterController::Describe(Schema<HelicopterController>& s) {
    using C = HelicopterController;
    // The two rotors and the sound belong to this class, while the flight model field comes from
    // the rotorcraft base. The rotors sit between the inherited rigid body and model, so the nodes
    // cannot be shared with the drone's list.
    s.Field("springArmTransform", Own<C>(&RotorcraftControls::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", Own<C>(&RotorcraftControls::rootRigidbody))
        .Field("topRotorTransform", &C::topRotorTransform)
        .Field("tailRotorTransform", &C::tailRotorTransform)
        .Field("helicopterFlyingSystem", Own<C>(&RotorcraftControls::helicopterFlyingSystem))
        .Field("audioSource", &C::audioSource);
    RotorcraftMiddle(s);
}

void DroneController::Describe(Schema<DroneController>& s) {
    using C = DroneController;
    // The drone uses the same inherited helicopterFlyingSystem field as the helicopter, so a
    // change to that field's name or type reaches both. Its four rotors are separate fields, each
    // bound by its own name, and it lists no sound.
    s.Field("springArmTransform", Own<C>(&RotorcraftControls::springArmTransform))
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", Own<C>(&RotorcraftControls::rootRigidbody))
        .Field("rotorTransform1", &C::rotorTransform1)
        .Field("rotorTransform2", &C::rotorTransform2)
        .Field("rotorTransform3", &C::rotorTransform3)
        .Field("rotorTransform4", &C::rotorTransform4)
        .Field("helicopterFlyingSystem", Own<C>(&RotorcraftControls::helicopterFlyingSystem));
    RotorcraftMiddle(s);
}

void FlyingCarController::Describe(Schema<FlyingCarController>& s) {
    using C = FlyingCarController;
    // Here the arm targets close the list, after screenCenterX, whereas the aircraft has them
    // before its joystick. The car shares no helper with the other flyers, so a field added to
    // those has to be added here by hand.
    s.Field("springArmTransform", &C::springArmTransform)
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", &C::rootRigidbody)
        .Field("flyingVehicleFlyingSystem", &C::flyingVehicleFlyingSystem)
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", &C::cameraSpeed)
        .Field("takeOff", &C::takeOff)
        .Field("boosting", &C::boosting)
        .Field("joystick", &C::joystick)
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", &C::mobileCameraSpeed)
        .Field("screenCenterX", &C::screenCenterX)
        .Field("targetSpringArmRotationX", &C::targetSpringArmRotationX)
        .Field("targetSpringArmRotationY", &C::targetSpringArmRotationY);
    // Own is applied to each method whether the car declares it or inherits it, so moving one into
    // a base class later needs no change here. Pointing up and down are the only steering
    // operations listed.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("TakeOffOrLand", Own<C>(&C::TakeOffOrLand))
        .Op("MobilePointUp", Own<C>(&C::MobilePointUp))
        .Op("MobilePointDown", Own<C>(&C::MobilePointDown));
}

void HumanoidAircraftController::Describe(Schema<HumanoidAircraftController>& s) {
    using C = HumanoidAircraftController;
    // hoverMode and verticalBoostThrust are this flyer's own additions, placed between the boost
    // flag and the touch fields.
    s.Field("springArmTransform", &C::springArmTransform)
        .Field("characterCamera", Own<C>(&FlyerController::characterCamera))
        .Field("rootRigidbody", &C::rootRigidbody)
        .Field("humanoidAircraftFlyingSystem", &C::humanoidAircraftFlyingSystem)
        .Field("jetPackParticleSystem", &C::jetPackParticleSystem)
        .Field("activated", Own<C>(&FlyerController::activated))
        .Field("cameraSpeed", &C::cameraSpeed)
        .Field("takeOff", &C::takeOff)
        .Field("boosting", &C::boosting)
        .Field("hoverMode", &C::hoverMode)
        .Field("verticalBoostThrust", &C::verticalBoostThrust)
        .Field("joystick", &C::joystick)
        .Field("mobileInputControl", Own<C>(&FlyerController::mobileInputControl))
        .Field("mobileCameraSpeed", &C::mobileCameraSpeed)
        .Field("screenCenterX", &C::screenCenterX);
    // No take-off operation is listed: scripts reach this flyer's vertical movement through the
    // hover switch, VerticalBoost, Ascend and Descend. There is no stop operation to pair with the
    // last two, unlike the rotorcraft list.
    s.Op("Activate", Own<C>(&C::Activate))
        .Op("Deactivate", Own<C>(&C::Deactivate))
        .Op("Boost", Own<C>(&C::Boost))
        .Op("GetFlyingSpeed", Own<C>(&C::GetFlyingSpeed))
        .Op("GetPowerPercentage", Own<C>(&C::GetPowerPercentage))
        .Op("GetWeightPercentage", Own<C>(&C::GetWeightPercentage))
        .Op("SwitchHoverModeOnOrOff", Own<C>(&C::SwitchHoverModeOnOrOff))
        .Op("VerticalBoost", Own<C>(&C::VerticalBoost))
        .Op("Ascend", Own<C>(&C::Ascend))
        .Op("Descend", Own<C>(&C::Descend))
        .Op("MobileTurnLeft", Own<C>(&C::MobileTurnLeft))
        .Op("MobileTurnRight", Own<C>(&C::MobileTurnRight));
}

// Each class registered here has its Describe above, and a new controller needs both. The names
// are written out and not derived from the types, so renaming a class leaves its registered name
// as it was. Shared bases are left out; CreatureController, for one, has pure virtual methods and
// cannot be created on its own.
void RegisterFlyerControllerTypes(TypeRegistry& r) {
    r.Register<BirdController>("BirdController");
    r.Register<EagleController>("EagleController");
    r.Register<AircraftController>("AircraftController");
    r.Register<GliderController>("GliderController");
    r.Register<ViteAereaController>("ViteAereaController");
    r.Register<HelicopterController>("HelicopterController");
    r.Register<DroneController>("DroneController");
    r.Register<FlyingCarController>("FlyingCarController");
    r.Register<HumanoidAircraftController>("HumanoidAircraftController");
}

}  // namespace zk
