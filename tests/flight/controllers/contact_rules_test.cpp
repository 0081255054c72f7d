// The controllers' contact rules on a small scene: flyers fall through rising air onto the road.
// The road lands what is in the air (not a carrying eagle), the rising air lifts creatures and
// gliders while they are inside it, the eagle takes up a weight it touches and lets it fall
// again, and the jet suit is airborne as soon as it leaves the road.
#include <string>

#include "engine/physics/physics.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "flight/controllers/bird_controller.h"
#include "flight/controllers/eagle_controller.h"
#include "flight/controllers/glider_controller.h"
#include "flight/controllers/humanoid_aircraft_controller.h"
#include "flight/flight.h"
#include "tests/flight/controllers/controller_test_util.h"

namespace zk::flighttest {
namespace {

class ContactRules : public ControllerTest {
protected:
    static void SetUpTestSuite() {
        TypeRegistry& r = TypeRegistry::Get();
        RegisterPhysicsTypes(r);
        RegisterEffectsTypes(r);
        RegisterAudioTypes(r);
        RegisterCameraTypes(r);
        RegisterFlightTypes(r);
    }
    void SetUp() override {
        SceneFiles files(std::string(ZK_SOURCE_DIR) + "/content");
        const std::string path = std::string(ZK_SOURCE_DIR) + "/tests/flight/fixtures/controller_contacts.json";
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow(
            "Contacts", [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); },
            LoadSceneMode::Single, &error))
            << error;
        world.Frames(1);
    }
    template <class C>
    C* On(const char* path) {
        GameObject* g = GameObject::Find(path);
        return g ? g->GetComponent<C>() : nullptr;
    }
    float Height(const char* path) { return GameObject::Find(path)->transform()->position().y; }
};

TEST_F(ContactRules, RisingAirLiftsTheFallingBirdAndTheRoadLandsIt) {
    auto* bird = On<BirdController>("Bird");
    auto* model = On<CreatureFlyingSystem>("Bird");
    ASSERT_TRUE(bird && model);
    ASSERT_EQ(bird->creatureFlyingSystem.get(), model);
    bird->TakeOff();
    ASSERT_TRUE(model->inAir);
    // Falling from 10 it is inside the air layer (5 to 7) after about 1.1 s.
    while (Height("Bird") > 6.0f && Time::time < 3.0) world.Frames(1);
    EXPECT_TRUE(model->inAirflow);
    EXPECT_TRUE(model->stopFlying);
    EXPECT_FLOAT_EQ(model->airflowIntensity, 40.0f);
    EXPECT_EQ(bird->airflow.get(), On<Airflow>("Airflow"));
    world.Seconds(2.0);
    EXPECT_FALSE(model->inAirflow);
    EXPECT_FALSE(model->inAir);  // landed on the road
    EXPECT_FALSE(bird->takeOff);
    EXPECT_TRUE(bird->animator->GetBool("GlideToIdle"));
    EXPECT_TRUE(bird->animator->GetBool("FlyToIdle"));
    EXPECT_FALSE(bird->animator->GetBool("IdleToFly"));
    // Still on the road after landing: the landing flags are set only once, and a bird that
    // touches the road while on the ground does nothing.
    EXPECT_NEAR(Height("Bird"), 0.5f, 0.05f);
}

TEST_F(ContactRules, TheEagleTakesUpTheWeightHoldsOnThroughTheRoadAndDropsIt) {
    auto* eagle = On<EagleController>("Eagle");
    auto* model = On<CreatureFlyingSystem>("Eagle");
    auto* weightBody = On<Rigidbody>("Weight");
    ASSERT_TRUE(eagle && model && weightBody);
    eagle->TakeOff();
    world.Seconds(3.0);
    ASSERT_TRUE(eagle->isGrabbing);
    EXPECT_FLOAT_EQ(model->currentCarryingWeight, 4.0f);
    Transform* weight = GameObject::Find("Weight")->transform();
    EXPECT_EQ(weight->parent(), GameObject::Find("Eagle/Body")->transform());
    EXPECT_EQ(weight->localPosition(), EagleController::kGrabLocalPosition);
    EXPECT_TRUE(weightBody->isKinematic);
    EXPECT_FALSE(weightBody->useGravity);
    EXPECT_TRUE(model->inAir);  // carrying, it does not land on the road
    eagle->Drop();
    EXPECT_FALSE(eagle->isGrabbing);
    EXPECT_FLOAT_EQ(model->currentCarryingWeight, 1.0f);
    EXPECT_EQ(weight->parent(), nullptr);
    EXPECT_FALSE(weightBody->isKinematic);
    EXPECT_TRUE(weightBody->useGravity);
    // Lifted and dropped back onto the road, the empty-handed eagle lands.
    GameObject::Find("Eagle")->transform()->SetPosition(Vector3(20.0f, 3.0f, 0.0f));
    world.Seconds(2.0);
    EXPECT_FALSE(model->inAir);
    EXPECT_FALSE(eagle->takeOff);
}

TEST_F(ContactRules, TheGliderRidesTheRisingAirAndStaysDownOnTheRoad) {
    auto* glider = On<GliderController>("Glider");
    auto* model = On<GliderFlyingSystem>("Glider");
    ASSERT_TRUE(glider && model);
    EXPECT_TRUE(model->inAir);  // its scene launches it by itself
    while (Height("Glider") > 6.0f && Time::time < 3.0) world.Frames(1);
    EXPECT_TRUE(model->inAirflow);
    EXPECT_LT(model->targetMeshLocalRotationX, 0.0f);  // rising air lifts the nose
    world.Seconds(2.0);
    EXPECT_FALSE(model->inAirflow);
    EXPECT_FALSE(model->inAir);
}

TEST_F(ContactRules, TheJetSuitIsLandedOnTheRoadAndAirborneOffIt) {
    auto* suit = On<HumanoidAircraftController>("JetSuit");
    auto* model = On<HumanoidAircraftFlyingSystem>("JetSuit");
    ASSERT_TRUE(suit && model);
    model->TakeOff();
    world.Seconds(2.5);
    EXPECT_FALSE(model->inAir);
    // Hover mode holds the body; lifted off the road it is in the air again.
    suit->SwitchHoverModeOnOrOff();
    GameObject::Find("JetSuit")->transform()->SetPosition(Vector3(80.0f, 3.0f, 0.0f));
    world.Seconds(0.2);
    EXPECT_TRUE(model->inAir);
    EXPECT_NEAR(Height("JetSuit"), 3.0f, 1e-3f);
}

}  // namespace
}  // namespace zk::flighttest
