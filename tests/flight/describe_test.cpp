// The flight models as scene files and scripts reach them: built from a scene file with their
// references and curves, every field read and written by name, every operation called.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "flight/flight.h"
#include "flight/models/aircraft_flying_system.h"
#include "flight/models/airflow.h"
#include "flight/models/creature_flying_system.h"
#include "flight/models/flying_vehicle_flying_system.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/models/humanoid_aircraft_flying_system.h"

namespace zk {
namespace {

// The names the types are registered under. Each needs a root object carrying that component in
// flyers.json, because the field test searches the roots and not their children.
const char* const kFlightTypes[] = {"Airflow",
                                    "CreatureFlyingSystem",
                                    "AircraftFlyingSystem",
                                    "GliderFlyingSystem",
                                    "HelicopterFlyingSystem",
                                    "HumanoidAircraftFlyingSystem",
                                    "FlyingVehicleFlyingSystem"};

class FlightDescribeTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, since the registry is shared and outlives each test.
    static void SetUpTestSuite() { RegisterFlightTypes(TypeRegistry::Get()); }
    // The world member is built before this body runs, so the log and clock are reset after its
    // construction and before anything is loaded.
    FlightDescribeTest() {
        Debug::ClearHistory();
        Time::Reset();
    }
    // This body runs before the world member is destroyed, so the log is already reset when the
    // world's objects go.
    ~FlightDescribeTest() override { Debug::ResetForTests(); }

    void LoadFlyers() {
        // The content folder is the root handed to SceneFiles, while the fixture itself lies under
        // tests and is given by its full path. Both start from ZK_SOURCE_DIR, so the working
        // directory does not matter.
        SceneFiles files(std::string(ZK_SOURCE_DIR) + "/content");
        const std::string path = std::string(ZK_SOURCE_DIR) + "/tests/flight/fixtures/flyers.json";
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow(
            "Flyers", [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); }, LoadSceneMode::Single,
            &error))
            << error;
    }
    template <class C>
    C* On(const char* path) {
        // A missing object and a missing component both give null, so one null check in a test
        // covers the two.
        GameObject* g = GameObject::Find(path);
        return g ? g->GetComponent<C>() : nullptr;
    }
    Json Call(Object* target, const char* op, const Json& arg = Json()) {
        Json result;
        std::string why;
        // True means the operation was found and run, not that its argument made sense: badly
        // formed numbers still return true, with a null result and a warning in the log.
        EXPECT_TRUE(CallOp(target, op, arg, result, why)) << op << ": " << why;
        return result;
    }

    World world;
};

TEST_F(FlightDescribeTest, AFlightSceneFileWiresEveryModelToItsNodes) {
    LoadFlyers();
    auto* eagle = On<CreatureFlyingSystem>("Eagle");
    ASSERT_NE(eagle, nullptr);
    // References are compared by address, so a node of the same name elsewhere in the scene would
    // not pass.
    EXPECT_EQ(eagle->rootTransform.get(), GameObject::Find("Eagle")->transform());
    EXPECT_EQ(eagle->meshRootTransform.get(), GameObject::Find("Eagle/Body")->transform());
    EXPECT_EQ(eagle->cameraTransform.get(), GameObject::Find("FollowCamera")->transform());
    EXPECT_EQ(eagle->maximumStamina, 150.0f);
    EXPECT_FLOAT_EQ(eagle->speedTirednessRatioAnimationCurve.Evaluate(0.5f), 0.75f);
    EXPECT_FLOAT_EQ(eagle->speedCarryingWeightRatioAnimationCurve.Evaluate(1.0f), 1.0f);
    auto* heli = On<HelicopterFlyingSystem>("Helicopter");
    ASSERT_NE(heli, nullptr);
    EXPECT_TRUE(heli->speedTailRotorAngleRatioAnimationCurve.smooth);
    EXPECT_EQ(heli->springArmLocalReferenceTransform.get(), GameObject::Find("Helicopter/SpringArm/Reference")->transform());
    auto* air = On<Airflow>("Thermal");
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->intensity, 40.0f);
    EXPECT_EQ(air->acceleration, 80.0f);
    EXPECT_EQ(air->fadeOutAcceleration, 20.0f);
    for (const char* flyer : {"Jet", "Glider", "JetSuit", "FlyingCar"}) {
        GameObject* g = GameObject::Find(flyer);
        ASSERT_NE(g, nullptr) << flyer;
        Json root;
        std::string why;
        // Takes the model to be the last component of its object, so in the fixture nothing may be
        // listed after it on these four flyers.
        const Component* model = g->components().back().get();
        ASSERT_TRUE(GetField(model, "rootTransform", root, why)) << flyer << ": " << why;
        // A reference reads back as text, an @ with the object's name and the component type, such
        // as @Jet:Transform.
        EXPECT_EQ(root, Json(std::string("@") + flyer + ":Transform")) << flyer;
    }
    // Once the frames run, each flies on its own.
    world.Frames(1);
    // Equal to the maximumStamina of 150 read from the file, so the first frame neither leaves it
    // unfilled nor drains it.
    EXPECT_EQ(eagle->currentStamina, 150.0f);
    // The history was cleared before loading, so this covers messages from both the load and the
    // first frame.
    EXPECT_FALSE(Debug::HistoryContains("is not set"));
}

TEST_F(FlightDescribeTest, EveryFieldReadsBackWhatIsWrittenByName) {
    LoadFlyers();
    int checked = 0;
    for (const char* name : kFlightTypes) {
        const ComponentType* type = TypeRegistry::Get().Find(name);
        ASSERT_NE(type, nullptr) << name;
        Component* c = nullptr;
        // Stops at the first root that has the component; if none has, c ends up null and the
        // assertion below names the type.
        for (const auto& root : world.activeScene()->roots())
            if ((c = root->GetComponentByTypeName(name))) break;
        ASSERT_NE(c, nullptr) << name;
        for (const FieldInfo& f : type->schema.fields) {
            Json v, again;
            std::string why;
            // Reads, writes the same value back and reads again, so a conversion that loses or
            // changes something shows as a difference. As each field keeps its loaded value,
            // checking one does not disturb the next.
            ASSERT_TRUE(GetField(c, f.name, v, why)) << name << "." << f.name << ": " << why;
            ASSERT_TRUE(SetField(c, f.name, v, why)) << name << "." << f.name << ": " << why;
            ASSERT_TRUE(GetField(c, f.name, again, why));
            EXPECT_EQ(again, v) << name << "." << f.name;
            ++checked;
        }
    }
    // Guards against passing on empty schemas, where the inner loop would check nothing.
    EXPECT_GT(checked, 200);
}

TEST_F(FlightDescribeTest, FieldsAndOperationsGoByTheGamesOwnNames) {
    // Scene files and scripts refer to these strings, so renaming one in a schema breaks them even
    // though the C++ still builds. The lists are a selection, not the full schemas.
    const struct {
        const char* type;
        std::vector<const char*> fields, ops;
    } cases[] = {
        {"CreatureFlyingSystem",
         {"cameraLookAtMeshOffsetY", "meshRotationZSmoothingFactor", "speedTirednessRatioAnimationCurve",
          "speedCarryingWeightRatioAnimationCurve", "enabledFlyingLogic", "stopFlying", "targetCharacterPosition",
          "alignedToTargetDirection", "rotationYAlignmentPercentage", "increaseAngle"},
         {"TakeOff", "Land", "FlyForward", "SlowDown", "StopSlowingDown", "AddYawInput", "AddAirflowForce",
          "EndAirflowForce", "AddWeight"}},
        {"AircraftFlyingSystem",
         {"minimumTakeOffSpeed", "powerDecreaseSpeed", "powerDecreaseSpeedWhenBoosting",
          "speedRemainingPowerRatioAnimationCurve", "totalTurningDegree", "rollRootTransform"},
         {"TakeOff", "Land", "AddYawInput", "StopYawInput", "AddPitchInput", "AddRollInput", "AddWeight"}},
        {"GliderFlyingSystem",
         {"lookUpAngle", "canDive", "originalFlyingSpeed", "decelerationAfterDiving", "airflowFadeOutAcceleration"},
         {"TakeOff", "Land", "AddYawInput", "StopYawInput", "AddPitchInput", "AddRollInput", "AddAirflowForce",
          "EndAirflowForce", "AddWeight"}},
        {"HelicopterFlyingSystem",
         {"springArmLocalReferenceTransform", "speedTailRotorAngleRatioAnimationCurve",
          "meshPitchTurningRecoverySmoothingFactor", "currentVerticalFlyingSpeed", "verticalSlowingDown",
          "horizontalMoving", "angleFactor"},
         {"TakeOff", "Land", "AddYawInput", "StopYawInput", "AddHorizontalInput", "AddVerticalInput",
          "VerticalSlowDown", "AddWeight", "DeltaAngle"}},
        {"HumanoidAircraftFlyingSystem",
         {"freezeMeshRotationX", "hoverMode", "backupFlyingDirection", "flyingDirection"},
         {"TakeOff", "Land", "AddYawInput", "AddPitchInput", "AddWeight", "DeltaAngle"}},
        {"FlyingVehicleFlyingSystem",
         {"remainPitchZeroWhenHovering", "meshTurningRecoveryDelay", "backwardSpeed", "isMovingForward",
          "forwardDirection", "isTurning", "isLookingUp"},
         {"TakeOff", "Land", "AddForwardInput", "StopMovingForward", "AddYawInput", "StopTurning",
          "LateStopTurning", "AddPitchInput", "StopPitchInput", "AddWeight"}},
    };
    for (const auto& c : cases) {
        const ComponentType* type = TypeRegistry::Get().Find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        // Expectations rather than assertions, so one run reports all the missing names.
        for (const char* f : c.fields) EXPECT_NE(type->schema.FindField(f), nullptr) << c.type << "." << f;
        for (const char* o : c.ops) EXPECT_NE(type->schema.FindOp(o), nullptr) << c.type << "." << o;
    }
}

TEST_F(FlightDescribeTest, OperationsRunFromTheirNames) {
    LoadFlyers();
    auto* jet = On<AircraftFlyingSystem>("Jet");
    // The jet's threshold lies above 79.5 and no higher than 79.6. A refused take-off is an
    // ordinary false result, not a failed call.
    EXPECT_EQ(Call(jet, "TakeOff", 79.5), Json(false));
    EXPECT_EQ(Call(jet, "TakeOff", 79.6), Json(true));

    auto* glider = On<GliderFlyingSystem>("Glider");
    // The three numbers are intensity, acceleration and fade-out acceleration, in that order. They
    // may come in brackets or bare, parted by commas or, as in the calls further down, by spaces.
    Call(glider, "AddAirflowForce", "[50,80,15]");
    EXPECT_TRUE(glider->inAirflow);
    EXPECT_EQ(glider->airflowFadeOutAcceleration, 15.0f);
    EXPECT_FLOAT_EQ(glider->targetMeshLocalRotationX, -15.0f);
    Call(glider, "AddAirflowForce", "30, 40, 10");
    EXPECT_EQ(glider->airflowIntensity, 30.0f);

    auto* heli = On<HelicopterFlyingSystem>("Helicopter");
    // Goes the short way across 0: from 350 to 10 is 20 degrees, not 340. The suit's call has its
    // angles the other way round and also gives +20, so the result carries no sign.
    EXPECT_EQ(Call(heli, "DeltaAngle", "350 10"), Json(20.0f));
    Call(heli, "AddHorizontalInput", "1 0");
    // A full input to the right of +1 leans the mesh to -25, the opposite sign.
    EXPECT_FLOAT_EQ(heli->targetMeshLocalRotationZ, -25.0f);
    auto* suit = On<HumanoidAircraftFlyingSystem>("JetSuit");
    EXPECT_EQ(Call(suit, "DeltaAngle", "10 350"), Json(20.0f));

    auto* car = On<FlyingVehicleFlyingSystem>("FlyingCar");
    Call(car, "AddForwardInput", 1.0);
    Call(car, "AddYawInput", 1.0);
    // TakeOff has not been called and no frame runs before the check, so the flag has to be
    // cleared inside this call.
    Call(car, "StopTurning");
    EXPECT_FALSE(car->isTurning);  // driving: levelled at once
}

TEST_F(FlightDescribeTest, AnOperationGivenTheWrongNumbersSaysSoAndChangesNothing) {
    LoadFlyers();
    auto* eagle = On<CreatureFlyingSystem>("Eagle");
    auto* heli = On<HelicopterFlyingSystem>("Helicopter");
    const struct {
        Object* target;
        const char* op;
        const char* arg;
    } cases[] = {
        {eagle, "AddAirflowForce", "50 80"},
        {eagle, "AddAirflowForce", "50 80 15 7"},
        {eagle, "AddAirflowForce", "fifty 80 15"},
        {eagle, "AddAirflowForce", "50 80 1e999"},
        {eagle, "AddAirflowForce", ""},
        {eagle, "AddAirflowForce", "true 80 15"},
        {eagle, "AddAirflowForce", "0x10 80 15"},
        {heli, "AddHorizontalInput", "0,1x"},
        {heli, "DeltaAngle", "350"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a history of one entry means that this call gave exactly one
        // warning.
        Debug::ClearHistory();
        Json result;
        std::string why;
        ASSERT_TRUE(CallOp(c.target, c.op, Json(c.arg), result, why)) << why;
        EXPECT_TRUE(result.is_null()) << c.op << " " << c.arg;
        ASSERT_EQ(Debug::History().size(), 1u) << c.op << " " << c.arg;
        EXPECT_EQ(Debug::History()[0].level, LogLevel::Warning);
        EXPECT_NE(Debug::History()[0].text.find(std::string("wants")), std::string::npos);
        // The warning quotes the argument as it was given; for the empty one that is a pair of
        // quotes with nothing between.
        EXPECT_NE(Debug::History()[0].text.find(std::string("\"") + c.arg + "\""), std::string::npos)
            << Debug::History()[0].text;
    }
    // Checked after all the cases: even where the leading numbers were good, as in 50 80, none of
    // them may have been applied.
    EXPECT_FALSE(eagle->inAirflow);
    EXPECT_FALSE(heli->horizontalMoving);
}

TEST_F(FlightDescribeTest, ABrokenCurveInAFlyerIsRefusedWithItsPlace) {
    SceneFiles files(std::string(ZK_SOURCE_DIR) + "/content");
    const std::string path = testing::TempDir() + "/broken_curve.json";
    {
        // The inner block closes the file before the scene is loaded, so the text is flushed to
        // disk by then.
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({ "objects": [ { "name": "Jet", "components": [ { "type": "AircraftFlyingSystem",
            "speedRemainingPowerRatioAnimationCurve": { "keys": [ { "time": 0, "valu": 1 } ] } } ] } ] })",
                   f);
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(world.LoadSceneNow(
        "Broken", [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); }, LoadSceneMode::Single,
        &error));
    // The message has to give the component type and field as well as the misspelt key, since a
    // scene can hold many curves.
    EXPECT_NE(error.find("AircraftFlyingSystem.speedRemainingPowerRatioAnimationCurve"), std::string::npos) << error;
    EXPECT_NE(error.find("valu"), std::string::npos) << error;
    std::remove(path.c_str());
}

}  // namespace
}  // namespace zk
