// The view handed between the walker and a flyer on the fixture scene: the transfer, its
// bounded arrival, the glider's launch, and the return with its guards.
#include "flight/models/glider_flying_system.h"
#include "tests/flight/flight_test_util.h"

namespace zk::flighttest {
namespace {

class CameraTransferTest : public FlightSceneTest {
protected:
    // Standing in the volume of flyer `id` with control enabled, F pressed.
    void Use(int id) {
        LoadScene();
        EnableControl();
        manager->possessedControllerId = id;
        TapKey(KeyCode::F);
        ASSERT_TRUE(manager->enabledCameraTransfer);
    }
    Transform* FlyerCamera(const char* flyer) { return Flyer(flyer)->characterCamera->transform(); }
    GliderFlyingSystem* GliderModel() { return Obj("Glider")->GetComponent<GliderFlyingSystem>(); }
};

TEST_F(CameraTransferTest, TheViewGlidesToTheFlyersCameraAndTheFlyerTakesOverOnArrival) {
    Use(2);
    FlyerController* eagle = Flyer("Eagle");
    const Vector3 target = FlyerCamera("Eagle")->position();
    float before = Distance(WalkerCamera()->position(), target);
    world.Frames(1);
    float after = Distance(WalkerCamera()->position(), target);
    // Each frame closes 4 x dt of what is left.
    EXPECT_NEAR(after, before * (1.0f - 4.0f / 60.0f), 1e-3f);
    EXPECT_FALSE(eagle->activated);
    EXPECT_TRUE(walker->characterCamera->enabled());
    while (manager->enabledCameraTransfer && Time::frameCount < 600) world.Frames(1);
    EXPECT_FALSE(manager->enabledCameraTransfer);
    EXPECT_TRUE(eagle->activated);
    EXPECT_TRUE(eagle->characterCamera->enabled());
    EXPECT_TRUE(Obj("Eagle/Camera")->GetComponent<AudioListener>()->enabled());
    EXPECT_FALSE(walker->characterCamera->enabled());
    // Parked at its arm's origin until the next reset.
    EXPECT_EQ(WalkerCamera()->localPosition(), Vec3::zero);
    EXPECT_EQ(WalkerCamera()->localRotation(), IdentityRotation());
}

TEST_F(CameraTransferTest, ArrivalIsDecidedOnPositionAlone) {
    LoadScene();
    manager->enabledCameraTransfer = true;
    Time::deltaTime = 1.0f / 60.0f;
    const Vector3 p = WalkerCamera()->position();
    const Quaternion turned = Euler(0.0f, 170.0f, 0.0f);
    // Already there in position, facing the other way: arrived.
    EXPECT_TRUE(manager->CameraTransferLerp(p + Vector3(0.0f, 0.0f, 0.005f), turned));
    EXPECT_FALSE(manager->enabledCameraTransfer);
    manager->enabledCameraTransfer = true;
    manager->cameraTransferTime = 0.0f;
    WalkerCamera()->SetLocalPosition(Manager::kWalkerCameraRest);
    EXPECT_FALSE(manager->CameraTransferLerp(WalkerCamera()->position() + Vector3(0.0f, 1.0f, 0.0f),
                                             WalkerCamera()->rotation()));
    EXPECT_TRUE(manager->enabledCameraTransfer);
}

TEST_F(CameraTransferTest, AVeryLongFrameReachesTheTargetInOneStep) {
    LoadScene();
    manager->enabledCameraTransfer = true;
    Time::deltaTime = 0.3f;  // 4 x dt >= 1
    EXPECT_TRUE(manager->CameraTransferLerp(Vector3(50.0f, 20.0f, -40.0f), Euler(10.0f, 20.0f, 0.0f)));
}

TEST_F(CameraTransferTest, AGliderIsAirborneAtTenInTheFrameItsControllerTakesOver) {
    Use(11);
    FlyerController* glider = Flyer("Glider");
    while (!glider->activated && Time::frameCount < 600) {
        world.Frames(1);
        EXPECT_EQ(GliderModel()->inAir, glider->activated) << "frame " << Time::frameCount;
    }
    ASSERT_TRUE(glider->activated);
    EXPECT_EQ(GliderModel()->originalFlyingSpeed, 10.0f);
    EXPECT_EQ(GliderModel()->flyingSpeed, 10.0f);
}

TEST_F(CameraTransferTest, AFlyerStillMovingIsReachedWithinTheTimeLimit) {
    // A glider already gliding: its camera runs on ahead and the eased view trails it.
    LoadScene();
    EnableControl();
    GliderModel()->TakeOff(10.0f);
    manager->possessedControllerId = 11;
    TapKey(KeyCode::F);
    ASSERT_TRUE(manager->enabledCameraTransfer);
    world.Seconds(1.8);
    ASSERT_TRUE(manager->enabledCameraTransfer);
    // Seconds in, the view is still well behind: on position alone it would never arrive.
    EXPECT_GT(Distance(WalkerCamera()->position(), FlyerCamera("Glider")->position()), 1.0f);
    world.Seconds(0.25);
    EXPECT_FALSE(manager->enabledCameraTransfer);
    EXPECT_TRUE(Flyer("Glider")->activated);
    EXPECT_FALSE(walker->characterCamera->enabled());
    EXPECT_TRUE(Flyer("Glider")->characterCamera->enabled());
}

TEST_F(CameraTransferTest, TheReturnPutsTheViewAtTheFlyerAndEasesItBackBehindTheWalker) {
    Use(2);
    world.Seconds(3.0);
    ASSERT_TRUE(Flyer("Eagle")->activated);
    const Vector3 flyerView = FlyerCamera("Eagle")->position();
    TapKey(KeyCode::R);
    EXPECT_TRUE(manager->resetCameraLogic);
    EXPECT_FALSE(Flyer("Eagle")->activated);
    EXPECT_FALSE(Flyer("Eagle")->characterCamera->enabled());
    EXPECT_TRUE(walker->activated);
    EXPECT_TRUE(walker->characterCamera->enabled());
    EXPECT_FALSE(Shown("Canvas/FlyerLayer"));
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    // It starts from the flyer's view (one easing step in).
    EXPECT_LT(Distance(WalkerCamera()->position(), flyerView), 1.0f);
    EXPECT_EQ(manager->possessedControllerId, 2);
    world.Seconds(4.0);
    EXPECT_FALSE(manager->resetCameraLogic);
    EXPECT_EQ(manager->possessedControllerId, 0);
    EXPECT_EQ(WalkerCamera()->localPosition(), Manager::kWalkerCameraRest);
    EXPECT_EQ(WalkerCamera()->localRotation(), IdentityRotation());
}

TEST_F(CameraTransferTest, ASecondResetDuringTheReturnIsIgnored) {
    Use(2);
    world.Seconds(3.0);
    TapKey(KeyCode::R);
    world.Seconds(0.3);
    const Vector3 halfway = WalkerCamera()->localPosition();
    Flyer("Eagle")->activated = true;  // would be cleared by a second reset
    manager->ResetCamera();
    EXPECT_TRUE(Flyer("Eagle")->activated);
    EXPECT_EQ(WalkerCamera()->localPosition(), halfway);
}

TEST_F(CameraTransferTest, AResetWhileWalkingOnlyBringsTheViewBack) {
    LoadScene();
    EnableControl();
    WalkerCamera()->SetLocalPosition(Vector3(4.0f, 1.0f, 0.0f));
    manager->ResetCamera();
    EXPECT_TRUE(walker->activated);
    EXPECT_FALSE(Flyer("Eagle")->activated);
    world.Seconds(4.0);
    EXPECT_EQ(WalkerCamera()->localPosition(), Manager::kWalkerCameraRest);
    EXPECT_EQ(manager->possessedControllerId, 0);
}

TEST_F(CameraTransferTest, AResetInAVolumeWithoutFlyingStartsFromThatFlyersView) {
    LoadScene();
    EnableControl();
    manager->possessedControllerId = 2;
    Flyer("Eagle")->activated = true;  // so that its deactivation shows
    TapKey(KeyCode::R);
    EXPECT_FALSE(Flyer("Eagle")->activated);
    EXPECT_LT(Distance(WalkerCamera()->position(), FlyerCamera("Eagle")->position()), 1.0f);
    world.Seconds(4.0);
    EXPECT_EQ(manager->possessedControllerId, 0);
}

TEST_F(CameraTransferTest, AResetDuringTheTransferWaitsForTheFlyerToTakeOver) {
    Use(2);
    world.Frames(5);
    TapKey(KeyCode::R);
    EXPECT_FALSE(manager->resetCameraLogic);
    EXPECT_FALSE(walker->activated);
    world.Seconds(3.0);
    ASSERT_TRUE(Flyer("Eagle")->activated);
    EXPECT_FALSE(walker->activated);  // never both in control
    TapKey(KeyCode::R);
    EXPECT_TRUE(manager->resetCameraLogic);
    EXPECT_TRUE(walker->activated);
    EXPECT_FALSE(Flyer("Eagle")->activated);
}

TEST_F(CameraTransferTest, FDuringTheReturnWaitsUntilTheViewIsBack) {
    Use(2);
    world.Seconds(3.0);
    TapKey(KeyCode::R);
    ASSERT_TRUE(manager->resetCameraLogic);
    TapKey(KeyCode::F);
    EXPECT_FALSE(manager->enabledCameraTransfer);
    EXPECT_TRUE(walker->activated);
    world.Seconds(4.0);
    // The return ends as ever; the walker walks on, and a volume entered again gives F a flyer.
    EXPECT_EQ(manager->possessedControllerId, 0);
    EXPECT_TRUE(walker->activated);
    manager->possessedControllerId = 2;
    TapKey(KeyCode::F);
    EXPECT_TRUE(manager->enabledCameraTransfer);
}

TEST_F(CameraTransferTest, AFlyerGoneOnTheWayOverHandsControlBackToTheWalker) {
    Use(2);
    world.Frames(3);
    Destroy(Obj("Eagle/Camera"));
    world.Frames(2);
    EXPECT_FALSE(manager->enabledCameraTransfer);
    EXPECT_TRUE(walker->activated);
    EXPECT_FALSE(Shown("Canvas/FlyerLayer"));
}

}  // namespace
}  // namespace zk::flighttest
