// The menu scenes of the fixture content (tests/game/fixtures/content: Start, MainMenu,
// LevelSelection, the level scene Controller and its Garage) in a fresh world with a fresh
// in-memory store, a recording ad dispatcher (or none) and a recording URL opener.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/vehicle.h"
#include "game/game.h"
#include "menus/menus.h"
#include "tests/support/counted_ads.h"
#include "tests/support/scene_test.h"

namespace zk::menustest {

// Built on the source directory given by the build, so the tests find the scenes from whatever
// directory they are run in.
inline const std::string kContent = std::string(ZK_SOURCE_DIR) + "/tests/game/fixtures/content";

class MenuSceneTest : public testsupport::SceneTest {
protected:
    MenuSceneTest() {
        testsupport::RegisterRooms({RegisterCameraTypes, RegisterInputTypes, RegisterUiTypes, RegisterTweenTypes,
                                    RegisterPhysicsTypes, RegisterVehicleTypes, RegisterAudioTypes, RegisterGameTypes,
                                    RegisterMenusTypes});
        Debug::ClearHistory();
        Prefs::Use(PrefStore::InMemory());
        SetContentDir(kContent);
        std::string error;
        EXPECT_TRUE(files.RegisterAll(world, error)) << error;
        auto opener = std::make_unique<RecordingUrlOpener>();
        urls = opener.get();
        Application::UseUrlOpener(std::move(opener));
        savedSettings = AppSettings::Current();
    }
    ~MenuSceneTest() override {
        Application::UseUrlOpener(nullptr);
        AppSettings::Current() = savedSettings;
        Time::Reset();
        Debug::ResetForTests();
    }

    // An ad dispatcher that counts what it is asked.
    void WithDispatcher() { testsupport::CountAds(world, ads, rewarded); }

    // Loads a scene and runs the frame of its starts.
    void Load(const std::string& name) {
        std::string error;
        // A failure here ends only Load, not the test that called it.
        ASSERT_TRUE(world.LoadSceneNow(name, LoadSceneMode::Single, &error)) << error;
        world.Frames(1);
    }

    template <class C> static C* Get(const std::string& path) {
        GameObject* g = Obj(path);
        EXPECT_NE(g, nullptr) << path;
        return g ? g->GetComponent<C>() : nullptr;
    }
    static std::string Txt(const std::string& path) {
        Text* t = Get<Text>(path);
        return t ? t->text : std::string("<no text>");
    }
    static std::string ActiveScene() {
        Scene* s = World::Current().activeScene();
        return s ? s->name() : std::string();
    }

    World world;
    SceneFiles files{kContent};
    RecordingUrlOpener* urls = nullptr;
    AppSettings savedSettings;
    int ads = 0;
    int rewarded = 0;
};

}  // namespace zk::menustest
