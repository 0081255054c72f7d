// The flight-systems fixture (tests/flight/fixtures/flight_systems.json) loaded into a fresh
// world, and a recording flyer that stands in for any of the thirteen controllers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "flight/flight.h"
#include "flight/flyer_controller.h"
#include "flight/manager.h"
#include "flight/third_person_character.h"
#include "tests/support/scene_test.h"

namespace zk::flighttest {

// Says which of the manager's actions reached it, in order, and reports the flags it is given.
class RecordingFlyer final : public FlyerController {
public:
    static void Describe(Schema<RecordingFlyer>& s) { s.Inherit<FlyerController>(); }

    // Grows for as long as the flyer lives; a test that reuses one flyer for several cases clears
    // it between them.
    std::vector<std::string> calls;
    // A test sets these by hand and the getters below hand them back. The recorded actions don't
    // touch them, so after TakeOff() the takeOff flag is still false.
    bool takeOff = false, boosting = false, hoverMode = false;
    float groundSpeed = 0.0f;

    // Each action appends its own method name. The dispatch table in manager_test.cpp compares
    // against these strings, so a renamed action needs its text changed in both places.
    void TakeOff() override { calls.push_back("TakeOff"); }
    void TakeOffOrLand() override { calls.push_back("TakeOffOrLand"); }
    void SwitchHoverModeOnOrOff() override { calls.push_back("SwitchHoverModeOnOrOff"); }
    void Boost() override { calls.push_back("Boost"); }
    void Drop() override { calls.push_back("Drop"); }
    void MobilePointUp() override { calls.push_back("MobilePointUp"); }
    void MobilePointDown() override { calls.push_back("MobilePointDown"); }
    void Ascend() override { calls.push_back("Ascend"); }
    void Descend() override { calls.push_back("Descend"); }
    void MobileStopAscendOrDescend() override { calls.push_back("MobileStopAscendOrDescend"); }
    void VerticalBoost() override { calls.push_back("VerticalBoost"); }
    void MobileTurnLeft() override { calls.push_back("MobileTurnLeft"); }
    void MobileTurnRight() override { calls.push_back("MobileTurnRight"); }
    void MobileRollLeft() override { calls.push_back("MobileRollLeft"); }
    void MobileRollRight() override { calls.push_back("MobileRollRight"); }
    bool TakeOffFlag() const override { return takeOff; }
    bool BoostingFlag() const override { return boosting; }
    bool HoverModeFlag() const override { return hoverMode; }
    float GroundMovementSpeed() const override { return groundSpeed; }
};

inline void RegisterTypes() {
    testsupport::RegisterRooms({RegisterCameraTypes, RegisterInputTypes, RegisterUiTypes, RegisterPhysicsTypes,
                                RegisterAudioTypes, RegisterFlightTypes});
}

class FlightSceneTest : public testsupport::SceneTest {
protected:
    // The body runs after world is built but before a derived fixture's constructor, so the
    // component types are registered by the time ManagerDispatchTest adds components. Clearing the
    // log history keeps HistoryContains from matching another test's messages, and the clock is
    // reset because a test may write Time::deltaTime itself.
    FlightSceneTest() {
        RegisterTypes();
        Debug::ClearHistory();
        Time::Reset();
    }
    ~FlightSceneTest() override { Debug::ResetForTests(); }

    // Can be called more than once in a test: manager and walker are looked up afresh after each
    // load. A failed ASSERT returns from this function alone, and the calling test goes on.
    void LoadScene() {
        SceneFiles files(std::string(ZK_SOURCE_DIR) + "/content");
        const std::string path = std::string(ZK_SOURCE_DIR) + "/tests/flight/fixtures/flight_systems.json";
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow(
            "FlightSystems", [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); },
            LoadSceneMode::Single, &error))
            << error;
        world.Frames(1);  // the starts
        manager = Obj("Scripts")->GetComponent<Manager>();
        walker = Obj("ThirdPersonCharacter")->GetComponent<ThirdPersonCharacter>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(walker, nullptr);
    }
    // The first click: control enabled, as the player's first tap does it.
    void EnableControl() { TapKey(KeyCode::Mouse0); }
    // Down for a frame, then up: the frame after the press is the one that sees the release.
    void TapKey(KeyCode k) {
        // A tap costs two frames, so whatever runs on time moves on by two frames as well.
        Input::SetKeyState(k, true);
        world.Frames(1);
        Input::SetKeyState(k, false);
        world.Frames(1);
    }
    // Asks for the base type, so one helper serves the different controllers.
    FlyerController* Flyer(const std::string& path) { return Obj(path)->GetComponent<FlyerController>(); }
    Transform* WalkerCamera() { return walker->characterCameraTransform.get(); }

    World world;
    // Both stay null until LoadScene finds them or, in ManagerDispatchTest, the constructor
    // creates them.
    Manager* manager = nullptr;
    ThirdPersonCharacter* walker = nullptr;
};

}  // namespace zk::flighttest
