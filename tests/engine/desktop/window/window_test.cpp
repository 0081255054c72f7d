// The real window: SDL, an OpenGL context and the renderer, looked at through the screenshot.
// Skipped without a display; ctest also runs this program whole under xvfb-run, where a
// missing display is a failure.
#include <gtest/gtest.h>
#include <unistd.h>
#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/frame_stats.h"
#include "engine/picture/picture.h"
#include "engine/platform/device.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/platform/consent.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dialog_screen.h"
#include "engine/ui/widgets.h"

namespace zk {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// The screenshot as the game's own picture decoder reads it (PNG is exact).
Picture ReadPng(const std::string& path) {
    Picture p;
    if (auto tex = PictureTexture(LoadPictureFile(path))) {
        p.w = tex->width;
        p.h = tex->height;
        p.rgba = std::move(tex->pixels);
    }
    return p;
}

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
        std::remove(shot.c_str());
    }
    void TearDown() override {
        if (!shot.empty()) std::remove(shot.c_str());
    }
    std::string shot;
};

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
    look->skyColor = Color(0, 0, 1);
    look->fog = false;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition(Vector3(0, 0, -6));
    cam->AddComponent<Camera>();

    // A one-sided quad turned to face the camera: it shows only if front faces are kept.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetEulerAngles(Vector3(-90, 0, 0));
    ASSERT_NEAR(wall->transform()->up().z, -1.0f, 1e-5f);
    auto* wallMesh = wall->AddComponent<MeshRenderer>();
    wallMesh->shape = MeshShape::Plane;
    wallMesh->size = Vector3(2, 1, 2);
    wallMesh->color = Color(1, 0, 0);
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
    const unsigned char* sky = p.At(10, 350);
    EXPECT_GT(sky[2], 200) << "sky colour behind everything";
    EXPECT_LT(sky[0], 30);
    // +X is on the right of the screen.
    int greenRight = 0, greenLeft = 0;
    for (int y = 150; y < 210; ++y)
        for (int x = 0; x < 640; ++x) {
            const unsigned char* px = p.At(x, y);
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
    EXPECT_GT(inked, 500);
    EXPECT_EQ(stray, 0);
}

TEST_F(WindowTest, QuitEndsTheRunAndStatsAreReported) {
    World world;
    GameObject::Create("Q")->AddComponent<QuitAfter>()->frames = 2;
    DesktopOptions opt;
    opt.width = 320;
    opt.height = 180;
    opt.stats = true;
    opt.screenshotPath = shot;
    testing::internal::CaptureStdout();
    int rc = RunDesktop(world, opt);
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
    opt.screenshotPath = "/nonexistent-dir/shot.png";
    EXPECT_EQ(RunDesktop(world, opt), 1);
}

// Moving objects of two shapes, in colours that do not follow the shapes, and a mirrored
// one-sided quad: one draw per shape and winding, and each object in its own place and colour.
TEST_F(WindowTest, MovingObjectsAreDrawnInstancedEachInItsPlaceAndColour) {
    World world;
    auto* look = GameObject::Create("Look")->AddComponent<RenderSettings>();
    look->skyColor = Color(0, 0, 0);
    look->fog = false;
    const Vector3 eye(0, 0, -10);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition(eye);
    Camera* camera = cam->AddComponent<Camera>();

    struct Placed {
        Vector3 at;
        bool red;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 14; ++i) {
        Placed p{Vector3(-6.0f + 2.0f * static_cast<float>(i % 7), i < 7 ? 1.0f : 3.0f, 0.0f), i % 3 == 0};
        GameObject* g = GameObject::Create("Thing");
        g->transform()->SetPosition(p.at);
        auto* m = g->AddComponent<MeshRenderer>();
        m->shape = i % 2 ? MeshShape::Sphere : MeshShape::Box;
        m->color = p.red ? Color(1, 0, 0) : Color(0, 0, 1);
        placed.push_back(p);
    }
    // Facing the camera, and mirrored: it shows only if mirrored objects wind the other way.
    GameObject* mirror = GameObject::Create("Mirror");
    mirror->transform()->SetPosition(Vector3(0, -3, 0));
    mirror->transform()->SetEulerAngles(Vector3(-90, 0, 0));
    mirror->transform()->SetLocalScale(Vector3(-1, 1, 1));
    auto* mirrorMesh = mirror->AddComponent<MeshRenderer>();
    mirrorMesh->shape = MeshShape::Plane;
    mirrorMesh->size = Vector3(2, 1, 2);
    mirrorMesh->color = Color(0, 1, 0);

    DesktopOptions opt;
    opt.frames = 3;
    opt.width = 640;
    opt.height = 360;
    opt.screenshotPath = shot;
    opt.unpaced = true;
    int status = 1;
    auto run = DesktopRun::Open(world, opt, &status);
    ASSERT_TRUE(run) << status;
    while (run->Frame()) {
    }
    const GlRenderer::Counters c = run->renderer().counters();
    ASSERT_EQ(run->Finish(), 0);
    EXPECT_EQ(c.dynamicMeshes, 15);
    EXPECT_EQ(c.instancedCalls, 3) << "boxes, spheres, and the mirrored quad";
    EXPECT_EQ(c.drawCalls, 3);

    Picture p = ReadPng(shot);
    ASSERT_EQ(p.w, 640);
    const ViewSetup view = MakeView(eye, Quaternion(1, 0, 0, 0), camera->fieldOfView, 640.0f / 360.0f,
                                    camera->nearClip, camera->farClip);
    auto pixel = [&](Vector3 at) {
        glm::vec4 clip = view.projection * view.view * glm::vec4(at, 1.0f);
        int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * 640.0f);
        int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * 360.0f);
        return p.At(std::clamp(x, 0, 639), std::clamp(y, 0, 359));
    };
    for (size_t i = 0; i < placed.size(); ++i) {
        // The middle of the face towards the camera.
        const unsigned char* px = pixel(placed[i].at - Vector3(0, 0, 0.5f));
        const int mine = placed[i].red ? px[0] : px[2], other = placed[i].red ? px[2] : px[0];
        EXPECT_GT(mine, 100) << "object " << i;
        EXPECT_LT(other, 40) << "object " << i;
        EXPECT_LT(px[1], 40) << "object " << i;
    }
    const unsigned char* quad = pixel(Vector3(0, -3, 0));
    EXPECT_GT(quad[1], 100) << "the mirrored quad faces the camera";
    EXPECT_LT(pixel(Vector3(0, -1, 0))[1], 20) << "sky between the rows";
}

// How far apart frames start: paced to 60 fps by default, to the scene's own rate when it sets
// one, and as fast as they come when unpaced.
TEST_F(WindowTest, FramesArePacedUnlessAskedNotTo) {
    struct Case {
        const char* name;
        bool unpaced;
        int targetFrameRate;
        double atLeastMs, belowMs;
    };
    for (const Case& k : {Case{"default", false, -1, 16.0, 40.0}, Case{"scene at 30 fps", false, 30, 32.5, 80.0},
                          Case{"unpaced", true, -1, 0.0, 12.0}}) {
        SCOPED_TRACE(k.name);
        World world;
        Time::targetFrameRate = k.targetFrameRate;
        DesktopOptions opt;
        opt.frames = 20;
        opt.width = 96;
        opt.height = 64;
        opt.unpaced = k.unpaced;
        int status = 1;
        auto run = DesktopRun::Open(world, opt, &status);
        ASSERT_TRUE(run) << status;
        while (run->Frame()) run->Pace();
        EXPECT_EQ(run->Finish(), 0);
        const double median = run->frameIntervals().Median();
        EXPECT_GE(median, k.atLeastMs);
        EXPECT_LT(median, k.belowMs);
    }
}

TEST_F(WindowTest, NoFramesAskedOpensTheWindowAndEndsWithoutAFrame) {
    World world;
    GameObject::Create("Q")->AddComponent<QuitAfter>()->frames = 1000;
    DesktopOptions opt;
    opt.frames = 0;
    opt.width = 96;
    opt.height = 64;
    EXPECT_EQ(RunDesktop(world, opt), 0);
    EXPECT_EQ(Time::frameCount, 0);
    opt.screenshotPath = shot;
    EXPECT_EQ(RunDesktop(world, opt), 1) << "no frame, so no picture of one";
}

// The consent form in the window: drawn by the game over the frame, the frames going on behind
// it, and a click on its button through SDL's own events answering it.
TEST_F(WindowTest, TheConsentFormIsDrawnOverTheFramesAndAClickAnswersIt) {
    World world;
    auto& sdk = world.GetSystem<consent::SimulatedConsent>();
    int dismissed = 0;
    sdk.ShowForm([&](std::optional<consent::FormError>) { ++dismissed; });
    DesktopOptions opt;
    opt.width = 800;
    opt.height = 360;
    opt.unpaced = true;
    int status = 0;
    auto run = DesktopRun::Open(world, opt, &status);
    ASSERT_NE(run, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run->Frame());
    auto& screens = world.GetSystem<DialogScreens>();
    ASSERT_TRUE(screens.drawn) << "the window turns the game's dialog screen on";
    ASSERT_EQ(screens.showing(), DialogScreens::Kind::Consent);
    GameObject* yes = screens.screen()->FindChild("Box/Yes");
    ASSERT_NE(yes, nullptr);
    const Vector2 at = ui::ScreenRect(yes).center();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.which = 0;
    e.button.x = static_cast<int>(at.x);
    e.button.y = opt.height - 1 - static_cast<int>(at.y);
    SDL_PushEvent(&e);
    ASSERT_TRUE(run->Frame());
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run->Frame());
    EXPECT_EQ(sdk.status, consent::ConsentStatus::Obtained);
    EXPECT_TRUE(sdk.consentGiven);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(screens.showing(), DialogScreens::Kind::None);
    EXPECT_EQ(run->framesDrawn(), 7);
    EXPECT_EQ(run->Finish(), 0);
    run.reset();
    EXPECT_FALSE(screens.drawn) << "the window gone, the forms wait for a press again";
}

TEST_F(WindowTest, TheConsentFormReadsAsABoxOverTheScene) {
    World world;
    auto* look = GameObject::Create("Look")->AddComponent<RenderSettings>();
    look->skyColor = Color(1, 0, 0);
    look->fog = false;
    GameObject::Create("Camera")->AddComponent<Camera>();
    world.GetSystem<consent::SimulatedConsent>().ShowForm([](std::optional<consent::FormError>) {});
    DesktopOptions opt;
    opt.frames = 3;
    opt.width = 800;
    opt.height = 360;
    opt.screenshotPath = shot;
    ASSERT_EQ(RunDesktop(world, opt), 0);
    EXPECT_EQ(Time::frameCount, 3) << "the frames asked for are drawn with the form up";
    Picture p = ReadPng(shot);
    ASSERT_EQ(p.w, 800);
    const unsigned char* corner = p.At(5, 5);
    EXPECT_LT(corner[0], 120) << "the red sky is dimmed behind the form";
    EXPECT_GT(corner[0], 40) << "and still shows through";
    // The box's blue-grey in the middle band, between the title and the buttons.
    const unsigned char* box = p.At(160, 180);
    EXPECT_LT(box[0], 60);
    EXPECT_GT(box[2], box[0]);
    // White and light text on the box: the message's letters.
    int light = 0;
    for (int y = 120; y < 220; ++y)
        for (int x = 150; x < 650; ++x)
            if (p.At(x, y)[0] > 180 && p.At(x, y)[1] > 180) ++light;
    EXPECT_GT(light, 300);
}

}  // namespace
}  // namespace zk
