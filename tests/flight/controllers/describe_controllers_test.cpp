// The flyer controllers as scene files and scripts reach them: every controller is registered
// under its own name with its fields in the order the flyer's scene lists them, and the
// operations the manager, the HUD and scene wiring call.
#include <string>
#include <vector>

#include "engine/scene/describe.h"
#include "flight/flight.h"
#include "tests/flight/controllers/controller_test_util.h"

namespace zk::flighttest {
namespace {

// Compares the registered description of each flyer controller with a table written out by hand.
// An entry of the table pairs a registered type name with its field names and some operation
// names; the single test registers the flight types, looks each type up by name and walks its
// schema. Fields are held to an exact list, so a missing, extra or moved field fails. Operations
// are only looked up one by one, so their order does not matter and the table need not list all of
// them. No controller object is created; only the schema is read.
struct Described {
    const char* type;
    // The complete list in schema order, without "enabled", which the test filters out before
    // comparing.
    std::vector<std::string> fields;
    // Names that must be found in the schema. An operation that is registered but not listed here
    // goes unnoticed, so this list can be a selection.
    std::vector<std::string> ops;
};

// A field added to, removed from or moved within a controller's registration needs the same edit
// here. For example, "boosting" registered before "takeOff" in BirdController would fail, though
// both names are still there. The operation lists carry no such order: DroneController names just
// two, and swapping them changes nothing.
const Described kControllers[] = {
    {"BirdController",
     {"characterTransform", "springArmTransform", "characterCamera", "animator", "creatureFlyingSystem", "audioSource",
      "airflow", "activated", "takeOff", "boosting", "cameraSpeed", "springArmSmoothingFactor",
      "targetSpringArmRotationX", "targetSpringArmRotationY", "groundMovementSpeed", "joystick", "mobileInputControl",
      "mobileCameraSpeed", "screenCenterX"},
     {"Activate", "Deactivate", "TakeOff", "Boost", "GetFlyingSpeed", "GetStaminaPercentage", "GetWeightPercentage",
      "AnimationLogic", "PCInputControlLogic", "CameraControlLogic", "MobileInputControlLogic",
      "MobileCameraControlLogic"}},
    {"EagleController",
     {"characterTransform", "meshRootTransform", "springArmTransform", "characterCamera", "characterCameraTransform",
      "animator", "leftWingTrailRenderer", "rightWingTrailRenderer", "creatureFlyingSystem", "audioSource", "airflow",
      "activated", "takeOff", "boosting", "cameraSpeed", "springArmSmoothingFactor", "normalCameraY", "normalCameraZ",
      "divingZoomOutY", "divingZoomOutZ", "hideWingTrails", "targetSpringArmRotationX", "targetSpringArmRotationY",
      "isGrabbing", "targetGrabObjectTransform", "targetGrabObjectRigidbody", "joystick", "mobileInputControl",
      "mobileCameraSpeed", "screenCenterX"},
     {"Activate", "Deactivate", "TakeOff", "Boost", "Drop", "GetFlyingSpeed", "GetStaminaPercentage",
      "GetWeightPercentage", "DivingLogic", "LateHideWingTrails"}},
    {"AircraftController",
     {"rootTransform", "springArmTransform", "characterCamera", "rollRootTransform", "rootRigidbody",
      "aircraftFlyingSystem", "audioSource", "exhaustFlame", "activated", "cameraSpeed", "takeOff", "boosting",
      "maximumGroundMovementSpeed", "groundAcceleration", "groundTurningSpeed", "slowDownAccelerationAfterLanding",
      "landed", "currentGroundMovementSpeed", "targetSpringArmRotationX", "targetSpringArmRotationY", "movingForward",
      "joystick", "mobileInputControl", "mobileCameraSpeed", "screenCenterX"},
     {"Activate", "Deactivate", "TakeOffOrLand", "Boost", "MobileTurnLeft", "MobileTurnRight", "MobilePointUp",
      "MobilePointDown", "MobileRollLeft", "MobileRollRight", "GetFlyingSpeed", "GetPowerPercentage",
      "GetWeightPercentage", "GoundMoveForward", "GoundTurnRight", "StopMovingForward"}},
    {"GliderController",
     {"springArmTransform", "characterCamera", "rootRigidbody", "gliderFlyingSystem", "airflow", "activated",
      "autoTakeOff", "autoTakeOffSpeed", "cameraSpeed", "targetSpringArmRotationX", "targetSpringArmRotationY",
      "mobileInputControl", "mobileCameraSpeed", "screenCenterX"},
     {"TakeOff", "MobileTurnLeft", "MobileTurnRight", "MobileReleaseTurnLeft", "MobileReleaseTurnRight",
      "MobilePointUp", "MobilePointDown", "MobileRollLeft", "MobileRollRight", "GetFlyingSpeed",
      "GetWeightPercentage"}},
    {"ViteAereaController",
     {"springArmTransform", "characterCamera", "rollRootTransform", "rootRigidbody", "wingTransform",
      "gliderFlyingSystem", "audioSource", "airflow", "activated", "cameraSpeed", "targetSpringArmRotationX",
      "targetSpringArmRotationY", "mobileInputControl", "mobileCameraSpeed", "screenCenterX"},
     {"TakeOff", "MobileReleaseTurnLeft", "MobileRollRight", "GetFlyingSpeed", "GetWeightPercentage"}},
    {"HelicopterController",
     {"springArmTransform", "characterCamera", "rootRigidbody", "topRotorTransform", "tailRotorTransform",
      "helicopterFlyingSystem", "audioSource", "activated", "cameraSpeed", "takeOff", "boosting", "draggingMouse",
      "accumulatedDeltaMousePositionX", "accumulatedDeltaMousePositionY", "joystick", "mobileInputControl",
      "mobileCameraSpeed", "screenCenterX", "rotorPower"},
     {"TakeOffOrLand", "TakeOff", "Ascend", "Descend", "MobileTurnLeft", "MobileTurnRight",
      "MobileStopAscendOrDescend", "Boost", "GetFlyingSpeed", "GetPowerPercentage", "GetWeightPercentage"}},
    {"DroneController",
     {"springArmTransform", "characterCamera", "rootRigidbody", "rotorTransform1", "rotorTransform2",
      "rotorTransform3", "rotorTransform4", "helicopterFlyingSystem", "activated", "cameraSpeed", "takeOff",
      "boosting", "draggingMouse", "accumulatedDeltaMousePositionX", "accumulatedDeltaMousePositionY", "joystick",
      "mobileInputControl", "mobileCameraSpeed", "screenCenterX", "rotorPower"},
     {"TakeOffOrLand", "MobileStopAscendOrDescend"}},
    {"FlyingCarController",
     {"springArmTransform", "characterCamera", "rootRigidbody", "flyingVehicleFlyingSystem", "activated",
      "cameraSpeed", "takeOff", "boosting", "joystick", "mobileInputControl", "mobileCameraSpeed", "screenCenterX",
      "targetSpringArmRotationX", "targetSpringArmRotationY"},
     {"TakeOffOrLand", "MobilePointUp", "MobilePointDown", "Boost", "GetFlyingSpeed", "GetPowerPercentage",
      "GetWeightPercentage"}},
    {"HumanoidAircraftController",
     {"springArmTransform", "characterCamera", "rootRigidbody", "humanoidAircraftFlyingSystem",
      "jetPackParticleSystem", "activated", "cameraSpeed", "takeOff", "boosting", "hoverMode", "verticalBoostThrust",
      "joystick", "mobileInputControl", "mobileCameraSpeed", "screenCenterX"},
     {"SwitchHoverModeOnOrOff", "VerticalBoost", "Ascend", "Descend", "MobileTurnLeft", "MobileTurnRight", "Boost",
      "GetFlyingSpeed", "GetPowerPercentage", "GetWeightPercentage"}},
};

// Runs the whole table in one test. Mismatched fields and missing operations are EXPECT failures,
// so the remaining entries are still checked after one; only a type that is not found ends the run
// early.
TEST(ControllerDescribe, EveryControllerListsItsFieldsInOrderAndItsOperations) {
    // The lookups below read this registry, so the flight types have to be in it first. The test
    // does this itself and does not depend on another test having run.
    RegisterFlightTypes(TypeRegistry::Get());
    for (const Described& d : kControllers) {
        // Adds the controller's type name to a failure, as the same checks run for every entry.
        SCOPED_TRACE(d.type);
        const ComponentType* t = TypeRegistry::Get().Find(d.type);
        // An ASSERT, because the schema is read through this pointer in the next lines. It leaves
        // the test at once, so entries after the unknown type are not reached.
        ASSERT_NE(t, nullptr);
        std::vector<std::string> fields;
        // Copies the names in schema order and drops "enabled", so the table holds only the
        // controllers' own lists. The filter goes by name, wherever that field stands.
        for (const FieldInfo& f : t->schema.fields)
            if (f.name != "enabled") fields.push_back(f.name);
        // Vector equality compares length, names and positions together.
        EXPECT_EQ(fields, d.fields);
        // The operation's name is added to the message because the trace gives only the type.
        for (const std::string& op : d.ops) EXPECT_NE(t->schema.FindOp(op), nullptr) << op;
    }
}

}  // namespace
}  // namespace zk::flighttest
