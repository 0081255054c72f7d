// What scene files and scripts may set and call on the flight models, the flyer manager, its
// trigger volumes, HUD buttons and joystick, the flyer controller contract and the walker.
// Operations that take more than one number (an airflow's three values, a stick direction, two
// angles, a pose) take them as one text of numbers: `call Eagle:CreatureFlyingSystem.AddAirflowForce "50 80 15"`.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/scene/describe.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "flight/controllers/describe_controllers.h"
#include "flight/flight.h"
#include "flight/flyer_controller.h"
#include "flight/hold_buttons.h"
#include "flight/joystick.h"
#include "flight/manager.h"
#include "flight/models/aircraft_flying_system.h"
#include "flight/models/airflow.h"
#include "flight/models/creature_flying_system.h"
#include "flight/models/flying_vehicle_flying_system.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/models/humanoid_aircraft_flying_system.h"
#include "flight/third_person_character.h"
#include "flight/trigger_volume.h"

namespace zk {

namespace {

// The tuning and state of a model live in its flight struct, which the component inherits:
// this lists them on the component under their own names.
template <class C, class B>
class ModelFields {
public:
    // Holds on to the schema by reference, so the object is only a short-lived wrapper. The
    // Describe functions below make one as an unnamed temporary, hang the whole list of fields on
    // it, and let it go at the semicolon.
    explicit ModelFields(Schema<C>& s) : s_(s) {}
    template <class F>
    ModelFields& Field(const char* name, F B::*member) {
        // A pointer to a member of B becomes a pointer to the same member seen through C, so a
        // field of CreatureFlight is listed as a field of CreatureFlyingSystem. The cast compiles
        // only if C really inherits B, which ties each component to the flight struct it is
        // described with.
        s_.Field(name, static_cast<F C::*>(member));
        // Returning the wrapper and not the schema keeps the next Field in the chain on this
        // class, where the cast is made. Whatever is chained after a macro line therefore has to
        // be a flight struct member too.
        return *this;
    }

private:
    // Not owned. The schema must outlive the wrapper, which holds as long as the wrapper is used
    // within one statement.
    Schema<C>& s_;
};

// Starts with a dot, so it only works as a link in a chain that began with a ModelFields, and it
// needs a local alias called Model for the flight struct. The name in the scene file is the
// member's own spelling: ZK_FLIGHT_FIELD(airDrag) becomes .Field("airDrag", &Model::airDrag).
// Renaming a member therefore renames it for scenes and scripts as well.
#define ZK_FLIGHT_FIELD(name) .Field(#name, &Model::name)

// Exactly `count` numbers, separated by spaces or commas, optionally inside brackets:
// "50 80 15", "50,80,15" and "[50,80,15]" alike. The numbers are read as JSON numbers, which
// reads them the same whatever the machine's locale and refuses out-of-range ones.
bool ParseNumbers(std::string_view text, float* out, int count) {
    // Brackets count as plain separators, just as spaces do, so they are dropped wherever they
    // stand and need not pair up: "[50 80 15" gives the same three numbers. A line break is not a
    // separator.
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '[' || c == ']'; };
    // The text is rebuilt as a JSON array with one comma between tokens, so "50 80  15" becomes
    // "[50,80,15]" whichever separators it came with.
    std::string list = "[";
    // Counts the pieces found in the text, whether or not they turn out to be numbers.
    int tokens = 0;
    for (size_t i = 0; i < text.size();) {
        // Skips one separator at a time, so a run of them never makes an empty piece: "50, 80" and
        // "50,,80" both hold two.
        if (separator(text[i])) {
            ++i;
            continue;
        }
        // A piece runs from here to the next separator or the end of the text. The character at
        // start is not a separator, so each piece has at least one character and the outer loop
        // moves on.
        size_t start = i;
        while (i < text.size() && !separator(text[i])) ++i;
        // The count goes up for every piece, but the test sees its old value, so the first piece
        // gets no comma before it.
        if (tokens++ > 0) list += ',';
        list.append(text.substr(start, i - start));
    }
    list += ']';
    // A wrong number of pieces is turned down before anything is parsed. Empty text, or text of
    // separators alone, has none and fails here for any count above zero.
    if (tokens != count) return false;
    // Needed by the parser's signature. The message in it is not passed on, as OpNumbers logs its
    // own line with the text that was given.
    std::string error;
    std::optional<Json> numbers = ParseJsonText(list, error);
    // The size is checked again because the count of pieces need not match the count of JSON
    // values. With two wanted, the quoted text "a b" splits into two pieces but is joined to
    // ["a,b"], an array of one string, and reading a second element would run past its end.
    if (!numbers || !numbers->is_array() || numbers->size() != static_cast<size_t>(count)) return false;
    for (int k = 0; k < count; ++k) {
        const Json& n = (*numbers)[static_cast<size_t>(k)];
        // Pieces such as true or null are valid JSON and get through the parser, so each element's
        // kind has to be looked at.
        if (!n.is_number()) return false;
        double v = n.get<double>();
        // The JSON number is a double, which reaches far beyond float. A value such as 1e39 is
        // finite here but above the largest float, about 3.4e38, and converting it would be
        // undefined behaviour, so it is refused.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        // Written one by one as they pass, so a failure on a later number leaves the earlier ones
        // already in out. Callers must not use out unless the result is true.
        out[k] = static_cast<float>(v);
    }
    return true;
}

// Reads the numbers an operation wants, or says in the log what it wanted and does nothing.
bool OpNumbers(const Component& c, const char* op, const Json& arg, float* out, int count, const char* wanted) {
    // The kind is tested first because get_ref may only ask for a string when the value holds one.
    // A bare JSON number or a JSON array is refused even if its contents would fit: the numbers
    // must come as text.
    if (arg.is_string() && ParseNumbers(arg.get_ref<const std::string&>(), out, count)) return true;
    // A component without a game object is logged under "?", so the warning can still be written.
    std::string who = c.gameObject() ? c.gameObject()->name : std::string("?");
    // A string is shown as it was typed, without JSON quotes. Anything else is dumped as JSON, so
    // an absent argument that arrives as null shows up as null.
    std::string got = arg.is_string() ? arg.get<std::string>() : arg.dump();
    // Puts the type, operation, object, expected form and received text on one line. For an object
    // called Eagle given "50 80", the part after the type name reads: .AddAirflowForce on "Eagle"
    // wants three numbers (intensity, acceleration, fade-out), not "50 80".
    Debug::LogWarning(std::string(c.TypeName()) + "." + op + " on \"" + who + "\" wants " + wanted + ", not \"" +
                      got + "\"");
    // Tells the caller to leave the component alone. The contents of out are not to be relied on
    // at this point.
    return false;
}

// Adds the airflow operation to any component with an AddAirflowForce of three values. The
// creature and the glider share it, so the text form and the warning stay the same for both.
template <class C>
void AirflowOp(Schema<C>& s) {
    // The lambda captures nothing and gets the component as an argument, so it does not depend on
    // this function's locals after it returns.
    s.Op("AddAirflowForce", ArgKind::String, [](C& c, const Json& arg) {
        // Left uninitialised on purpose of the check below: the values are read only once
        // OpNumbers has filled all three.
        float v[3];
        // The order in the text is the order of the parameters: "50 80 15" means intensity 50,
        // acceleration 80 and fade-out 15.
        if (OpNumbers(c, "AddAirflowForce", arg, v, 3, "three numbers (intensity, acceleration, fade-out)"))
            c.AddAirflowForce(v[0], v[1], v[2]);
        // An empty value comes back whether the force was added or the text was refused, so a
        // script cannot tell the two apart from the result. The warning in the log is the only
        // sign.
        return Json();
    });
}

// Adds the DeltaAngle query for the two models that have it, the helicopter and the humanoid
// aircraft. Unlike the airflow operation it is called for its answer.
template <class C>
void DeltaAngleOp(Schema<C>& s) {
    s.Op("DeltaAngle", ArgKind::String, [](C& c, const Json& arg) {
        float v[2];
        // Bad text gives an empty value and not a number, so a caller can tell a refusal from a
        // difference of zero.
        if (!OpNumbers(c, "DeltaAngle", arg, v, 2, "two angles")) return Json();
        // The angles are passed on in the order they were written, with no wrapping or range check
        // at this point.
        return Json(c.DeltaAngle(v[0], v[1]));
    });
}

}  // namespace

// The three values an airflow carries, in the same order in which AddAirflowForce takes them. They
// are named through Airflow itself, so no ModelFields cast is needed.
void Airflow::Describe(Schema<Airflow>& s) {
    s.Field("intensity", &Airflow::intensity)
        .Field("acceleration", &Airflow::acceleration)
        .Field("fadeOutAcceleration", &Airflow::fadeOutAcceleration);
}

// Lists the creature model in three steps that the other models follow too: the transforms a scene
// has to hook up, the members of the flight struct, and then the operations.
void CreatureFlyingSystem::Describe(Schema<CreatureFlyingSystem>& s) {
    using Model = CreatureFlight;
    // Scene hooks are named through the component and go straight to the schema. Only the members
    // reached through the flight struct take the route through ModelFields.
    s.Field("rootTransform", &CreatureFlyingSystem::rootTransform)
        .Field("meshRootTransform", &CreatureFlyingSystem::meshRootTransform)
        .Field("cameraTransform", &CreatureFlyingSystem::cameraTransform);
    // The wrapper is a temporary that lives until the semicolon after the last field, so the whole
    // list has to stay one statement.
    ModelFields<CreatureFlyingSystem, Model>{s}
        // Tuning values and running state stand in one list with nothing to set them apart, so a
        // scene or script can reach inAir or flyingSpeed just as it can airDrag. A name that is
        // not in the struct fails to compile, but a member added to the struct and not listed here
        // stays out of reach without any notice.
        ZK_FLIGHT_FIELD(cameraLookAtMeshOffsetY)
        ZK_FLIGHT_FIELD(takeOffAngle)
        ZK_FLIGHT_FIELD(normalFlyingSpeed)
        ZK_FLIGHT_FIELD(maximumFlyingSpeed)
        ZK_FLIGHT_FIELD(boostAcceleration)
        ZK_FLIGHT_FIELD(slowDownAcceleration)
        ZK_FLIGHT_FIELD(airDrag)
        ZK_FLIGHT_FIELD(meshHorizontalTurningSpeed)
        ZK_FLIGHT_FIELD(meshVerticalTurningSpeed)
        ZK_FLIGHT_FIELD(meshMaximumTurningRotationZ)
        ZK_FLIGHT_FIELD(meshRotationZSmoothingFactor)
        ZK_FLIGHT_FIELD(resetMeshRotationAfterLanding)
        ZK_FLIGHT_FIELD(canDive)
        ZK_FLIGHT_FIELD(maximumDivingSpeed)
        ZK_FLIGHT_FIELD(divingStartAngle)
        ZK_FLIGHT_FIELD(decelerationAfterDiving)
        ZK_FLIGHT_FIELD(g)
        ZK_FLIGHT_FIELD(calculateStaminaConsumption)
        ZK_FLIGHT_FIELD(currentStamina)
        ZK_FLIGHT_FIELD(maximumStamina)
        ZK_FLIGHT_FIELD(staminaDecreaseSpeed)
        ZK_FLIGHT_FIELD(staminaRecoverySpeed)
        ZK_FLIGHT_FIELD(speedTirednessRatioAnimationCurve)
        ZK_FLIGHT_FIELD(calculateCarryingWeight)
        ZK_FLIGHT_FIELD(currentCarryingWeight)
        ZK_FLIGHT_FIELD(maximumCarryingWeight)
        ZK_FLIGHT_FIELD(speedCarryingWeightRatioAnimationCurve)
        ZK_FLIGHT_FIELD(enabledFlyingLogic)
        ZK_FLIGHT_FIELD(inAir)
        ZK_FLIGHT_FIELD(inAirflow)
        ZK_FLIGHT_FIELD(stopFlying)
        ZK_FLIGHT_FIELD(flyingDirection)
        ZK_FLIGHT_FIELD(flyingSpeed)
        ZK_FLIGHT_FIELD(flyingVelocity)
        ZK_FLIGHT_FIELD(boosting)
        ZK_FLIGHT_FIELD(slowingDown)
        ZK_FLIGHT_FIELD(diving)
        ZK_FLIGHT_FIELD(staminaPercentage)
        ZK_FLIGHT_FIELD(weightPercentage)
        ZK_FLIGHT_FIELD(currentFlyingSpeed)
        ZK_FLIGHT_FIELD(targetCharacterPosition)
        ZK_FLIGHT_FIELD(alignedToTargetDirection)
        ZK_FLIGHT_FIELD(targetMeshLocalRotation)
        ZK_FLIGHT_FIELD(relativeRotationY)
        ZK_FLIGHT_FIELD(deltaRotationY)
        ZK_FLIGHT_FIELD(rotationYAlignmentPercentage)
        ZK_FLIGHT_FIELD(currentMeshLocalRotationY)
        ZK_FLIGHT_FIELD(turningDirection)
        ZK_FLIGHT_FIELD(rotationYComponent)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationZ)
        ZK_FLIGHT_FIELD(verticalAcceleration)
        ZK_FLIGHT_FIELD(verticalSpeed)
        ZK_FLIGHT_FIELD(airflowSpeed)
        ZK_FLIGHT_FIELD(airflowIntensity)
        ZK_FLIGHT_FIELD(airflowAcceleration)
        ZK_FLIGHT_FIELD(airflowFadeOutAcceleration)
        ZK_FLIGHT_FIELD(increaseAngle)
        ZK_FLIGHT_FIELD(staminaFactor)
        ZK_FLIGHT_FIELD(weightFactor);
    // These take no argument or a single one, so the method pointer is enough and no text has to
    // be taken apart.
    s.Op("TakeOff", &CreatureFlyingSystem::TakeOff)
        .Op("Land", &CreatureFlyingSystem::Land)
        .Op("FlyForward", &CreatureFlyingSystem::FlyForward)
        .Op("SlowDown", &CreatureFlyingSystem::SlowDown)
        .Op("StopSlowingDown", &CreatureFlyingSystem::StopSlowingDown)
        .Op("AddYawInput", &CreatureFlyingSystem::AddYawInput)
        .Op("EndAirflowForce", &CreatureFlyingSystem::EndAirflowForce)
        .Op("AddWeight", &CreatureFlyingSystem::AddWeight);
    // Kept apart from the chain above because it takes three numbers and needs the text form.
    // EndAirflowForce takes none and is therefore listed as a plain method.
    AirflowOp(s);
}

// The aircraft has power where the creature has stamina, and it has no airflow, so AirflowOp is
// not called for it.
void AircraftFlyingSystem::Describe(Schema<AircraftFlyingSystem>& s) {
    using Model = AircraftFlight;
    s.Field("rootTransform", &AircraftFlyingSystem::rootTransform)
        .Field("rollRootTransform", &AircraftFlyingSystem::rollRootTransform)
        .Field("meshRootTransform", &AircraftFlyingSystem::meshRootTransform);
    // Model is AircraftFlight here. The macro takes its members from whichever struct the local
    // alias names, so a block of fields copied between models picks up the new struct by itself.
    ModelFields<AircraftFlyingSystem, Model>{s}
        ZK_FLIGHT_FIELD(minimumTakeOffSpeed)
        ZK_FLIGHT_FIELD(normalFlyingSpeed)
        ZK_FLIGHT_FIELD(maximumFlyingSpeed)
        ZK_FLIGHT_FIELD(boostAcceleration)
        ZK_FLIGHT_FIELD(turningSpeed)
        ZK_FLIGHT_FIELD(meshYawTurningSpeed)
        ZK_FLIGHT_FIELD(meshYawTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(maximumMeshYawAngle)
        ZK_FLIGHT_FIELD(meshPitchTurningSpeed)
        ZK_FLIGHT_FIELD(meshPitchTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshRollTurningSpeed)
        ZK_FLIGHT_FIELD(meshRollTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(calculatePowerConsumption)
        ZK_FLIGHT_FIELD(currentPower)
        ZK_FLIGHT_FIELD(maximumPower)
        ZK_FLIGHT_FIELD(powerDecreaseSpeed)
        ZK_FLIGHT_FIELD(powerDecreaseSpeedWhenBoosting)
        ZK_FLIGHT_FIELD(speedRemainingPowerRatioAnimationCurve)
        ZK_FLIGHT_FIELD(calculateCarryingWeight)
        ZK_FLIGHT_FIELD(currentCarryingWeight)
        ZK_FLIGHT_FIELD(maximumCarryingWeight)
        ZK_FLIGHT_FIELD(speedCarryingWeightRatioAnimationCurve)
        ZK_FLIGHT_FIELD(enabledFlyingLogic)
        ZK_FLIGHT_FIELD(inAir)
        ZK_FLIGHT_FIELD(boosting)
        ZK_FLIGHT_FIELD(flyingSpeed)
        ZK_FLIGHT_FIELD(flyingVelocity)
        ZK_FLIGHT_FIELD(powerPercentage)
        ZK_FLIGHT_FIELD(weightPercentage)
        ZK_FLIGHT_FIELD(currentFlyingSpeed)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationX)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationY)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationZ)
        ZK_FLIGHT_FIELD(totalTurningDegree)
        ZK_FLIGHT_FIELD(powerFactor)
        ZK_FLIGHT_FIELD(weightFactor);
    // Yaw, pitch and roll are separate operations of one value each. Only yaw has a matching stop
    // operation.
    s.Op("TakeOff", &AircraftFlyingSystem::TakeOff)
        .Op("Land", &AircraftFlyingSystem::Land)
        .Op("AddYawInput", &AircraftFlyingSystem::AddYawInput)
        .Op("StopYawInput", &AircraftFlyingSystem::StopYawInput)
        .Op("AddPitchInput", &AircraftFlyingSystem::AddPitchInput)
        .Op("AddRollInput", &AircraftFlyingSystem::AddRollInput)
        .Op("AddWeight", &AircraftFlyingSystem::AddWeight);
}

// Shares the airflow, diving and weight fields with the creature by name and the mesh turning ones
// with the aircraft, but each is a member of GliderFlight. A change to a name in one struct does
// not carry over to the others.
void GliderFlyingSystem::Describe(Schema<GliderFlyingSystem>& s) {
    using Model = GliderFlight;
    s.Field("rootTransform", &GliderFlyingSystem::rootTransform)
        .Field("rollRootTransform", &GliderFlyingSystem::rollRootTransform)
        .Field("meshRootTransform", &GliderFlyingSystem::meshRootTransform);
    ModelFields<GliderFlyingSystem, Model>{s}
        ZK_FLIGHT_FIELD(airDrag)
        ZK_FLIGHT_FIELD(turningSpeed)
        ZK_FLIGHT_FIELD(meshYawTurningSpeed)
        ZK_FLIGHT_FIELD(meshYawTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(maximumMeshYawAngle)
        ZK_FLIGHT_FIELD(meshPitchTurningSpeed)
        ZK_FLIGHT_FIELD(meshPitchTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(maximumMeshRollAngle)
        ZK_FLIGHT_FIELD(meshRollTurningSpeed)
        ZK_FLIGHT_FIELD(meshRollTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(lookUpAngle)
        ZK_FLIGHT_FIELD(canDive)
        ZK_FLIGHT_FIELD(maximumDivingSpeed)
        ZK_FLIGHT_FIELD(divingStartAngle)
        ZK_FLIGHT_FIELD(decelerationAfterDiving)
        ZK_FLIGHT_FIELD(g)
        ZK_FLIGHT_FIELD(calculateCarryingWeight)
        ZK_FLIGHT_FIELD(currentCarryingWeight)
        ZK_FLIGHT_FIELD(maximumCarryingWeight)
        ZK_FLIGHT_FIELD(speedCarryingWeightRatioAnimationCurve)
        ZK_FLIGHT_FIELD(enabledFlyingLogic)
        ZK_FLIGHT_FIELD(inAir)
        ZK_FLIGHT_FIELD(inAirflow)
        ZK_FLIGHT_FIELD(originalFlyingSpeed)
        ZK_FLIGHT_FIELD(flyingSpeed)
        ZK_FLIGHT_FIELD(flyingVelocity)
        ZK_FLIGHT_FIELD(diving)
        ZK_FLIGHT_FIELD(weightPercentage)
        ZK_FLIGHT_FIELD(currentFlyingSpeed)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationX)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationY)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationZ)
        ZK_FLIGHT_FIELD(totalTurningDegree)
        ZK_FLIGHT_FIELD(verticalAcceleration)
        ZK_FLIGHT_FIELD(verticalSpeed)
        ZK_FLIGHT_FIELD(airflowSpeed)
        ZK_FLIGHT_FIELD(airflowIntensity)
        ZK_FLIGHT_FIELD(airflowAcceleration)
        ZK_FLIGHT_FIELD(airflowFadeOutAcceleration)
        ZK_FLIGHT_FIELD(weightFactor);
    // The list matches the aircraft's, with EndAirflowForce added to go with the airflow operation
    // below.
    s.Op("TakeOff", &GliderFlyingSystem::TakeOff)
        .Op("Land", &GliderFlyingSystem::Land)
        .Op("AddYawInput", &GliderFlyingSystem::AddYawInput)
        .Op("StopYawInput", &GliderFlyingSystem::StopYawInput)
        .Op("AddPitchInput", &GliderFlyingSystem::AddPitchInput)
        .Op("AddRollInput", &GliderFlyingSystem::AddRollInput)
        .Op("EndAirflowForce", &GliderFlyingSystem::EndAirflowForce)
        .Op("AddWeight", &GliderFlyingSystem::AddWeight);
    // The same helper the creature uses, so a script can send the same text to either model.
    AirflowOp(s);
}

// Horizontal and vertical flight have their own speed and boost fields here, where the other
// models have one set. The operations are split in the same way.
void HelicopterFlyingSystem::Describe(Schema<HelicopterFlyingSystem>& s) {
    using Model = HelicopterFlight;
    s.Field("rootTransform", &HelicopterFlyingSystem::rootTransform)
        .Field("springArmTransform", &HelicopterFlyingSystem::springArmTransform)
        .Field("springArmLocalReferenceTransform", &HelicopterFlyingSystem::springArmLocalReferenceTransform)
        .Field("rollRootTransform", &HelicopterFlyingSystem::rollRootTransform)
        .Field("meshRootTransform", &HelicopterFlyingSystem::meshRootTransform);
    ModelFields<HelicopterFlyingSystem, Model>{s}
        ZK_FLIGHT_FIELD(meshYawTurningSpeed)
        ZK_FLIGHT_FIELD(meshYawTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(normalHorizontalFlyingSpeed)
        ZK_FLIGHT_FIELD(maximumHorizontalFlyingSpeed)
        ZK_FLIGHT_FIELD(horizontalBoostAcceleration)
        ZK_FLIGHT_FIELD(horizontalSlowDownAcceleration)
        ZK_FLIGHT_FIELD(maximumMeshPitchAngle)
        ZK_FLIGHT_FIELD(meshPitchTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshPitchTurningRecoverySmoothingFactor)
        ZK_FLIGHT_FIELD(maximumMeshRollAngle)
        ZK_FLIGHT_FIELD(meshRollTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshRollTurningRecoverySmoothingFactor)
        ZK_FLIGHT_FIELD(speedTailRotorAngleRatioAnimationCurve)
        ZK_FLIGHT_FIELD(normalVerticalFlyingSpeed)
        ZK_FLIGHT_FIELD(maximumVerticalFlyingSpeed)
        ZK_FLIGHT_FIELD(verticalBoostAcceleration)
        ZK_FLIGHT_FIELD(calculatePowerConsumption)
        ZK_FLIGHT_FIELD(currentPower)
        ZK_FLIGHT_FIELD(maximumPower)
        ZK_FLIGHT_FIELD(powerDecreaseSpeed)
        ZK_FLIGHT_FIELD(powerDecreaseSpeedWhenBoosting)
        ZK_FLIGHT_FIELD(speedRemainingPowerRatioAnimationCurve)
        ZK_FLIGHT_FIELD(calculateCarryingWeight)
        ZK_FLIGHT_FIELD(currentCarryingWeight)
        ZK_FLIGHT_FIELD(maximumCarryingWeight)
        ZK_FLIGHT_FIELD(speedCarryingWeightRatioAnimationCurve)
        ZK_FLIGHT_FIELD(enabledFlyingLogic)
        ZK_FLIGHT_FIELD(inAir)
        ZK_FLIGHT_FIELD(boosting)
        ZK_FLIGHT_FIELD(flyingDirection)
        ZK_FLIGHT_FIELD(horizontalFlyingSpeed)
        ZK_FLIGHT_FIELD(powerPercentage)
        ZK_FLIGHT_FIELD(weightPercentage)
        ZK_FLIGHT_FIELD(currentHorizontalFlyingSpeed)
        ZK_FLIGHT_FIELD(currentVerticalFlyingSpeed)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationX)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationY)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationZ)
        ZK_FLIGHT_FIELD(verticalMoving)
        ZK_FLIGHT_FIELD(ascending)
        ZK_FLIGHT_FIELD(verticalSlowingDown)
        ZK_FLIGHT_FIELD(horizontalMoving)
        ZK_FLIGHT_FIELD(angleFactor)
        ZK_FLIGHT_FIELD(powerFactor)
        ZK_FLIGHT_FIELD(weightFactor);
    // AddHorizontalInput is the only one in this chain that needs a lambda, since its argument is
    // a direction of two numbers.
    s.Op("TakeOff", &HelicopterFlyingSystem::TakeOff)
        .Op("Land", &HelicopterFlyingSystem::Land)
        .Op("AddYawInput", &HelicopterFlyingSystem::AddYawInput)
        .Op("StopYawInput", &HelicopterFlyingSystem::StopYawInput)
        .Op("AddVerticalInput", &HelicopterFlyingSystem::AddVerticalInput)
        .Op("VerticalSlowDown", &HelicopterFlyingSystem::VerticalSlowDown)
        .Op("AddWeight", &HelicopterFlyingSystem::AddWeight)
        .Op("AddHorizontalInput", ArgKind::String, [](HelicopterFlyingSystem& c, const Json& arg) {
            // Sideways first, then forward: "0 1" asks for straight ahead and "1 0" for purely
            // sideways.
            float v[2];
            if (OpNumbers(c, "AddHorizontalInput", arg, v, 2, "a direction (sideways, forward)"))
                c.AddHorizontalInput(Vector2(v[0], v[1]));
            // Nothing is handed back, and after a refused text AddHorizontalInput has not been
            // called at all.
            return Json();
        });
    DeltaAngleOp(s);
}

// Close to the helicopter in its transforms and angle fields, but with a single flying speed, a
// hover mode and pitch input in place of vertical input.
void HumanoidAircraftFlyingSystem::Describe(Schema<HumanoidAircraftFlyingSystem>& s) {
    using Model = HumanoidAircraftFlight;
    s.Field("rootTransform", &HumanoidAircraftFlyingSystem::rootTransform)
        .Field("springArmTransform", &HumanoidAircraftFlyingSystem::springArmTransform)
        .Field("springArmLocalReferenceTransform", &HumanoidAircraftFlyingSystem::springArmLocalReferenceTransform)
        .Field("rollRootTransform", &HumanoidAircraftFlyingSystem::rollRootTransform)
        .Field("meshRootTransform", &HumanoidAircraftFlyingSystem::meshRootTransform);
    ModelFields<HumanoidAircraftFlyingSystem, Model>{s}
        ZK_FLIGHT_FIELD(freezeMeshRotationX)
        ZK_FLIGHT_FIELD(normalFlyingSpeed)
        ZK_FLIGHT_FIELD(maximumFlyingSpeed)
        ZK_FLIGHT_FIELD(boostAcceleration)
        ZK_FLIGHT_FIELD(slowDownAcceleration)
        ZK_FLIGHT_FIELD(hoverMode)
        ZK_FLIGHT_FIELD(meshYawTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(maximumMeshPitchAngle)
        ZK_FLIGHT_FIELD(meshPitchTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshPitchTurningRecoverySmoothingFactor)
        ZK_FLIGHT_FIELD(maximumMeshRollAngle)
        ZK_FLIGHT_FIELD(meshRollTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshRollTurningRecoverySmoothingFactor)
        ZK_FLIGHT_FIELD(calculatePowerConsumption)
        ZK_FLIGHT_FIELD(currentPower)
        ZK_FLIGHT_FIELD(maximumPower)
        ZK_FLIGHT_FIELD(powerDecreaseSpeed)
        ZK_FLIGHT_FIELD(powerDecreaseSpeedWhenBoosting)
        ZK_FLIGHT_FIELD(speedRemainingPowerRatioAnimationCurve)
        ZK_FLIGHT_FIELD(calculateCarryingWeight)
        ZK_FLIGHT_FIELD(currentCarryingWeight)
        ZK_FLIGHT_FIELD(maximumCarryingWeight)
        ZK_FLIGHT_FIELD(speedCarryingWeightRatioAnimationCurve)
        ZK_FLIGHT_FIELD(enabledFlyingLogic)
        ZK_FLIGHT_FIELD(inAir)
        ZK_FLIGHT_FIELD(boosting)
        ZK_FLIGHT_FIELD(flyingDirection)
        ZK_FLIGHT_FIELD(flyingSpeed)
        ZK_FLIGHT_FIELD(flyingVelocity)
        ZK_FLIGHT_FIELD(powerPercentage)
        ZK_FLIGHT_FIELD(weightPercentage)
        ZK_FLIGHT_FIELD(currentFlyingSpeed)
        ZK_FLIGHT_FIELD(backupFlyingDirection)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationX)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationY)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationZ)
        ZK_FLIGHT_FIELD(powerFactor)
        ZK_FLIGHT_FIELD(weightFactor);
    // Each of these fits in a single argument or none. There is no stop operation for yaw or pitch
    // in this list, unlike the flying vehicle's.
    s.Op("TakeOff", &HumanoidAircraftFlyingSystem::TakeOff)
        .Op("Land", &HumanoidAircraftFlyingSystem::Land)
        .Op("AddYawInput", &HumanoidAircraftFlyingSystem::AddYawInput)
        .Op("AddPitchInput", &HumanoidAircraftFlyingSystem::AddPitchInput)
        .Op("AddWeight", &HumanoidAircraftFlyingSystem::AddWeight);
    // The same query as on the helicopter, with the same text of two angles.
    DeltaAngleOp(s);
}

// This model keeps flags for moving forward, turning and looking up, and its operations come as
// inputs with matching stops.
void FlyingVehicleFlyingSystem::Describe(Schema<FlyingVehicleFlyingSystem>& s) {
    using Model = FlyingVehicleFlight;
    s.Field("rootTransform", &FlyingVehicleFlyingSystem::rootTransform)
        .Field("rollRootTransform", &FlyingVehicleFlyingSystem::rollRootTransform)
        .Field("meshRootTransform", &FlyingVehicleFlyingSystem::meshRootTransform);
    ModelFields<FlyingVehicleFlyingSystem, Model>{s}
        ZK_FLIGHT_FIELD(normalForwardSpeed)
        ZK_FLIGHT_FIELD(maximumForwardSpeed)
        ZK_FLIGHT_FIELD(boostAcceleration)
        ZK_FLIGHT_FIELD(backwardSpeed)
        ZK_FLIGHT_FIELD(slowDownAcceleration)
        ZK_FLIGHT_FIELD(remainPitchZeroWhenHovering)
        ZK_FLIGHT_FIELD(meshYawTurningSpeed)
        ZK_FLIGHT_FIELD(meshYawTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshPitchTurningSpeed)
        ZK_FLIGHT_FIELD(meshPitchTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshPitchTurningRecoverySmoothingFactor)
        ZK_FLIGHT_FIELD(maximumMeshRollAngle)
        ZK_FLIGHT_FIELD(meshRollTurningSmoothingFactor)
        ZK_FLIGHT_FIELD(meshRollTurningRecoverySmoothingFactor)
        ZK_FLIGHT_FIELD(meshTurningRecoveryDelay)
        ZK_FLIGHT_FIELD(calculatePowerConsumption)
        ZK_FLIGHT_FIELD(currentPower)
        ZK_FLIGHT_FIELD(maximumPower)
        ZK_FLIGHT_FIELD(powerDecreaseSpeed)
        ZK_FLIGHT_FIELD(powerDecreaseSpeedWhenBoosting)
        ZK_FLIGHT_FIELD(speedRemainingPowerRatioAnimationCurve)
        ZK_FLIGHT_FIELD(calculateCarryingWeight)
        ZK_FLIGHT_FIELD(currentCarryingWeight)
        ZK_FLIGHT_FIELD(maximumCarryingWeight)
        ZK_FLIGHT_FIELD(speedCarryingWeightRatioAnimationCurve)
        ZK_FLIGHT_FIELD(enabledFlyingLogic)
        ZK_FLIGHT_FIELD(inAir)
        ZK_FLIGHT_FIELD(boosting)
        ZK_FLIGHT_FIELD(flyingSpeed)
        ZK_FLIGHT_FIELD(flyingVelocity)
        ZK_FLIGHT_FIELD(powerPercentage)
        ZK_FLIGHT_FIELD(weightPercentage)
        ZK_FLIGHT_FIELD(currentFlyingSpeed)
        ZK_FLIGHT_FIELD(isMovingForward)
        ZK_FLIGHT_FIELD(forwardDirection)
        ZK_FLIGHT_FIELD(isTurning)
        ZK_FLIGHT_FIELD(isLookingUp)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationX)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationY)
        ZK_FLIGHT_FIELD(targetMeshLocalRotationZ)
        ZK_FLIGHT_FIELD(powerFactor)
        ZK_FLIGHT_FIELD(weightFactor);
    // StopTurning and LateStopTurning are two separate entries, so a script can call either one
    // directly. AddForwardInput is ended by StopMovingForward, and AddPitchInput by
    // StopPitchInput.
    s.Op("TakeOff", &FlyingVehicleFlyingSystem::TakeOff)
        .Op("Land", &FlyingVehicleFlyingSystem::Land)
        .Op("AddForwardInput", &FlyingVehicleFlyingSystem::AddForwardInput)
        .Op("StopMovingForward", &FlyingVehicleFlyingSystem::StopMovingForward)
        .Op("AddYawInput", &FlyingVehicleFlyingSystem::AddYawInput)
        .Op("StopTurning", &FlyingVehicleFlyingSystem::StopTurning)
        .Op("LateStopTurning", &FlyingVehicleFlyingSystem::LateStopTurning)
        .Op("AddPitchInput", &FlyingVehicleFlyingSystem::AddPitchInput)
        .Op("StopPitchInput", &FlyingVehicleFlyingSystem::StopPitchInput)
        .Op("AddWeight", &FlyingVehicleFlyingSystem::AddWeight);
}

#undef ZK_FLIGHT_FIELD

// What is common to the flyer controllers: whether one is in use, how it takes input and which
// camera it has. The controllers' own types are registered by RegisterFlyerControllerTypes.
void FlyerController::Describe(Schema<FlyerController>& s) {
    // activated is bound to the data member and Activate and Deactivate to methods, so setting the
    // field from a scene does not go through either of them.
    s.Field("activated", &FlyerController::activated)
        .Field("mobileInputControl", &FlyerController::mobileInputControl)
        .Field("characterCamera", &FlyerController::characterCamera)
        .Op("Activate", &FlyerController::Activate)
        .Op("Deactivate", &FlyerController::Deactivate);
}

// Covers the controllers the manager can switch between, the control and camera settings, the HUD
// elements and the operations behind the HUD buttons.
void Manager::Describe(Schema<Manager>& s) {
    // enabledControl and mobileInputControl are properties because their accessors are static: the
    // Manager passed to the lambdas is not used, and setting one through any manager sets it for
    // all. The rest are ordinary members of the one manager. Names are case-sensitive in code:
    // resetCameraLogic here is a field, while ResetCameraLogic below is an operation.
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
        .Field("cameraTransferTimeout", &Manager::cameraTransferTimeout)
        .Field("cameraTransferTime", &Manager::cameraTransferTime);
    // The Mobile operations are what a touch button's press and release lead to, so a script can
    // play the HUD without a pointer. A press of up, down or a turn is ended by the Release
    // operation of the same direction.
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
                // Filled in full before the pose is built, so the camera never gets a half-read
                // one.
                float v[6];
                // Refused text answers false, where the other text operations in these lists
                // answer with an empty value.
                if (!OpNumbers(m, "CameraTransferLerp", arg, v, 6, "a position and three angles")) return Json(false);
                // With "146 150 388 0 90 0" the target position is (146, 150, 388) and the
                // rotation is 90 degrees about y. The method's own answer is passed back to the
                // caller.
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

// A volume needs only the manager to tell and the id of the flyer it stands for.
void TriggerVolume::Describe(Schema<TriggerVolume>& s) {
    s.Field("manager", &TriggerVolume::manager).Field("flyerId", &TriggerVolume::flyerId);
}

// Lists the two shared members for whichever button type B is. The body is visible in this source
// file alone, so a new button type has to be described here as well, or the linker will not find
// its version.
template <class B>
void HoldButton::Describe(Schema<B>& s) {
    // The members belong to HoldButton but the schema is for B, so the pointers are cast to B in
    // the same way ModelFields does it. B must inherit HoldButton for this to compile.
    s.Field("manager", static_cast<Ref<Manager> B::*>(&HoldButton::manager))
        .Field("buttonDown", static_cast<bool B::*>(&HoldButton::buttonDown));
}

// The HoldButton:: prefix matters: an unqualified Describe(s) would find this very function and
// call itself without end. B is worked out from the schema's type, here Up. The five below work
// the same way.
void Up::Describe(Schema<Up>& s) { HoldButton::Describe(s); }
void Down::Describe(Schema<Down>& s) { HoldButton::Describe(s); }
void TurnLeft::Describe(Schema<TurnLeft>& s) { HoldButton::Describe(s); }
void TurnRight::Describe(Schema<TurnRight>& s) { HoldButton::Describe(s); }
void RollLeft::Describe(Schema<RollLeft>& s) { HoldButton::Describe(s); }
void RollRight::Describe(Schema<RollRight>& s) { HoldButton::Describe(s); }

// Besides its transforms and tuning, the stick exposes its running state, and the two operations
// let a script move it without a pointer.
void Joystick::Describe(Schema<Joystick>& s) {
    s.Field("joystickBackgroundTransform", &Joystick::joystickBackgroundTransform)
        .Field("joystickControllerTransform", &Joystick::joystickControllerTransform)
        .Field("reset", &Joystick::reset)
        .Field("maxMovingDistance", &Joystick::maxMovingDistance)
        .Field("isMoving", &Joystick::isMoving)
        .Field("direction", &Joystick::direction)
        .Field("x", &Joystick::x)
        .Field("y", &Joystick::y)
        .Field("inputAxisX", &Joystick::inputAxisX)
        .Field("inputAxisY", &Joystick::inputAxisY)
        // A drag on the stick to a screen position, "x y" in pixels; EndDrag lets it go.
        .Op("DragTo", ArgKind::String,
            [](Joystick& j, const Json& arg) {
                // Screen x and y, read only if both were given.
                float v[2];
                // The position goes to DragTo as it was written, in screen pixels and not as an
                // offset from the stick's centre. With "320 180" the drag is to (320, 180).
                if (OpNumbers(j, "DragTo", arg, v, 2, "a screen position (x, y)")) j.DragTo(Vector2(v[0], v[1]));
                // No result. A script that wants to see where the stick ended up can read
                // direction or the axis fields afterwards.
                return Json();
            })
        .Op("EndDrag", &Joystick::EndDrag);
}

// The walker lists its own activated, Activate and Deactivate, under the same names as
// FlyerController, so a script can switch it on and off in the same words.
void ThirdPersonCharacter::Describe(Schema<ThirdPersonCharacter>& s) {
    // As with the flyers, activated is the bare flag, and setting it does not call Activate or
    // Deactivate.
    s.Field("characterTransform", &ThirdPersonCharacter::characterTransform)
        .Field("springArmTransform", &ThirdPersonCharacter::springArmTransform)
        .Field("characterCameraTransform", &ThirdPersonCharacter::characterCameraTransform)
        .Field("characterCamera", &ThirdPersonCharacter::characterCamera)
        .Field("manager", &ThirdPersonCharacter::manager)
        .Field("activated", &ThirdPersonCharacter::activated)
        .Field("targetCharacterPosition", &ThirdPersonCharacter::targetCharacterPosition)
        .Field("cameraSpeed", &ThirdPersonCharacter::cameraSpeed)
        .Field("characterMovementSpeed", &ThirdPersonCharacter::characterMovementSpeed)
        .Field("arrowKeyDown", &ThirdPersonCharacter::arrowKeyDown)
        .Op("Activate", &ThirdPersonCharacter::Activate)
        .Op("Deactivate", &ThirdPersonCharacter::Deactivate);
}

// Ties each type to the name by which scene files and scripts ask for it. The name is the middle
// part of a call such as Eagle:CreatureFlyingSystem.Land, so changing a text here breaks the
// scenes and scripts that use it, even if the class keeps its name.
void RegisterFlightTypes(TypeRegistry& r) {
    r.Register<Airflow>("Airflow");
    r.Register<CreatureFlyingSystem>("CreatureFlyingSystem");
    r.Register<AircraftFlyingSystem>("AircraftFlyingSystem");
    r.Register<GliderFlyingSystem>("GliderFlyingSystem");
    r.Register<HelicopterFlyingSystem>("HelicopterFlyingSystem");
    r.Register<HumanoidAircraftFlyingSystem>("HumanoidAircraftFlyingSystem");
    r.Register<FlyingVehicleFlyingSystem>("FlyingVehicleFlyingSystem");
    r.Register<FlyerController>("FlyerController");
    r.Register<Manager>("Manager");
    r.Register<TriggerVolume>("TriggerVolume");
    // Each hold button is registered as a type of its own. HoldButton, which only supplies their
    // shared fields, has no entry in this list.
    r.Register<Up>("Up");
    r.Register<Down>("Down");
    r.Register<TurnLeft>("TurnLeft");
    r.Register<TurnRight>("TurnRight");
    r.Register<RollLeft>("RollLeft");
    r.Register<RollRight>("RollRight");
    r.Register<Joystick>("Joystick");
    r.Register<ThirdPersonCharacter>("ThirdPersonCharacter");
    // The concrete controllers are registered by their own function, called here so that one call
    // to RegisterFlightTypes brings in the whole set.
    RegisterFlyerControllerTypes(r);
}

}  // namespace zk
