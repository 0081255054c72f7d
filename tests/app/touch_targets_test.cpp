// The game's own scenes on a phone-sized page, as the executable wires them: every control a
// finger must hit is at least 44 points (the page's CSS pixels) on its short side, at 800x360
// and 360x800 points and at pixel ratios 2 and 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/registration.h"
#include "engine/core/gameobject.h"
#include "engine/core/object_path.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_buttons.h"
#include "engine/input/pointer.h"
#include "engine/platform/consent.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/path.h"
#include "engine/sdk/ad_networks.h"
#include "engine/scene/scene_file.h"
#include "ads/ih_ads_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_controller.h"
#include "tests/support/register_rooms.h"

namespace zk {
namespace {

constexpr float kFingerPoints = 44.0f;

void Walk(const GameObject* g, std::vector<const GameObject*>& out) {
    if (ui::IsControl(g)) out.push_back(g);
    for (const auto& child : g->children()) Walk(child.get(), out);
}

class TouchTargets : public ::testing::Test {
protected:
    TouchTargets() {
        testsupport::RegisterRooms({RegisterAllTypes});
        // A folder of its own: ctest runs each test of the program at once in a process of its own.
        data_ = std::filesystem::temp_directory_path() /
                ("zk-touch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                 std::to_string(::getpid()));
        std::filesystem::create_directories(data_);
        SetDataDirectory(data_.string());
        Prefs::Use(PrefStore::InMemory());
        // The first run's questions answered, the tutorial seen: the screens a player plays on.
        Prefs::SetInt("Tutorial_1", 1);
        Prefs::SetInt("Tutorial_2", 1);
        const std::string content = std::string(ZK_SOURCE_DIR) + "/content";
        SetContentDir(content);
        SeedStarterData(content);  // the in-house promotion's pictures, as a first run has them
        files_ = std::make_unique<SceneFiles>(content);
        std::string error;
        EXPECT_TRUE(files_->RegisterAll(world, error)) << error;
        GoOffline(world);
        InstallRuntimeSystems(world, true);
        InstallAdNetworks(world, data_.string());
    }
    ~TouchTargets() override {
        Device::UseDesktop();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }

    // Every control of the loaded scenes, shown or not yet (a panel's buttons come up later).
    static std::vector<const GameObject*> Controls() {
        std::vector<const GameObject*> out;
        for (Scene* s : World::Current().SearchOrder())
            for (const auto& root : s->roots()) Walk(root.get(), out);
        return out;
    }

    // A first launch: the main menu, the consent form answered, the networks started.
    void FirstLaunch() {
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow("Start", LoadSceneMode::Single, &error)) << error;
        world.Seconds(5.0);
        auto& consentForm = consent::SimulatedConsent::Of();
        ASSERT_TRUE(consentForm.formShowing());
        EXPECT_TRUE(consentForm.Answer(true));
        world.Seconds(2.0);
    }
    // A page of `width` by `height` points at `ratio` screen pixels a point.
    static void UsePage(int width, int height, float ratio) {
        auto device = std::make_unique<FakeDeviceInfo>();
        device->screenWidth = static_cast<int>(static_cast<float>(width) * ratio);
        device->screenHeight = static_cast<int>(static_cast<float>(height) * ratio);
        device->pixelRatio = ratio;
        device->platform = "WebGL";
        Device::Use(std::move(device));
    }
    static GameObject* Find(const std::string& path) {
        for (Scene* sc : World::Current().SearchOrder())
            if (GameObject* g = sc->FindPath(path)) return g;
        return nullptr;
    }
    static void CallOp(const std::string& place) {
        Place p;
        std::string why;
        ASSERT_TRUE(FindPlace(place, PathScope::Loaded(), p, why, PlaceFor::Operation)) << why;
        Json result;
        ASSERT_TRUE(p.Call(Json(), result, why)) << why;
    }

    World world;
    std::filesystem::path data_;
    std::unique_ptr<SceneFiles> files_;
};

TEST_F(TouchTargets, EveryControlIsAFingersSizeOnAPhonesPage) {
    struct Screen { int width, height; float ratio; };
    const Screen screens[] = {{800, 360, 2.0f}, {800, 360, 3.0f}, {360, 800, 2.0f}, {360, 800, 3.0f}};
    // The start scene brings the ads' and the services' screens that stay over every scene.
    const char* const scenes[] = {"Start", "MainMenu", "LevelSelection", "Controller", "FlightPlayground", "Sample"};
    bool started = false;
    for (const Screen& sc : screens) {
        UsePage(sc.width, sc.height, sc.ratio);
        std::ostringstream small;
        size_t measured = 0;
        for (const char* scene : scenes) {
            // Its objects that stay over every scene are made once, as in a run.
            if (scene == scenes[0] && std::exchange(started, true)) continue;
            std::string error;
            ASSERT_TRUE(world.LoadSceneNow(scene, LoadSceneMode::Single, &error))
                << error;
            world.Seconds(1.0);  // the opening tweens ended, the scene's own loads made
            for (const GameObject* g : Controls()) {
                const Rect r = ui::ScreenRect(g);
                const float side = std::min(r.width, r.height) / sc.ratio;
                ++measured;
                if (side < kFingerPoints)
                    small << "\n  " << scene << ": " << PathOf(g) << " " << r.width / sc.ratio << "x"
                          << r.height / sc.ratio;
            }
        }
        EXPECT_GT(measured, 50u) << "the scenes' controls were not found";
        EXPECT_EQ(small.str(), "") << "under " << kFingerPoints << " points at " << sc.width << "x" << sc.height
                                   << " points, pixel ratio " << sc.ratio << ":";
    }
}

// The in-house banners and the native panel come up over the level and over its end panels:
// none may lie over a control of the game, shown or behind the panel that opened a moment ago
// (Pause under the level-complete panel: a tap meant for it must not open the store). Where
// one would, it stays away.
TEST_F(TouchTargets, NoInHouseAdComesUpOverAControl) {
    // Held upright, the level's controls fill the bottom edge: no room for the native panel.
    struct Screen { int width, height; float ratio; bool nativeFits; };
    const Screen screens[] = {{1280, 720, 1.0f, true}, {800, 360, 3.0f, true}, {360, 800, 3.0f, false}};
    Prefs::SetInt("IsRussia", 1);  // the region where the game shows its own ads
    const char* const kinds[] = {"TopBanner", "SmartBanner", "Native"};
    for (const Screen& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        UsePage(sc.width, sc.height, sc.ratio);
        std::string error;
        if (Find("Ads") == nullptr) FirstLaunch();
        ASSERT_TRUE(world.LoadSceneNow("Controller", LoadSceneMode::Single, &error)) << error;
        world.Seconds(1.0);
        auto placement = [](const char* kind) {
            GameObject* g = Find(std::string("Ads/") + kind);
            return g ? g->GetComponent<CrossPromoController>() : nullptr;
        };
        auto check = [&](const char* when) {
            for (const char* kind : kinds) {
                CrossPromoController* p = placement(kind);
                ASSERT_NE(p, nullptr) << kind;
                ASSERT_FALSE(p->Apps.empty()) << kind << ": the starter promotion did not open";
                p->ShowAd();
                GameObject* window = p->PromoWindow.get();
                ASSERT_NE(window, nullptr);
                if (window->activeInHierarchy()) {
                    EXPECT_FALSE(ui::CoversAControl(window)) << kind << " " << when << " covers a control";
                }
                p->HideInhouseAd();
            }
        };
        auto shows = [&](const char* kind) {
            CrossPromoController* p = placement(kind);
            p->ShowAd();
            const bool shown = p->PromoWindow->activeInHierarchy();
            p->HideInhouseAd();
            return shown;
        };
        // In play, the banners' band is kept free of the top row: they show.
        check("in play");
        EXPECT_TRUE(shows("TopBanner")) << "in play";
        EXPECT_TRUE(shows("SmartBanner")) << "in play";
        // The level completes: its panel comes up over the level's controls, Pause among them.
        CallOp("Canvas:UI_manager.LevelComplete");
        world.Frames(2);
        check("on the level-complete panel");
        EXPECT_TRUE(shows("SmartBanner")) << "the band above Pause is free";
        // The panel keeps the bottom middle for the native panel, its buttons to the right.
        EXPECT_EQ(shows("Native"), sc.nativeFits) << "the native panel on the level-complete panel";
    }
}

// The networks' medium rectangles come up on the level's end panels, where the in-house one
// does: at the bottom in the middle, clear of the panel's buttons and of the thumb controls the
// level had there a moment before.
TEST_F(TouchTargets, NoNetworksMediumRectangleComesUpOverAControl) {
    struct Screen { int width, height; float ratio; };
    const Screen screens[] = {{1280, 720, 1.0f}, {800, 360, 1.0f}, {800, 360, 3.0f}};
    FirstLaunch();
    for (const Screen& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height) + " at " + std::to_string(sc.ratio));
        UsePage(sc.width, sc.height, sc.ratio);
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow("Controller", LoadSceneMode::Single, &error)) << error;
        world.Seconds(1.0);
        CallOp("Canvas:UI_manager.LevelComplete");
        world.Frames(2);
        CallOp("Ads:AdmobAdsManager.RequestNativeBanner");
        CallOp("Ads:AppLovinAdsManager.ShowNativeBanner");
        world.Seconds(1.0, 60);
        const int w = Device::Info().ScreenWidth(), h = Device::Info().ScreenHeight();
        int views = 0;
        for (const AdPanel& p : world.GetSystem<AdNetworks>().Panels(w, h)) {
            if (p.fullScreen) continue;
            ++views;
            const Rect ad{p.x, static_cast<float>(h) - p.y - p.h, p.w, p.h};  // y up, as the UI's
            for (const GameObject* c : Controls()) {
                if (!c->activeInHierarchy() || PathOf(c).rfind("Ads/", 0) == 0) continue;
                const Rect r = ui::ScreenRect(c);
                const bool apart = ad.x + ad.width <= r.x || r.x + r.width <= ad.x || ad.y + ad.height <= r.y ||
                                   r.y + r.height <= ad.y;
                EXPECT_TRUE(apart) << p.text << " over " << PathOf(c);
            }
        }
        EXPECT_EQ(views, 2) << "each network puts its medium rectangle up";
        CallOp("Ads:AdmobAdsManager.HideNativeBanner");
        CallOp("Ads:AppLovinAdsManager.HideNativeBanner");
    }
}

// A phone turned upright in the middle of a level: the page asks for it to be turned back and
// holds the game still, the thumb's control let go; turned sideways again, play goes on.
TEST_F(TouchTargets, APageHeldUprightAsksToBeTurnedAndHoldsTheGame) {
    UsePage(800, 360, 3.0f);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Start", LoadSceneMode::Single, &error)) << error;
    world.Seconds(0.5);
    GameObject* screen = Find("Ads/Upright/Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->activeInHierarchy());
    ASSERT_TRUE(world.LoadSceneNow("Controller", LoadSceneMode::Single, &error)) << error;
    world.Seconds(1.0);
    GameObject* gas = Find("Canvas/CarControls/GasBtn");
    ASSERT_NE(gas, nullptr);
    auto* car = Find("Car0")->GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
    Input::SetTouch(1, ui::ScreenRect(gas).center(), true);
    world.Seconds(1.0);
    EXPECT_GT(car->gasInput, 0.9f);

    UsePage(360, 800, 3.0f);
    world.Seconds(1.0);
    EXPECT_TRUE(screen->activeInHierarchy()) << "upright";
    EXPECT_LT(Time::timeScale, 0.001f) << "the game holds still";
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "the thumb's control let go";
    EXPECT_FALSE(gas->GetComponent<AxisButton>()->held());
    GameObject* text = Find("Ads/Upright/Screen/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<Text>()->text, "Turn your phone sideways to play");

    UsePage(800, 360, 3.0f);
    world.Frames(2);
    EXPECT_FALSE(screen->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 1.0f);
    Input::SetTouch(1, ui::ScreenRect(gas).center(), false);
}

}  // namespace
}  // namespace zk
