// The level scene fixture (tests/game/fixtures/content/scenes/Controller.json) loaded into a fresh world with
// a fresh in-memory store, the scenes it loads registered empty, and recording fakes of the ad
// dispatcher and the menu hooks.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle.h"
#include "game/actual_hover_controller.h"
#include "game/car_functionality.h"
#include "game/car_health.h"
#include "game/flying.h"
#include "game/game.h"
#include "game/game_controller.h"
#include "game/level_detail.h"
#include "game/level_manager.h"
#include "game/menu_hook.h"
#include "game/timer_manager.h"
#include "game/tutorial.h"
#include "game/ui_manager.h"
#include "tests/support/counted_ads.h"
#include "tests/support/scene_test.h"

namespace zk::gametest {

// Gives each test its own world and store, then lets it start the level scene and look at the
// outcome by object path. The constructor only registers types and scene builders; nothing is
// loaded until the test calls Load, and the lookups and singleton accessors are meant for use
// after that. Tests advance time themselves through the world member.
inline const std::string kFixture = std::string(ZK_SOURCE_DIR) + "/tests/game/fixtures/content/scenes/Controller.json";

class LevelSceneTest : public testsupport::SceneTest {
protected:
    LevelSceneTest() {
        testsupport::RegisterRooms({RegisterCameraTypes, RegisterInputTypes, RegisterUiTypes, RegisterTweenTypes,
                                    RegisterPhysicsTypes, RegisterVehicleTypes, RegisterGameTypes});
        Debug::ClearHistory();
        Prefs::Use(PrefStore::InMemory());
        testsupport::CountAds(world, ads, rewarded);
        for (const char* name : {"Environment", "Garage", "LevelSelection", "MainMenu"})
            world.RegisterScene(name, [](Scene&, std::string&) { return true; });
        world.RegisterScene("Controller", [](Scene& s, std::string& e) {
            SceneFiles files(std::string(ZK_SOURCE_DIR) + "/content");
            return files.BuildSceneFile(kFixture, s, e);
        });
    }
    ~LevelSceneTest() override { Debug::ResetForTests(); }

    // Stores "Level" (and the tutorial flags as passed, 1 meaning passed) and starts the scene.
    void Load(int level, int tutorial1 = 1, int tutorial2 = 1) {
        // Written before the load, so that the scene's components find these values when they
        // start.
        Prefs::SetInt("Level", level);
        Prefs::SetInt("Tutorial_1", tutorial1);
        Prefs::SetInt("Tutorial_2", tutorial2);
        std::string error;
        // A failed ASSERT here leaves Load only; the calling test carries on.
        ASSERT_TRUE(world.LoadSceneNow("Controller", LoadSceneMode::Single, &error)) << error;
        world.Frames(1);  // the starts
        world.Frames(1);  // the additive loads they asked for
        ASSERT_NE(Gc(), nullptr);
        ASSERT_NE(Ui(), nullptr);
    }

    static GameController* Gc() { return GameController::instance; }
    static UI_manager* Ui() { return UI_manager::instance; }
    static LevelManager* Lm() { return LevelManager::instance; }
    static CarFunctionality* Car(int i) { return Obj("Car" + std::to_string(i))->GetComponent<CarFunctionality>(); }
    static std::string Txt(const std::string& path) { return Obj(path)->GetComponent<Text>()->text; }

    // Leaves the fixture's first level with `n` entries in the level list.
    void SetLevelCount(size_t n) {
        // Trims or grows the live list at its end, so the first level stays for any n of 1 or
        // more. With 2 entries and n = 4 it adds the inactive Extra2 and Extra3.
        auto& levels = Lm()->Levels;
        while (levels.size() > n) levels.pop_back();
        while (levels.size() < n) {
            GameObject* extra = GameObject::Create("Extra" + std::to_string(levels.size()));
            extra->SetActive(false);
            levels.push_back(Ref<GameObject>(extra));
        }
    }

    int ads = 0;
    int rewarded = 0;
    World world;
};

}  // namespace zk::gametest
