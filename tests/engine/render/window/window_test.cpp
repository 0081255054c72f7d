// The real window: SDL, an OpenGL context and the renderer, looked at through the screenshot.
// Skipped without a display; ctest also runs this program whole under xvfb-run, where a
// missing display is a failure.
#include <gtest/gtest.h>
#include <unistd.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/render/desktop.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace zk {
namespace {

// A screenshot as four bytes per pixel, rows from the top down. At does not check its arguments,
// so x and y must lie inside the picture: in one 640 wide, (10, 2) starts at byte (2 * 640 + 10) *
// 4 = 5160.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Asks for four channels whatever the file holds, and copies the pixels so that stb's buffer can
// be freed here. A file that cannot be opened leaves the size at 0, so assert the size before
// calling At.
Picture ReadPng(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
        stbi_image_free(data);
    }
    return p;
}

// Gives each test its own screenshot path. A failure or skip in SetUp keeps the test's body from
// running, so the bodies can count on a display.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!DisplayAvailable()) {
            if (std::getenv("ZK_REQUIRE_DISPLAY")) FAIL() << "no display under xvfb-run";
            GTEST_SKIP() << "no display; run under xvfb-run";
        }
        // The pid keeps apart the runs ctest makes of the same test at once (one by one, and
        // the whole program under xvfb-run).
        shot = testing::TempDir() + "zk_window_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
        // A picture left from an earlier run must not pass for this one's.
        std::remove(shot.c_str());
    }
    void TearDown() override {
        // TearDown runs after a skip too, and then no path has been set.
        if (!shot.empty()) std::remove(shot.c_str());
    }
    std::string shot;
};

// Asks the world to quit in its frames-th Update. The count is lowered before it is compared with
// 0, so it has to start at 1 or more.
class QuitAfter final : public Component {
public:
    int frames = 2;
    void Update() override {
        if (--frames == 0) world().Quit();
    }
};

TEST_F(WindowTest, DrawsLitMeshesFacingTheCameraAndReadableText) {
    World world;
    auto* look = GameObject::Create("Look")->AddComponent<RenderSettings>();
    // Sky, wall, box and text are blue, red, green and white, so a pixel's channels tell what was
    // drawn there. Fog is off because it would mix the colours.
    look->skyColor = Color(0, 0, 1);
    look->fog = false;
    GameObject* cam = GameObject::Create("Camera");
    // From z -6 the camera looks along +Z, so the objects near the origin are in front of it.
    cam->transform()->SetPosition(Vector3(0, 0, -6));
    cam->AddComponent<Camera>();

    // A one-sided quad turned to face the camera: it shows only if front faces are kept.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetEulerAngles(Vector3(-90, 0, 0));
    // The plane's visible side is its up side. If the turn did not point that at the camera, the
    // colour check further down would say nothing about which faces are dropped.
    ASSERT_NEAR(wall->transform()->up().z, -1.0f, 1e-5f);
    auto* wallMesh = wall->AddComponent<MeshRenderer>();
    wallMesh->shape = MeshShape::Plane;
    wallMesh->size = Vector3(2, 1, 2);
    wallMesh->color = Color(1, 0, 0);
    // The wall is static and the box below is not, so one picture covers both kinds.
    wallMesh->isStatic = true;
    // A broken scene value: it draws nothing and breaks nothing.
    GameObject* broken = GameObject::Create("Broken");
    broken->transform()->SetPosition(Vector3(std::nanf(""), 0, 1e30f));
    broken->AddComponent<MeshRenderer>()->isStatic = true;
    // A moving box to the right (+X) of the view.
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition(Vector3(3, 0, 0));
    auto* boxMesh = box->AddComponent<MeshRenderer>();
    boxMesh->color = Color(0, 1, 0);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(canvas->transform(), false);
    auto* r = label->AddComponent<RectTransform>();
    // Anchor and pivot at (0, 1) pin the label's top left corner to the canvas's, since y is up in
    // the UI.
    r->anchorMin = r->anchorMax = Vector2(0, 1);
    r->pivot = Vector2(0, 1);
    r->sizeDelta = Vector2(600, 120);
    auto* text = label->AddComponent<Text>();
    text->text = "HELLO";
    text->fontSize = 80;

    DesktopOptions opt;
    opt.frames = 3;
    opt.width = 640;
    opt.height = 360;
    opt.screenshotPath = shot;
    ASSERT_EQ(RunDesktop(world, opt), 0);
    EXPECT_EQ(Time::frameCount, 3);
    EXPECT_EQ(Device::Info().ScreenWidth(), 640);

    Picture p = ReadPng(shot);
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 360);
    const unsigned char* centre = p.At(320, 180);
    EXPECT_GT(centre[0], 60) << "the red wall faces the camera";
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    // Near the lower left corner, away from the wall, the box and the text.
    const unsigned char* sky = p.At(10, 350);
    EXPECT_GT(sky[2], 200) << "sky colour behind everything";
    EXPECT_LT(sky[0], 30);
    // +X is on the right of the screen.
    int greenRight = 0, greenLeft = 0;
    for (int y = 150; y < 210; ++y)
        for (int x = 0; x < 640; ++x) {
            const unsigned char* px = p.At(x, y);
            // The green limit is low because shading darkens the box; the other two channels keep
            // out the white text and the sky. The conditional picks which of the two counters goes
            // up.
            if (px[1] > 80 && px[0] < 40 && px[2] < 40) (x > 320 ? greenRight : greenLeft)++;
        }
    EXPECT_GT(greenRight, 200);
    EXPECT_EQ(greenLeft, 0);
    // White letters in the top-left corner, nothing white elsewhere.
    int inked = 0, stray = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const unsigned char* px = p.At(x, y);
            bool white = px[0] > 200 && px[1] > 200 && px[2] > 200;
            if (!white) continue;
            (x < 320 && y < 70 ? inked : stray)++;
        }
    // The two limits work together: enough white in the corner shows that the letters were drawn,
    // and none elsewhere shows that they are in the right place.
    EXPECT_GT(inked, 500);
    EXPECT_EQ(stray, 0);
}

TEST_F(WindowTest, QuitEndsTheRunAndStatsAreReported) {
    World world;
    // No frame limit is set in the options, so it is this component that ends the run.
    GameObject::Create("Q")->AddComponent<QuitAfter>()->frames = 2;
    DesktopOptions opt;
    opt.width = 320;
    opt.height = 180;
    opt.stats = true;
    opt.screenshotPath = shot;
    testing::internal::CaptureStdout();
    int rc = RunDesktop(world, opt);
    // The output is taken back before the first ASSERT, which would leave the test with stdout
    // still captured.
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Time::frameCount, 2);
    EXPECT_NE(out.find("frame time: median"), std::string::npos) << out;
    EXPECT_NE(out.find("p99"), std::string::npos) << out;
    EXPECT_NE(out.find("first frame:"), std::string::npos) << out;
    EXPECT_EQ(ReadPng(shot).w, 320) << "the last frame before the quit";
}

TEST_F(WindowTest, UnwritableScreenshotIsAnErrorNotACrash) {
    World world;
    DesktopOptions opt;
    opt.frames = 1;
    opt.width = 320;
    opt.height = 180;
    // The frame itself can be drawn; it is saving the picture that fails, and that has to show in
    // the exit status.
    opt.screenshotPath = "/nonexistent-dir/shot.png";
    EXPECT_EQ(RunDesktop(world, opt), 1);
}

}  // namespace
}  // namespace zk
