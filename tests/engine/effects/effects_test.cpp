#include "engine/effects/effects.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"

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
    EXPECT_FALSE(a->GetBool("never set"));
    EXPECT_FALSE(a->HasParameter("never set"));
    EXPECT_EQ(a->parameters.size(), 3u);
}

TEST(Effects, ParticlesEmitWhileShownAndPlayingAndTrailsFollowTheirObject) {
    World world;
    GameObject* boost = GameObject::Create("Boost");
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
    world.Seconds(0.4);
    EXPECT_TRUE(p->isEmitting());
    world.Seconds(0.2);
    EXPECT_FALSE(p->isEmitting());  // a one-off burst ends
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
    EXPECT_EQ(Camera::EnabledCameras(), (std::vector<Camera*>{main, cut, hud}));
    EXPECT_EQ(Camera::main(), main);
    main->gameObject()->SetActive(false);
    garage->SetEnabled(true);
    EXPECT_EQ(Camera::EnabledCameras(), (std::vector<Camera*>{cut, garage, hud}));
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace zk
