// The maths between the scene and the screen: where a camera looks, what it can see, and the
// poses of nested objects. No GL needed.
#include "engine/render/gl_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk {
namespace {

// Normalised device coordinates of a world point.
Vector3 Project(const ViewSetup& v, Vector3 p) {
    // Dividing by w gives the range -1 to 1 for what is in view. For a point behind the camera w
    // is negative and the result would look turned over, so pass points in front of it.
    glm::vec4 c = v.projection * v.view * glm::vec4(p, 1.0f);
    return Vector3(c) / c.w;
}

TEST(ViewTest, GameAxesLandTheRightWayRoundOnScreen) {
    // A camera at the origin with no rotation looks along +Z with +X to its right.
    ViewSetup v = MakeView(Vector3(0), IdentityRotation(), 60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    Vector3 right = Project(v, Vector3(2, 0, 10));
    Vector3 up = Project(v, Vector3(0, 2, 10));
    Vector3 near = Project(v, Vector3(0, 0, 5));
    Vector3 far = Project(v, Vector3(0, 0, 500));
    EXPECT_GT(right.x, 0.0f);
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);
    EXPECT_GT(up.y, 0.0f);
    EXPECT_LT(near.z, far.z) << "nearer is smaller depth";
    // The near plane lies at 0.3 and has depth -1, as in OpenGL, so a point just past it must come
    // out a little above -1.
    EXPECT_GT(Project(v, Vector3(0, 0, 0.31f)).z, -1.0f);
    // The vertical field of view: a point at the top edge of 60 degrees is at y = 1.
    EXPECT_NEAR(Project(v, Vector3(0, std::tan(30.0f * kDeg2Rad) * 10.0f, 10)).y, 1.0f, 1e-4f);

    // Turned right by 90 degrees (about Y), it looks along +X.
    ViewSetup turned = MakeView(Vector3(0), Euler(0, 90, 0), 60.0f, 1.0f, 0.3f, 1000.0f);
    // The point straight ahead of the turned camera must land in the middle of the screen.
    Vector3 ahead = Project(turned, Vector3(10, 0, 0));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_LT(ahead.z, 1.0f);
    EXPECT_GT(Project(turned, Vector3(10, 0, -3)).x, 0.0f) << "-Z is on its right";
}

TEST(ViewTest, NonsenseLensValuesStillMakeAView) {
    // A zero angle, a zero aspect, a negative near plane and a far plane nearer than that would
    // each spoil the matrix with a division by zero or a bad range. The test asks for finite
    // numbers, not for a certain picture.
    ViewSetup v = MakeView(Vector3(0), IdentityRotation(), 0.0f, 0.0f, -1.0f, -5.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(v.projection[c][r]));
}

TEST(ViewTest, FrustumKeepsWhatIsInFrontAndDropsWhatIsBehindOrBeyond) {
    ViewSetup v = MakeView(Vector3(0, 2, 0), IdentityRotation(), 60.0f, 16.0f / 9.0f, 0.3f, 400.0f);
    Frustum f = MakeFrustum(v.projection * v.view);
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    };
    // The last two boxes have their centres outside the view, so testing the centre alone would
    // drop them: the ground box is centred just under the camera, and the last one at x -27, where
    // at depth 10 the view reaches about 10 to each side.
    const Case cases[] = {
        {"ahead", {{-1, 0, 9}, {1, 2, 11}}, true},
        {"behind", {{-1, 0, -11}, {1, 2, -9}}, false},
        {"far out to the side", {{200, 0, 9}, {210, 2, 11}}, false},
        {"past the far plane", {{-1, 0, 450}, {1, 2, 460}}, false},
        {"round the camera", {{-400, -1, -400}, {400, 0, 400}}, true},
        {"partly in view", {{-50, 0, 9}, {-4, 2, 11}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxVisible(f, c.box), c.visible) << c.name;
}

TEST(ViewTest, BoundsFollowTurnsAndScales) {
    Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    // The arguments are position, scale and angles. The turn of 90 degrees about Y swaps the
    // sides: the depth of 4 ends up along x, giving 10 - 2 to 10 + 2, and the width of 2 along z.
    Bounds b = TransformBounds(unit, PartMatrix({10, 0, 0}, {2, 1, 4}, {0, 90, 0}));
    EXPECT_NEAR(b.min.x, 8.0f, 1e-4f);
    EXPECT_NEAR(b.max.x, 12.0f, 1e-4f);
    EXPECT_NEAR(b.min.z, -1.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 1.0f, 1e-4f);
}

TEST(ViewTest, StillCellsAreWalkedNearestFirst) {
    // The cells are baked in the order of (x, z): forwards meets the nearer ones first looking
    // along +x, or along +z where the view looks more along z.
    struct Case {
        const char* name;
        Vector3 forward;
        bool backwards;
    };
    const Case cases[] = {
        {"along +x", {1, 0, 0}, false},
        {"along -x", {-1, 0, 0}, true},
        {"along +z", {0, 0, 1}, false},
        {"along -z", {0, 0, -1}, true},
        {"mostly +z, a little -x", {-0.3f, -0.2f, 0.9f}, false},
        {"mostly -z, a little +x", {0.3f, -0.2f, -0.9f}, true},
        {"mostly -x, a little +z, looking down", {-0.7f, -0.6f, 0.3f}, true},
        {"mostly +x, a little -z", {0.8f, 0.1f, -0.5f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CellsBackwards(c.forward), c.backwards) << c.name;
}

TEST(ViewTest, WorldMatrixAgreesWithTheTransform) {
    World world;
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition(Vector3(5, 1, -3));
    car->transform()->SetEulerAngles(Vector3(0, 30, 5));
    car->transform()->SetLocalScale(Vector3(2, 2, 2));
    GameObject* wing = GameObject::Create("Wing");
    wing->transform()->SetParent(car->transform(), false);
    wing->transform()->SetLocalPosition(Vector3(1.5f, 0.5f, 0));
    wing->transform()->SetLocalEulerAngles(Vector3(10, 0, 0));
    wing->transform()->SetLocalScale(Vector3(1, 0.5f, 1));

    // The drawing matrix has to agree with the transform's own answers, or objects would be drawn
    // somewhere other than where the game puts them.
    glm::mat4 m = WorldMatrix(*wing->transform());
    Vector3 origin(m * glm::vec4(0, 0, 0, 1));
    // The origin shows the position alone; a point one unit along the wing's z also takes in the
    // rotation and scale of both objects.
    Vector3 tip(m * glm::vec4(0, 0, 1, 1));
    Vector3 expectOrigin = wing->transform()->position();
    Vector3 expectTip = wing->transform()->TransformPoint(Vector3(0, 0, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(origin[i], expectOrigin[i], 1e-4f);
        EXPECT_NEAR(tip[i], expectTip[i], 1e-4f);
    }
}

}  // namespace
}  // namespace zk
