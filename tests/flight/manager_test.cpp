// The flyer manager's dispatch by flyer id, its mode switch and the first click, on a world
// built in code with a recording flyer in each of the thirteen places.
#include <array>
#include <string>

#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "engine/physics/collider.h"
#include "flight/trigger_volume.h"
#include "tests/flight/flight_test_util.h"

namespace zk::flighttest {
namespace {

// Builds just the manager, thirteen flyers and the walker, with no canvas, so these tests cover
// what the manager tells its components and not the HUD. LoadScene isn't called; the constructor
// fills manager and walker itself.
class ManagerDispatchTest : public FlightSceneTest {
protected:
    ManagerDispatchTest() {
        GameObject* scripts = GameObject::Create("Scripts");
        manager = scripts->AddComponent<Manager>();
        // Ordered by id, as the loop below stores flyer id at places[id - 1]. The list needs
        // kFlyerCount entries, or the loop runs past its end.
        Ref<FlyerController>* places[] = {&manager->duckBirdController,         &manager->eagleController,
                                          &manager->dragonBirdController,       &manager->airlinerAircraftController,
                                          &manager->jetAircraftController,      &manager->helicopterController,
                                          &manager->droneController,            &manager->flyingCarController,
                                          &manager->humanoidAircraftController, &manager->parachuteGliderController,
                                          &manager->gliderController,           &manager->viteAereaController,
                                          &manager->paperAirPlaneGliderController};
        for (int id = 1; id <= Manager::kFlyerCount; ++id) {
            GameObject* g = GameObject::Create("Flyer" + std::to_string(id));
            // The x coordinate equals the id, so a flyer that has been moved can be told from one
            // left at its start: flyer 6 belongs at (6, 0, 0).
            g->transform()->SetPosition(Vector3(float(id), 0.0f, 0.0f));
            flyers[id - 1] = g->AddComponent<RecordingFlyer>();
            *places[id - 1] = flyers[id - 1];
            GameObject* cam = GameObject::Create("Camera" + std::to_string(id));
            cam->transform()->SetParent(g->transform(), false);
            flyers[id - 1]->characterCamera = cam->AddComponent<Camera>();
            cam->AddComponent<AudioListener>();
        }
        // Flyers 1 to 6, 8 and 9 have no flight model here. The drone and the gliders do, because
        // some of their releases are dispatched to the model and not to the controller.
        drone = Obj("Flyer7")->AddComponent<HelicopterFlyingSystem>();
        for (int id = Manager::kFirstGlider; id <= Manager::kFlyerCount; ++id)
            gliders[id - Manager::kFirstGlider] = Obj("Flyer" + std::to_string(id))->AddComponent<GliderFlyingSystem>();

        GameObject* w = GameObject::Create("ThirdPersonCharacter");
        walker = w->AddComponent<ThirdPersonCharacter>();
        GameObject* arm = GameObject::Create("SpringArm");
        arm->transform()->SetParent(w->transform(), false);
        GameObject* cam = GameObject::Create("WalkerCamera");
        cam->transform()->SetParent(arm->transform(), false);
        cam->transform()->SetLocalPosition(Manager::kWalkerCameraRest);
        walker->characterCamera = cam->AddComponent<Camera>();
        walker->characterCameraTransform = cam->transform();
        cam->AddComponent<AudioListener>();
        walker->manager = manager;
        manager->thirdPersonCharacterController = walker;
        // Runs the starts after the wiring, so they find the references filled.
        world.Frames(1);
    }

    // Ids count from 1 and the array from 0. Id 0, which stands for no flyer, must not be passed.
    RecordingFlyer* FlyerOf(int id) { return flyers[id - 1]; }
    // Everything each flyer was asked, as "id:Call" lines.
    std::vector<std::string> AllCalls() {
        // Goes through the whole array and not just the possessed flyer, so a call that reaches
        // the wrong one shows up, as in "7:Ascend" where "6:Ascend" was wanted. Lines are grouped
        // by id; within a flyer they keep the order of arrival.
        std::vector<std::string> out;
        for (int id = 1; id <= Manager::kFlyerCount; ++id)
            for (const auto& c : FlyerOf(id)->calls) out.push_back(std::to_string(id) + ":" + c);
        return out;
    }
    // Invokes the operation by name, as a button binding does, with an empty argument. A call that
    // can't be made fails here with its reason, and is not mistaken for an action that reached no
    // flyer.
    void Call(const char* op) {
        Json result;
        std::string why;
        ASSERT_TRUE(CallOp(manager, op, Json(), result, why)) << op << ": " << why;
    }

    std::array<RecordingFlyer*, Manager::kFlyerCount> flyers{};
    HelicopterFlyingSystem* drone = nullptr;
    std::array<GliderFlyingSystem*, 4> gliders{};
};

// The click and hold operations, by id: what reaches the possessed flyer, or "" for nothing.
struct DispatchCase {
    const char* op;
    int id;
    const char* call;
};
// One operation can end in different actions: MobileUp is MobilePointUp for id 4, Ascend for 6 and
// VerticalBoost for 9. TakeOffOrLand is TakeOff for the creatures, SwitchHoverModeOnOrOff for 9
// and nothing for the gliders. Ids 0 and 14 lie outside the thirteen flyers and must reach
// nothing. The drone's up and down releases and the gliders' turn releases are left out, since
// they go to flight models and are tested below.
const DispatchCase kDispatch[] = {
    {"TakeOffOrLand", 1, "TakeOff"},          {"TakeOffOrLand", 2, "TakeOff"},
    {"TakeOffOrLand", 3, "TakeOff"},          {"TakeOffOrLand", 4, "TakeOffOrLand"},
    {"TakeOffOrLand", 5, "TakeOffOrLand"},    {"TakeOffOrLand", 6, "TakeOffOrLand"},
    {"TakeOffOrLand", 7, "TakeOffOrLand"},    {"TakeOffOrLand", 8, "TakeOffOrLand"},
    {"TakeOffOrLand", 9, "SwitchHoverModeOnOrOff"},
    {"TakeOffOrLand", 10, ""},                {"TakeOffOrLand", 13, ""},
    {"Boost", 1, "Boost"},                    {"Boost", 5, "Boost"},
    {"Boost", 9, "Boost"},                    {"Boost", 10, ""},
    {"Boost", 12, ""},                        {"Drop", 2, "Drop"},
    {"Drop", 1, ""},                          {"Drop", 4, ""},
    {"MobileUp", 2, ""},                      {"MobileUp", 4, "MobilePointUp"},
    {"MobileUp", 6, "Ascend"},                {"MobileUp", 7, "Ascend"},
    {"MobileUp", 8, "MobilePointUp"},         {"MobileUp", 9, "VerticalBoost"},
    {"MobileUp", 11, "MobilePointUp"},        {"MobileUp", 12, "MobilePointUp"},
    {"MobileDown", 3, ""},                    {"MobileDown", 5, "MobilePointDown"},
    {"MobileDown", 6, "Descend"},             {"MobileDown", 7, "Descend"},
    {"MobileDown", 8, "MobilePointDown"},     {"MobileDown", 9, ""},
    {"MobileDown", 13, "MobilePointDown"},    {"MobileReleaseUp", 4, ""},
    {"MobileReleaseUp", 6, "MobileStopAscendOrDescend"},
    {"MobileReleaseDown", 6, "MobileStopAscendOrDescend"},
    {"MobileReleaseUp", 8, ""},               {"MobileReleaseDown", 9, ""},
    {"MobileReleaseUp", 11, ""},              {"MobileTurnLeft", 1, ""},
    {"MobileTurnLeft", 4, "MobileTurnLeft"},  {"MobileTurnRight", 6, "MobileTurnRight"},
    {"MobileTurnLeft", 7, "MobileTurnLeft"},  {"MobileTurnLeft", 8, ""},
    {"MobileTurnRight", 9, ""},               {"MobileTurnRight", 10, "MobileTurnRight"},
    {"MobileTurnLeft", 12, "MobileTurnLeft"}, {"MobileReleaseTurnLeft", 4, ""},
    {"MobileReleaseTurnRight", 6, ""},        {"MobileRollLeft", 3, ""},
    {"MobileRollLeft", 5, "MobileRollLeft"},  {"MobileRollRight", 6, ""},
    {"MobileRollRight", 8, ""},               {"MobileRollLeft", 9, ""},
    {"MobileRollRight", 11, "MobileRollRight"}, {"MobileRollLeft", 12, "MobileRollLeft"},
    {"TakeOffOrLand", 0, ""},                 {"Boost", 0, ""},
    {"MobileUp", 0, ""},                      {"MobileRollLeft", 14, ""},
};

TEST_F(ManagerDispatchTest, EachButtonReachesOnlyThePossessedFlyersOwnAction) {
    for (const DispatchCase& c : kDispatch) {
        // The flyers live through the whole table, so the calls of the row before have to go
        // first.
        for (RecordingFlyer* f : flyers) f->calls.clear();
        manager->possessedControllerId = c.id;
        Call(c.op);
        std::vector<std::string> want;
        // An empty string starts with its terminating zero, so such a row adds nothing and the
        // expected list stays empty. The row for Drop with id 2 wants exactly one line, "2:Drop".
        if (*c.call) want.push_back(std::to_string(c.id) + ":" + c.call);
        EXPECT_EQ(AllCalls(), want) << c.op << " with id " << c.id;
    }
}

TEST_F(ManagerDispatchTest, ReleasesGoToTheFlightModelsOfTheDroneAndTheGliders) {
    manager->possessedControllerId = 7;
    for (const char* op : {"MobileReleaseUp", "MobileReleaseDown"}) {
        // Cleared before each operation, or the second would pass on the flag set by the first.
        drone->verticalSlowingDown = false;
        Call(op);
        EXPECT_TRUE(drone->verticalSlowingDown) << op;
    }
    for (int id = Manager::kFirstGlider; id <= Manager::kFlyerCount; ++id) {
        manager->possessedControllerId = id;
        for (const char* op : {"MobileReleaseTurnLeft", "MobileReleaseTurnRight"}) {
            // 9 is a non-zero marker. With id 11 possessed, the release must bring glider 11 to 0
            // and leave 10, 12 and 13 at 9.
            for (GliderFlyingSystem* g : gliders) g->targetMeshLocalRotationY = 9.0f;
            Call(op);
            for (int other = Manager::kFirstGlider; other <= Manager::kFlyerCount; ++other)
                EXPECT_EQ(gliders[other - Manager::kFirstGlider]->targetMeshLocalRotationY, other == id ? 0.0f : 9.0f)
                    << op << " with id " << id << ", glider " << other;
        }
    }
    // The helicopter's own flight model is not the drone's: its release goes to its controller.
    manager->possessedControllerId = 6;
    // Cleared again, as the loop above left it true. With id 6 it must stay false; the release is
    // recorded by flyer 6 as MobileStopAscendOrDescend, as the dispatch table has it.
    drone->verticalSlowingDown = false;
    Call("MobileReleaseUp");
    EXPECT_FALSE(drone->verticalSlowingDown);
}

TEST_F(ManagerDispatchTest, TakingAFlyerIntoUseMovesOnlyThoseThatStartElsewhere) {
    struct Place {
        int id;
        Vector3 at;
    };
    // Flyers that aren't moved are expected at x = id, where the constructor put them. Ids 4 and 5
    // share one start, the four gliders another at height 150, and 9 has its own.
    const Place kPlaces[] = {{1, {1, 0, 0}},         {2, {2, 0, 0}},         {3, {3, 0, 0}},
                             {4, {141, 2.5f, 507}},  {5, {141, 2.5f, 507}},  {6, {6, 0, 0}},
                             {7, {7, 0, 0}},         {8, {8, 0, 0}},         {9, {2.5f, 0, 407}},
                             {10, {100, 150, 460}},  {11, {100, 150, 460}},  {12, {100, 150, 460}},
                             {13, {100, 150, 460}}};
    for (const Place& p : kPlaces) {
        // UseFlyer turns the walker off and the transfer on, and it does nothing while the walker
        // is off, so both are put back for each id.
        walker->activated = true;
        manager->enabledCameraTransfer = false;
        manager->possessedControllerId = p.id;
        manager->UseFlyer();
        EXPECT_TRUE(manager->enabledCameraTransfer) << p.id;
        EXPECT_FALSE(walker->activated) << p.id;
        Vector3 at = Obj("Flyer" + std::to_string(p.id))->transform()->position();
        EXPECT_LT(Distance(at, p.at), 1e-4f) << p.id;
    }
}

TEST_F(ManagerDispatchTest, UseDoesNothingWithoutAFlyerOrWhileTheWalkerIsOff) {
    manager->possessedControllerId = 0;
    manager->UseFlyer();
    EXPECT_FALSE(manager->enabledCameraTransfer);
    EXPECT_TRUE(walker->activated);

    // Flyer 4 is one that use would move to (141, 2.5, 507). Finding it still at (4, 0, 0) shows
    // that a walker out of control stops the call before the flyer is placed.
    manager->possessedControllerId = 4;
    walker->activated = false;
    manager->UseFlyer();
    EXPECT_FALSE(manager->enabledCameraTransfer);
    EXPECT_EQ(Obj("Flyer4")->transform()->position(), Vector3(4, 0, 0));

    // An id that names no wired flyer (a volume's bad scene value) leaves the walker in control.
    walker->activated = true;
    manager->possessedControllerId = 14;
    // Fourteen is one past the last flyer. The refusal is logged with the id, and the walker has
    // to keep control, since no flyer would take it over.
    manager->UseFlyer();
    EXPECT_FALSE(manager->enabledCameraTransfer);
    EXPECT_TRUE(walker->activated);
    EXPECT_TRUE(Debug::HistoryContains("Manager: flyer 14 has no controller, it cannot be used"));
}

TEST_F(ManagerDispatchTest, TheModeSwitchFlipsTheSharedFlagAndThePossessedFlyersOwn) {
    EXPECT_FALSE(Manager::MobileInputControl());
    manager->possessedControllerId = 0;
    // Switching the mode also enables control, without a click, and frees the cursor for touch.
    // With id 0 there is no possessed flyer, so the flyers' own flags stay false.
    manager->SwitchBetweenMobileAndPC();
    EXPECT_TRUE(Manager::MobileInputControl());
    EXPECT_TRUE(Manager::EnabledControl());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
    for (RecordingFlyer* f : flyers) EXPECT_FALSE(f->mobileInputControl);

    // Standing in a volume, the not yet possessed flyer's flag is inverted, not copied.
    manager->possessedControllerId = 5;
    // Set to match the shared flag, which the first switch left on. The two then go off together
    // and come back on together.
    FlyerOf(5)->mobileInputControl = true;
    manager->SwitchBetweenMobileAndPC();
    EXPECT_FALSE(Manager::MobileInputControl());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_FALSE(FlyerOf(5)->mobileInputControl);
    manager->SwitchBetweenMobileAndPC();
    EXPECT_TRUE(FlyerOf(5)->mobileInputControl);
    EXPECT_TRUE(Manager::MobileInputControl());
}

TEST_F(ManagerDispatchTest, AFlyerLeftInTouchModeStartsInTheModeTheHudStartsIn) {
    manager->possessedControllerId = 8;
    FlyerOf(8)->mobileInputControl = true;  // left so at the last flight
    ASSERT_FALSE(Manager::MobileInputControl());
    // Use brings the flyer's own flag into line with the shared one, which is off. A later switch
    // inverts both, so flags that started apart would stay apart.
    manager->UseFlyer();
    EXPECT_FALSE(FlyerOf(8)->mobileInputControl);
}

// Scene files, button bindings and scripts reach the flight systems by these names.
TEST(FlyerNames, EveryFieldAndOperationGoesByTheGamesOwnName) {
    // A plain TEST without the flight fixture, so the types have to be registered here.
    RegisterTypes();
    // Names are looked up as strings at run time, so a field or operation renamed in the schema
    // still compiles and then fails here. The key help panels are sampled by controlText1,
    // controlText7 and controlText13.
    const struct {
        const char* type;
        std::vector<const char*> fields, ops;
    } cases[] = {
        {"Manager",
         {"possessedControllerId", "duckBirdController", "eagleController", "dragonBirdController",
          "thirdPersonCharacterController", "airlinerAircraftController", "jetAircraftController",
          "helicopterController", "droneController", "flyingCarController", "humanoidAircraftController",
          "parachuteGliderController", "gliderController", "viteAereaController", "paperAirPlaneGliderController",
          "enabledControl", "enabledCameraTransfer", "resetCameraLogic", "mobileInputControl", "flyerLayer", "useImage",
          "pcImage", "mobileImage", "joystick", "directionButtonGroup", "rollButtonGroup", "downButton",
          "turnLeftButton", "turnRightButton", "switchToPCOrMobileModeButton", "upButtonText", "downButtonText",
          "takeOffOrLandText", "speedText", "powerProgressBar", "powerProgressBarText", "weightProgressBar",
          "takeOffOrLandButton",
          "takeOffImage", "landImage", "boostButton", "boostImage", "normalSpeedImage", "dropButton", "resetButton",
          "controlText1", "controlText7", "controlText13", "cameraTransferTimeout"},
         {"UseFlyer", "SwitchBetweenMobileAndPC", "LockMouse", "UnlockMouse", "TakeOffOrLand", "Boost", "Drop",
          "MobileUp", "MobileDown", "MobileTurnLeft", "MobileTurnRight", "MobileRollLeft", "MobileRollRight",
          "MobileReleaseUp", "MobileReleaseDown", "MobileReleaseTurnLeft", "MobileReleaseTurnRight",
          "CameraTransferLogic", "CameraTransferLerp", "ResetCamera", "ResetCameraLogic", "ResetCameraLerp",
          "InitializeUI", "HideOrUnhideUI", "SetUseImageVisibility", "SetControlTextVisibility"}},
        {"TriggerVolume", {"manager", "flyerId"}, {}},
        {"Up", {"manager", "buttonDown"}, {}},
        {"Down", {"manager", "buttonDown"}, {}},
        {"TurnLeft", {"manager", "buttonDown"}, {}},
        {"TurnRight", {"manager", "buttonDown"}, {}},
        {"RollLeft", {"manager", "buttonDown"}, {}},
        {"RollRight", {"manager", "buttonDown"}, {}},
        {"Joystick",
         {"joystickBackgroundTransform", "joystickControllerTransform", "reset", "maxMovingDistance", "isMoving",
          "direction", "x", "y", "inputAxisX", "inputAxisY"},
         {}},
        {"ThirdPersonCharacter",
         {"characterTransform", "springArmTransform", "characterCameraTransform", "characterCamera", "manager",
          "activated", "targetCharacterPosition", "cameraSpeed", "characterMovementSpeed", "arrowKeyDown"},
         {"Activate", "Deactivate"}},
        {"FlyerController", {"activated", "mobileInputControl", "characterCamera"}, {"Activate", "Deactivate"}},
    };
    for (const auto& c : cases) {
        const ComponentType* type = TypeRegistry::Get().Find(c.type);
        // Fatal, since the loops below go through type; the names use EXPECT, so one run can list
        // several that aren't found.
        ASSERT_NE(type, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(type->schema.FindField(f), nullptr) << c.type << "." << f;
        for (const char* o : c.ops) EXPECT_NE(type->schema.FindOp(o), nullptr) << c.type << "." << o;
    }
}

TEST_F(ManagerDispatchTest, ThePoseOperationTakesSixNumbersOrSaysWhatItWanted) {
    manager->enabledCameraTransfer = true;
    // The operation is called outside a frame, so the step length is set by hand.
    Time::deltaTime = 0.3f;
    Json result;
    std::string why;
    ASSERT_TRUE(CallOp(manager, "CameraTransferLerp", Json("1 2 3 0 90 0"), result, why)) << why;
    EXPECT_EQ(result, Json(true));
    EXPECT_FALSE(walker->characterCamera->enabled());
    // Put on again so that it can be seen to survive the bad call.
    manager->enabledCameraTransfer = true;
    // Three numbers are refused inside the operation: CallOp itself still returns true, the result
    // is false, the transfer stays on and the log says what was wanted.
    ASSERT_TRUE(CallOp(manager, "CameraTransferLerp", Json("1 2 3"), result, why)) << why;
    EXPECT_EQ(result, Json(false));
    EXPECT_TRUE(manager->enabledCameraTransfer);
    EXPECT_TRUE(Debug::HistoryContains("wants a position and three angles"));
}

// --- the frame update: first click, M and H -------------------------------------------------

class ManagerFrameTest : public FlightSceneTest {};

TEST_F(ManagerFrameTest, TheFirstClickEnablesControlAndRemovesTheStartScreen) {
    LoadScene();
    ASSERT_NE(Obj("StartingCanvas"), nullptr);
    EXPECT_FALSE(Manager::EnabledControl());
    EXPECT_FALSE(Shown("Canvas/FlyerLayer"));
    EXPECT_FALSE(Shown("Canvas/UseImage"));
    EXPECT_TRUE(walker->activated);
    // A press alone is not the click: the release is.
    Input::SetKeyState(KeyCode::Mouse0, true);
    // Two frames with the button held, so neither the press nor the holding enables control.
    world.Frames(2);
    EXPECT_FALSE(Manager::EnabledControl());
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(2);
    EXPECT_TRUE(Manager::EnabledControl());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_EQ(Obj("StartingCanvas"), nullptr);
}

TEST_F(ManagerFrameTest, MSwitchesTheModeAndHTogglesTheHudButNotInTheSameFrame) {
    LoadScene();
    EnableControl();
    TapKey(KeyCode::M);
    EXPECT_TRUE(Manager::MobileInputControl());
    EXPECT_TRUE(Shown("Canvas/FlyerLayer"));
    // Walking (id 0): no direction buttons, the joystick in touch mode, take-off, boost, power.
    EXPECT_FALSE(Shown("Canvas/FlyerLayer/DirectionButtons"));
    EXPECT_TRUE(Shown("Canvas/FlyerLayer/Joystick"));
    EXPECT_TRUE(Shown("Canvas/FlyerLayer/TakeOffButton"));
    EXPECT_TRUE(Shown("Canvas/FlyerLayer/PowerBar"));
    TapKey(KeyCode::H);
    EXPECT_FALSE(Shown("Canvas/FlyerLayer"));
    TapKey(KeyCode::H);
    EXPECT_TRUE(Shown("Canvas/FlyerLayer"));
    // Both keys go down in one frame with the HUD showing. Had H been heard too, the layer would
    // be hidden afterwards; instead the mode goes back to PC and the layer stays.
    Input::SetKeyState(KeyCode::M, true);
    Input::SetKeyState(KeyCode::H, true);
    world.Frames(1);
    Input::SetKeyState(KeyCode::M, false);
    Input::SetKeyState(KeyCode::H, false);
    world.Frames(1);
    EXPECT_FALSE(Manager::MobileInputControl());
    EXPECT_TRUE(Shown("Canvas/FlyerLayer"));  // the mode switch shows it; H was not heard
}

// A scene saved while a flyer was being taken into use (the pictures of a flyer in flight are
// made from one) starts as F leaves things; one saved walking starts with the walker in control.
TEST_F(ManagerFrameTest, ASceneSavedMidTransferStartsWithTheWalkerOutOfControlAndTheHudLaidOut) {
    struct Saved {
        int id;
        bool transfer;
        bool walkerInControl;
    };
    // In these cases the walker is out of control where a transfer is on and an id is set: id 11
    // without a transfer leaves it in control, and so does a transfer with id 0.
    for (Saved c : {Saved{11, true, false}, Saved{2, true, false}, Saved{11, false, true}, Saved{0, true, true}}) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << (c.transfer ? " in transfer" : ""));
        LoadScene();
        manager->possessedControllerId = c.id;
        manager->enabledCameraTransfer = c.transfer;
        // Hidden first, so that finding it shown is the work of Start.
        Obj("Canvas/FlyerLayer")->SetActive(false);
        // Start has run once already in LoadScene, before the id and the flag were set, so it is
        // called again by hand.
        manager->Start();  // as the saved scene's start runs it
        EXPECT_EQ(walker->activated, c.walkerInControl);
        EXPECT_EQ(Shown("Canvas/FlyerLayer"), !c.walkerInControl);
        if (!c.walkerInControl) {
            // The drop button belongs to id 2 alone, so it tells whether the layout was made for
            // the right flyer.
            EXPECT_EQ(Shown("Canvas/FlyerLayer/DropButton"), c.id == 2);
        }
    }
}

TEST_F(ManagerFrameTest, TheModeButtonAndTheHudButtonsAreWiredWhenTheSceneStarts) {
    LoadScene();
    EnableControl();
    // The id is set without UseFlyer, so the walker is still in control; the mode switch reaches
    // the glider by its id.
    manager->possessedControllerId = 11;
    auto button = [](const char* path) { return Obj(path)->GetComponent<Button>(); };
    manager->InitializeUI();
    button("Canvas/FlyerLayer/ModeButton")->Press();
    EXPECT_TRUE(Manager::MobileInputControl());
    EXPECT_TRUE(Flyer("Glider")->mobileInputControl);
    // The reset starts the camera's return and puts the shared mode back to PC.
    button("Canvas/FlyerLayer/ResetButton")->Press();
    EXPECT_TRUE(manager->resetCameraLogic);
    EXPECT_FALSE(Manager::MobileInputControl());
}

// --- the trigger volumes --------------------------------------------------------------------

class TriggerVolumeTest : public FlightSceneTest {
protected:
    Collider* ColliderNamed(const char* name) {
        GameObject* g = GameObject::Create(name);
        return g->AddComponent<BoxCollider>();
    }
    // Tests fetch the volume and call its handlers directly, which fixes the order of enters and
    // exits without moving bodies. The last test leaves that to the physics.
    TriggerVolume* Volume(const char* path) { return Obj(path)->GetComponent<TriggerVolume>(); }
};

TEST_F(TriggerVolumeTest, OnlyTheWalkerSetsAndClearsTheFlyerId) {
    LoadScene();
    Collider* crate = ColliderNamed("Crate");
    Collider* walkerBody = Obj("ThirdPersonCharacter")->GetComponent<Collider>();
    ASSERT_NE(walkerBody, nullptr);
    Volume("GliderVolume")->OnTriggerEnter(crate);
    EXPECT_EQ(manager->possessedControllerId, 0);
    EXPECT_FALSE(Shown("Canvas/UseImage"));

    Volume("GliderVolume")->OnTriggerEnter(walkerBody);
    EXPECT_EQ(manager->possessedControllerId, 11);
    EXPECT_TRUE(Shown("Canvas/UseImage"));
    EXPECT_TRUE(Shown("Canvas/ControlText11"));
    // A second volume replaces the id and shows its own panel.
    Volume("EagleVolume")->OnTriggerEnter(walkerBody);
    EXPECT_EQ(manager->possessedControllerId, 2);
    EXPECT_TRUE(Shown("Canvas/ControlText2"));
    Volume("EagleVolume")->OnTriggerExit(crate);
    EXPECT_EQ(manager->possessedControllerId, 2);
    EXPECT_FALSE(Shown("Canvas/ControlText11"));  // one panel at a time
    // Leaving either clears the id and the prompt; the key help is the pad still stood on.
    Volume("GliderVolume")->OnTriggerExit(walkerBody);
    // The id was the eagle's, yet leaving the glider's volume clears it: an exit doesn't compare
    // the id with its own.
    EXPECT_EQ(manager->possessedControllerId, 0);
    EXPECT_FALSE(Shown("Canvas/UseImage"));
    EXPECT_TRUE(Shown("Canvas/ControlText2"));
    EXPECT_FALSE(Shown("Canvas/ControlText11"));
    Volume("EagleVolume")->OnTriggerExit(walkerBody);
    EXPECT_FALSE(Shown("Canvas/ControlText2"));
}

// The walker in or out of control as the volumes see it: walking, taking a flyer (the view on
// its way), flying, and walking again while the view glides back.
TEST_F(TriggerVolumeTest, VolumesChangeTheIdOnlyWhileTheWalkerIsInControl) {
    LoadScene();
    EnableControl();
    Collider* walkerBody = Obj("ThirdPersonCharacter")->GetComponent<Collider>();
    Volume("GliderVolume")->OnTriggerEnter(walkerBody);
    // Checked first because UseFlyer has no effect when no flyer can be used, and the rest would
    // then test the wrong state.
    ASSERT_TRUE(manager->CanUseFlyer());
    manager->UseFlyer();
    ASSERT_TRUE(manager->enabledCameraTransfer);
    struct Moment {
        const char* what;
        bool flying;  // else the view is on its way
    };
    for (Moment m : {Moment{"transfer", false}, Moment{"flight", true}}) {
        SCOPED_TRACE(m.what);
        if (m.flying) {
            // Gives the transfer time to finish; the glider's activation proves that it has.
            world.Seconds(3.0);
            ASSERT_TRUE(Flyer("Glider")->activated);
        }
        // The glider's own volume goes with it, another one passes the walker by.
        Volume("GliderVolume")->OnTriggerExit(walkerBody);
        // Entering would set 2 and leaving would set 0 if the volumes still acted, so an id of 11
        // rules out both.
        Volume("EagleVolume")->OnTriggerEnter(walkerBody);
        Volume("EagleVolume")->OnTriggerExit(walkerBody);
        EXPECT_EQ(manager->possessedControllerId, 11);
        world.Frames(1);
        EXPECT_FALSE(Shown("Canvas/UseImage"));
        EXPECT_TRUE(Shown("Canvas/ControlText11"));  // the help of the flyer in use
        EXPECT_FALSE(Shown("Canvas/ControlText2"));
    }
    // R is heard, the walker comes back and the id is cleared at the end of the return.
    TapKey(KeyCode::R);
    // Control goes back to the walker within the two frames of the tap, while the view is still on
    // its way.
    EXPECT_FALSE(Flyer("Glider")->activated);
    EXPECT_TRUE(walker->activated);
    EXPECT_FALSE(Shown("Canvas/ControlText11"));  // the walker stands on no pad
    // Stepping onto the eagle's pad while the view glides back: its help, but no prompt,
    // since F would do nothing; after the return the id is 0 until the walker steps on again.
    Volume("EagleVolume")->OnTriggerEnter(walkerBody);
    world.Frames(1);
    EXPECT_TRUE(Shown("Canvas/ControlText2"));
    EXPECT_FALSE(Shown("Canvas/UseImage"));
    // The return ends within this time and clears the id. The eagle's enter came during the return
    // and so leaves no id behind, although its help panel stays.
    world.Seconds(3.0);
    EXPECT_FALSE(manager->resetCameraLogic);
    EXPECT_EQ(manager->possessedControllerId, 0);
    EXPECT_FALSE(Shown("Canvas/UseImage"));
    EXPECT_TRUE(Shown("Canvas/ControlText2"));
    // The id is set on entering and not by standing there, so the walker has to leave and enter
    // again.
    Volume("EagleVolume")->OnTriggerExit(walkerBody);
    world.Frames(1);
    EXPECT_FALSE(Shown("Canvas/ControlText2"));
    Volume("EagleVolume")->OnTriggerEnter(walkerBody);
    world.Frames(1);
    EXPECT_EQ(manager->possessedControllerId, 2);
    EXPECT_TRUE(Shown("Canvas/UseImage"));
    EXPECT_TRUE(Shown("Canvas/ControlText2"));
}

TEST_F(TriggerVolumeTest, TheWalkerWalkingInIsSeenByThePhysicsVolumes) {
    LoadScene();
    EnableControl();
    // No handler is called here: the enters and exits come from the physics as the walker's
    // collider moves. The frame counts depend on the walking speed and on where the fixture puts
    // the volumes, so a change to either may need new counts.
    Input::SetKeyState(KeyCode::W, true);
    world.Frames(8);
    Input::SetKeyState(KeyCode::W, false);
    world.Seconds(1.0);
    EXPECT_EQ(manager->possessedControllerId, 11);
    // Turned round, it walks out and on into the eagle's volume.
    Input::SetKeyState(KeyCode::S, true);
    // Fifteen frames back against eight forward, so the walker passes its starting place and goes
    // on to the other side.
    world.Frames(15);
    Input::SetKeyState(KeyCode::S, false);
    world.Seconds(1.0);
    // Reaching 2 needs the glider's exit to come before the eagle's enter, as an exit after it
    // would clear the id.
    EXPECT_EQ(manager->possessedControllerId, 2);
    EXPECT_TRUE(Shown("Canvas/UseImage"));
}

}  // namespace
}  // namespace zk::flighttest
