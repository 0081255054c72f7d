/*
 * Checks animation flags, wing swings, particles, trails and camera order by stepping a world by
 * hand and reading the components' state. An Animator only holds named flags; an AnimatorSwing on
 * another object reads them each frame and turns its own transform. Particles, trails and cameras
 * depend on whether their object is active. Each test makes its World before its objects.
 */
#include "engine/effects/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/effects/animator_swing.h"

namespace zk {
namespace {

TEST(Animator, KeepsNamedBoolParameters) {
    World world;
    auto* a = GameObject::Create("Bird")->AddComponent<Animator>();
    a->parameters = {{"flying", false}, {"landed", true}};
    EXPECT_TRUE(a->GetBool("landed"));
    a->SetBool("flying", true);
    a->SetBool("diving", true);  // not declared: added
    EXPECT_TRUE(a->GetBool("flying"));
    EXPECT_TRUE(a->GetBool("diving"));
    // Reading an unknown name gives false and does not add it, which is why the count below is 3.
    EXPECT_FALSE(a->GetBool("never set"));
    EXPECT_FALSE(a->HasParameter("never set"));
    EXPECT_EQ(a->parameters.size(), 3u);
}

// A wing flaps while its flyer flies, holds still at rest while it glides, and eases back to
// the rotation it started with when it lands.
TEST(AnimatorSwing, SwingsWhileItsFlagSaysSoAndEasesBackToRest) {
    World world;
    auto* a = GameObject::Create("Bird")->AddComponent<Animator>();
    GameObject* wing = GameObject::Create("Wing");
    wing->transform()->SetLocalEulerAngles(Vector3(0, 90, 0));
    // Rest is a 90 degree yaw, not identity, so easing back to the starting rotation cannot be
    // mistaken for clearing it.
    const Quaternion rest = wing->transform()->localRotation();
    auto* w = wing->AddComponent<AnimatorSwing>();
    w->animator = a;
    w->whileTrue = "IdleToFly";
    w->unlessTrue = "FlyToGlide";
    w->amplitude = 30.0f;
    w->frequency = 2.0f;
    world.Frames(10, 0.02);
    EXPECT_FALSE(w->swinging());
    EXPECT_EQ(w->angle(), 0.0f);

    a->SetBool("IdleToFly", true);
    float lowest = 0.0f, highest = 0.0f;
    // At 2 swings a second and 0.02 seconds a frame, each swing gets 25 samples, enough to come
    // within half a degree of both peaks.
    for (int i = 0; i < 50; ++i) {  // one second: two whole swings
        world.Frames(1, 0.02);
        lowest = std::min(lowest, w->angle());
        highest = std::max(highest, w->angle());
    }
    EXPECT_TRUE(w->swinging());
    EXPECT_NEAR(highest, 30.0f, 0.5f);
    EXPECT_NEAR(lowest, -30.0f, 0.5f);
    const float off = AngleBetween(rest, wing->transform()->localRotation());
    // The swing angle is signed but the angle between two rotations is not, hence the absolute
    // value.
    EXPECT_NEAR(off, std::fabs(w->angle()), 0.05f);

    a->SetBool("FlyToGlide", true);  // gliding: back to rest, 180 degrees a second at most
    world.Frames(1, 0.02);
    EXPECT_FALSE(w->swinging());
    // At most 180 * 0.02 = 3.6 degrees go per frame, so the 11 gliding frames cover 39.6, more
    // than the full 30 of amplitude.
    world.Frames(10, 0.02);
    EXPECT_EQ(w->angle(), 0.0f);
    EXPECT_NEAR(AngleBetween(rest, wing->transform()->localRotation()), 0.0f, 0.05f);

    Time::timeScale = 0.0f;  // frozen game: the wing stays where it is
    // The flags now ask for a swing again, so only the zero time step keeps the wing at rest.
    a->SetBool("FlyToGlide", false);
    world.Frames(5, 0.02);
    EXPECT_EQ(w->angle(), 0.0f);
    Time::timeScale = 1.0f;
}

TEST(Effects, ParticlesEmitWhileShownAndPlayingAndTrailsFollowTheirObject) {
    World world;
    GameObject* boost = GameObject::Create("Boost");
    // Hidden before the components are added, so play on awake waits until the object is first
    // shown.
    boost->SetActive(false);
    auto* p = boost->AddComponent<ParticleSystem>();
    auto* trail = boost->AddComponent<TrailRenderer>();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_FALSE(trail->isShown());
    boost->SetActive(true);
    EXPECT_TRUE(p->isEmitting());  // plays on awake
    EXPECT_TRUE(trail->isShown());
    p->Stop();
    EXPECT_FALSE(p->isEmitting());
    p->Play();
    boost->SetActive(false);
    EXPECT_FALSE(p->isEmitting());
    boost->SetActive(true);
    p->looping = false;
    p->duration = 0.5f;
    // 0.4 seconds is inside the 0.5 second duration; the next 0.2 bring it to 0.6 and past the
    // end.
    world.Seconds(0.4);
    EXPECT_TRUE(p->isEmitting());
    world.Seconds(0.2);
    EXPECT_FALSE(p->isEmitting());  // a one-off burst ends
    // Shown and emitting are separate: a finished burst stops emitting while its object is still
    // active.
    EXPECT_TRUE(p->isShown());
}

TEST(Camera, EnabledCamerasDrawInDepthOrder) {
    World world;
    auto make = [](const char* name, float depth) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->depth = depth;
        return c;
    };
    Camera* hud = make("Hud", 5);
    Camera* main = make("Main", 0);
    main->gameObject()->tag = "MainCamera";
    Camera* cut = make("CutScene", 0);
    Camera* garage = make("Garage", 2);
    garage->SetEnabled(false);
    // Main and CutScene share depth 0, and the one created first comes first. Garage is left out
    // while disabled.
    EXPECT_EQ(Camera::EnabledCameras(), (std::vector<Camera*>{main, cut, hud}));
    EXPECT_EQ(Camera::main(), main);
    main->gameObject()->SetActive(false);
    garage->SetEnabled(true);
    EXPECT_EQ(Camera::EnabledCameras(), (std::vector<Camera*>{cut, garage, hud}));
    // The tagged camera is hidden with its object, and no untagged camera stands in for it.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace zk
