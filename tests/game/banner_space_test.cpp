// The band the level's top row keeps free for a top banner: the taller of the in-house banners
// (canvas units) and the networks' tallest top banner (screen pixels), at a desktop's and at a
// phone's screen, with the row's rectangles moved under it and never twice.
#include "game/banner_space.h"

#include <limits>

#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "game_test_util.h"

namespace zk::gametest {
namespace {

struct BandCase {
    const char* name;
    float pixelsPerUnit;
    float band;  // canvas units
};
const BandCase kBands[] = {
    {"desktop: the in-house banner's 100 units", 1.0f, 100.0f},
    {"phone held sideways: the adaptive banner's 90 pixels", 0.559f, 90.0f / 0.559f},
    {"a big screen: still the in-house banner", 2.0f, 100.0f},
    {"no scale known: the units alone", 0.0f, 100.0f},
    {"a broken scale: the units alone", std::numeric_limits<float>::quiet_NaN(), 100.0f},
};

TEST(BannerBand, IsTheTallerOfTheTwoBannerKinds) {
    BannerSpace space;
    for (const BandCase& c : kBands) EXPECT_NEAR(space.BandFor(c.pixelsPerUnit), c.band, 0.01f) << c.name;
    space.bannerPixels = -5.0f;
    space.bannerUnits = std::numeric_limits<float>::infinity();
    EXPECT_EQ(space.BandFor(1.0f), 0.0f) << "nonsense sizes keep no band";
}

struct ScreenCase {
    int w, h;
};

class BannerSpaceTest : public LevelSceneTest {
protected:
    void TearDown() override { Device::UseDesktop(); }
};

TEST_F(BannerSpaceTest, TheTopRowSitsUnderEveryBannerKindAtBothSizes) {
    for (const ScreenCase& c : {ScreenCase{1280, 720}, ScreenCase{800, 360}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Device::SetScreen(c.w, c.h, 160.0f);
        Load(2);
        GameObject* canvas = Obj("Canvas");
        auto* space = canvas->AddComponent<BannerSpace>();
        // A readout laid out at the top edge, as the level's fuel gauge and buttons are.
        GameObject* row = GameObject::Create("Row");
        row->transform()->SetParent(canvas->transform(), false);
        auto* rect = row->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = Vector2(1.0f, 1.0f);
        rect->anchoredPosition = Vector2(-100.0f, -30.0f);
        rect->sizeDelta = Vector2(160.0f, 52.0f);
        space->Below.emplace_back(rect);
        world.Frames(3);
        const float scale = canvas->GetComponent<Canvas>()->scaleFactor();
        EXPECT_NEAR(space->band, std::max(100.0f, 90.0f / scale), 0.01f);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -30.0f - space->band) << "moved once, not once a frame";
        // Its top edge on the screen (y up) is under both banners: 90 pixels, and 100 units.
        const Rect onScreen = ui::ScreenRect(row);
        const float top = static_cast<float>(c.h) - (onScreen.y + onScreen.height);
        EXPECT_GE(top, 90.0f - 0.5f);
        EXPECT_GE(top, 100.0f * scale - 0.5f);
    }
}

}  // namespace
}  // namespace zk::gametest
