// The objective-course fixture (tests/game/fixtures/objectives/scenes/Controller.json) loaded as
// the level scene, over the level scene test's fresh world, store and fakes.
#pragma once
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_ai.h"
#include "game/check_point.h"
#include "game/drop_item_trigger.h"
#include "game/fill_bar.h"
#include "game/object_detect.h"
#include "game/speed_trap.h"
#include "game/track_distance.h"
#include "game/trigger_event.h"
#include "game_test_util.h"

namespace zk::gametest {

inline const std::string kObjectives =
    std::string(ZK_SOURCE_DIR) + "/tests/game/fixtures/objectives/scenes/Controller.json";

class ObjectivesTest : public LevelSceneTest {
protected:
    ObjectivesTest() {
        world.RegisterScene("Controller", [](Scene& s, std::string& e) {
            SceneFiles files(std::string(ZK_SOURCE_DIR) + "/tests/game/fixtures/objectives");
            return files.BuildSceneFile(kObjectives, s, e);
        });
    }
    ~ObjectivesTest() override { Input::SetKeyState(KeyCode::P, false); }

    // Puts the player car at rest at (x, 0.6, z); the triggers notice it in the next physics step.
    static void PlaceCar(float z, float x = 0.0f) { Place("Car0", z, x); }
    static void Place(const std::string& path, float z, float x = 0.0f) {
        GameObject* g = Obj(path);
        g->transform()->SetPosition(Vector3(x, 0.6f, z));
        if (auto* rb = g->GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vector3(0.0f));
            rb->SetAngularVelocity(Vector3(0.0f));
        }
    }
    // A press of the grab key as the player makes one.
    void Grab() {
        Input::SetKeyState(KeyCode::P, true);
        world.Frames(1);
        Input::SetKeyState(KeyCode::P, false);
        world.Frames(1);
    }
    static ObjectDetect* Hand() { return Obj("Car0")->GetComponent<ObjectDetect>(); }
    static Slider* HudBar() { return Obj("Canvas/FillSlider")->GetComponent<Slider>(); }
};

}  // namespace zk::gametest
