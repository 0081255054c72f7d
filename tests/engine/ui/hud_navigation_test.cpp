// HUD navigation markers: where a target shows on the screen, the edge arrow for one off
// screen or behind, the distance from the player, and a player replaced on a car change.
#include "ui_test_util.h"

namespace zk::uitest {
namespace {

struct MarkerCase {
    const char* name;
    Vector3 target;
    bool onScreen;
    Vector2 position;  // expected screen position (x or y may be checked only roughly)
    float arrowAngle;
};

// The view at the origin looking along +Z, 90 degrees of vertical view on 1280x720.
const MarkerCase kMarkers[] = {
    {"straight ahead: the centre", {0, 0, 50}, true, {640, 360}, 0},
    {"up and right within the view", {10, 5, 20}, true, {640 + 360 * 0.5f, 360 + 360 * 0.25f}, 0},
    {"far right: the right edge", {100, 0, 10}, false, {1280 - 40, 360}, 90},
    {"far left: the left edge", {-100, 0, 10}, false, {40, 360}, -90},
    {"straight behind: the bottom edge", {0, 0, -30}, false, {640, 40}, 180},
    {"behind and left: the left edge", {-30, 0, -30}, false, {40, 360}, -90},
};

TEST(NavigationMarkers, ProjectOnScreenOrClampToTheEdge) {
    HudView view;
    view.fieldOfView = 90.0f;
    for (const auto& c : kMarkers) {
        NavigationMarker m = ComputeMarker(c.target, view, {1280, 720}, 40, Vector3(0), Vec3::forward);
        EXPECT_EQ(m.onScreen, c.onScreen) << c.name;
        EXPECT_NEAR(m.screenPosition.x, c.position.x, 0.5f) << c.name;
        EXPECT_NEAR(m.screenPosition.y, c.position.y, 0.5f) << c.name;
        EXPECT_NEAR(std::fabs(m.arrowAngle), std::fabs(c.arrowAngle), 0.01f) << c.name;
        if (c.arrowAngle != 0 && std::fabs(c.arrowAngle) != 180) {
            EXPECT_EQ(m.arrowAngle > 0, c.arrowAngle > 0) << c.name;
        }
        EXPECT_NEAR(m.distance, glm::length(c.target), 1e-3f) << c.name;
    }
}

TEST(NavigationMarkers, BearingIsFromThePlayersHeading) {
    HudView view;
    NavigationMarker right = ComputeMarker({10, 0, 0}, view, {1280, 720}, 40, Vector3(0), Vec3::forward);
    EXPECT_NEAR(right.bearing, 90.0f, 1e-3f);
    // The same point from a player facing +X is dead ahead.
    NavigationMarker ahead = ComputeMarker({10, 0, 0}, view, {1280, 720}, 40, Vector3(0), Vec3::right);
    EXPECT_NEAR(ahead.bearing, 0.0f, 1e-3f);
    NavigationMarker behind = ComputeMarker({0, 0, -5}, view, {1280, 720}, 40, Vector3(0), Vec3::forward);
    EXPECT_NEAR(std::fabs(behind.bearing), 180.0f, 1e-3f);
}

TEST_F(UiTest, HudPlacesMarkersAndFollowsAReplacedPlayer) {
    GameObject* canvas = MakeCanvas();
    GameObject* markerObj = MakeRect(canvas, "Marker", {0, 0}, {40, 40});
    GameObject* distObj = MakeRect(canvas, "Distance", {0, 0}, {100, 30});
    GameObject* carA = GameObject::Create("Car0");
    GameObject* carB = GameObject::Create("Car1");
    carB->transform()->SetPosition({0, 0, 60});
    GameObject* checkpoint = GameObject::Create("CheckPoint0");
    checkpoint->transform()->SetPosition({0, 0, 100});

    auto* hud = GameObject::Create("HUD")->AddComponent<NavigationHud>();
    hud->player = carA->transform();
    hud->AddTarget(checkpoint->transform());
    hud->AddTarget(checkpoint->transform());  // once only
    hud->markers.emplace_back(markerObj->GetComponent<RectTransform>());
    hud->distanceTexts.emplace_back(distObj->AddComponent<Text>());
    world.Frames(1);
    ASSERT_EQ(hud->markerStates().size(), 1u);
    EXPECT_TRUE(hud->markerStates()[0].onScreen);
    EXPECT_EQ(distObj->GetComponent<Text>()->text, "100 m");
    Rect r = ui::ScreenRect(markerObj);
    EXPECT_NEAR(r.center().x, 640, 0.5f);
    EXPECT_NEAR(r.center().y, 360, 0.5f);

    hud->SetPlayer(carB->transform());  // the car change
    world.Frames(1);
    EXPECT_EQ(distObj->GetComponent<Text>()->text, "40 m");

    // A hidden target hides its marker; a destroyed player leaves every marker hidden.
    checkpoint->SetActive(false);
    world.Frames(1);
    EXPECT_FALSE(markerObj->activeSelf());
    checkpoint->SetActive(true);
    world.Frames(1);
    EXPECT_TRUE(markerObj->activeSelf());
    // Seen from a camera looking back down the road, the checkpoint is behind: at the edge.
    GameObject* camObj = GameObject::Create("MainCamera");
    camObj->transform()->SetPosition({0, 0, 50});
    camObj->transform()->SetForward({0, 0, -1});
    hud->camera = camObj->AddComponent<Camera>();
    world.Frames(1);
    EXPECT_FALSE(hud->markerStates()[0].onScreen);
    EXPECT_NEAR(hud->markerStates()[0].screenPosition.y, 40, 0.5f);

    Destroy(carB);
    world.Frames(2);
    EXPECT_FALSE(markerObj->activeSelf());
    EXPECT_FALSE(hud->markerStates()[0].shown);
}

}  // namespace
}  // namespace zk::uitest
