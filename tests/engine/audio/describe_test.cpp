/*
 * Sets fields of audio and camera components by name and checks that the components themselves
 * change. Both groups of types are registered before the first field is set, and a SetField that
 * fails leaves its reason in `why` for the assertion to print.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/scene/describe.h"

namespace zk {
namespace {

TEST(AudioDescribe, ScenesSetSoundsAndCameras) {
    RegisterAudioTypes(TypeRegistry::Get());
    RegisterCameraTypes(TypeRegistry::Get());
    World world;
    GameObject* g = GameObject::Create("Car");
    auto* src = g->AddComponent<AudioSource>();
    auto* ears = g->AddComponent<AudioListener>();
    auto* cam = g->AddComponent<Camera>();
    std::string why;
    ASSERT_TRUE(SetField(src, "volume", 0.3, why)) << why;
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
    ASSERT_TRUE(SetField(src, "clip", "engine", why)) << why;
    EXPECT_EQ(src->clip, AudioClips::Get("engine"));
    // Emptied so that the message looked for below can only come from the next assignment.
    Debug::ClearHistory();
    ASSERT_TRUE(SetField(src, "clip", "no such", why));  // a missing sound is reported, not fatal
    EXPECT_TRUE(Debug::HistoryContains("AudioSource: no sound named \"no such\""));
    // The failed lookup also drops the "engine" clip set earlier; the old sound does not stay in
    // place.
    EXPECT_FALSE(src->clip);
    ASSERT_TRUE(SetField(ears, "enabled", false, why)) << why;
    EXPECT_FALSE(ears->enabled());
    ASSERT_TRUE(SetField(cam, "enabled", false, why)) << why;
    EXPECT_TRUE(Camera::EnabledCameras().empty());
}

}  // namespace
}  // namespace zk
