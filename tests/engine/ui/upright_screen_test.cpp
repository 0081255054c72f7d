// The screen that asks for a phone held upright to be turned: shown in a page taller than wide,
// hidden again when the page turns, and never in a desktop window unless asked everywhere.
#include "ui_test_util.h"

#include "engine/ui/upright_screen.h"

namespace zk::uitest {
namespace {

TEST_F(UiTest, TheTurnYourPhoneScreenShowsOnlyInAPageHeldUpright) {
    GameObject* holder = GameObject::Create("Upright");
    GameObject* screen = GameObject::Create("Screen");
    screen->transform()->SetParent(holder->transform(), false);
    screen->SetActive(false);
    auto* upright = holder->AddComponent<UprightScreen>();
    upright->target = Ref<GameObject>(screen);
    struct Case { const char* platform; int width, height; bool everywhere, shown; };
    const Case cases[] = {
        {"WebGL", 1080, 2400, false, true},   // a phone's page held upright
        {"WebGL", 2400, 1080, false, false},  // turned sideways
        {"WebGL", 1000, 1000, false, false},  // square: the layout still fits
        {"Linux", 720, 1280, false, false},   // a tall desktop window stays as it was made
        {"Linux", 720, 1280, true, true},
        {"WebGL", 1080, 2400, false, true},   // and back upright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto d = std::make_unique<FakeDeviceInfo>();
        d->platform = c.platform;
        d->screenWidth = c.width;
        d->screenHeight = c.height;
        Device::Use(std::move(d));
        upright->everywhere = c.everywhere;
        world.Frames(1);
        EXPECT_EQ(upright->Upright(), c.shown);
        EXPECT_EQ(screen->activeSelf(), c.shown);
    }
    // Without a screen to show it does nothing.
    upright->target = Ref<GameObject>();
    world.Frames(1);
    EXPECT_TRUE(screen->activeSelf());
}

}  // namespace
}  // namespace zk::uitest
