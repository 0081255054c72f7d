// The wheels a player sees: placed where the controller's wheels are, rolling with the car's
// speed and steered with its front axle, on a car driven over a flat road.
#include "engine/vehicle/car_wheels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"

namespace zk::wheeltest {
namespace {

// 180 / pi: the wheels report degrees, while speed over radius gives radians.
constexpr float kDegreesPerRadian = 57.2957795f;

// Builds a car with four empty wheel objects as its children and lets it settle for a second, so
// each test starts from a car at rest on its springs.
class Wheels : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* road = GameObject::Create("Road");
        // The box is 1 high, so its center at -0.5 puts the road's surface at y = 0, which the
        // height checks rely on.
        road->transform()->SetPosition(Vector3(0, -0.5f, 0));
        road->AddComponent<BoxCollider>()->size = Vector3(2000, 1, 2000);
        GameObject* g = GameObject::Create("Car");
        g->transform()->SetPosition(Vector3(0, 0.7f, 0));
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 1200.0f;
        auto* box = g->AddComponent<BoxCollider>();
        // The box reaches from 0.3 to 1.3 above the car's origin, which leaves room below it for
        // the wheels to carry the car.
        box->center = Vector3(0, 0.8f, 0);
        box->size = Vector3(1.8f, 1.0f, 4.2f);
        car = g->AddComponent<CarController>();
        // Driven through SetExternalInput, so the tests need no keys or axes.
        car->externalController = true;
        car->wheelBase = 2.7f;
        car->trackWidth = 1.5f;
        car->mountHeight = 0.6f;
        car->wheelRadius = 0.36f;
        wheels = g->AddComponent<CarWheels>();
        // The order is what counts: indices 0 and 1 are the front pair, 2 and 3 the rear, left
        // before right.
        for (const char* n : {"FL", "FR", "RL", "RR"}) {
            GameObject* w = GameObject::Create(n);
            w->transform()->SetParent(g->transform(), false);
            wheels->wheels.push_back(Ref<Transform>(w->transform()));
        }
        world.Seconds(1.0);
    }
    Transform* Wheel(int i) { return wheels->wheels[static_cast<size_t>(i)].get(); }
    World world;
    CarController* car = nullptr;
    CarWheels* wheels = nullptr;
};

// The corners are half the track and half the wheel base from the car's origin: 1.5 / 2 = 0.75 and
// 2.7 / 2 = 1.35. Their y is not compared, since height depends on the springs.
TEST_F(Wheels, SitWhereTheControllersWheelsAreOnTheirSprings) {
    const Vector3 corners[4] = {{-0.75f, 0, 1.35f}, {0.75f, 0, 1.35f}, {-0.75f, 0, -1.35f}, {0.75f, 0, -1.35f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vector3 p = Wheel(i)->localPosition();
        EXPECT_NEAR(p.x, corners[i].x, 1e-4f);
        EXPECT_NEAR(p.z, corners[i].z, 1e-4f);
        // Resting on the road: the wheel's bottom is at the ground, within the spring's play.
        const float bottom = Wheel(i)->position().y - car->wheelRadius;
        EXPECT_NEAR(bottom, 0.0f, 0.05f);
        // The scale is the wheel's diameter, 0.72 here, so a wheel model one unit across comes out
        // at the controller's radius.
        EXPECT_NEAR(Wheel(i)->localScale().y, 2.0f * car->wheelRadius, 1e-5f);
    }
    EXPECT_EQ(car->groundedWheels, 4);
    EXPECT_NEAR(wheels->spinSpeed(), 0.0f, 5.0f) << "a car at rest has still wheels";
}

struct RollCase {
    const char* name;
    float throttle;
    float seconds;
};
const RollCase kRolls[] = {{"pulling away", 1.0f, 1.0f}, {"at speed", 1.0f, 5.0f}, {"reversing", -1.0f, 3.0f}};

TEST_F(Wheels, RollWithTheSpeedAlongTheNose) {
    for (const RollCase& c : kRolls) {
        SCOPED_TRACE(c.name);
        car->SetExternalInput(c.throttle, 0.0f);
        world.Seconds(c.seconds);
        const float v = car->ForwardSpeed();
        // Below this the sign of the speed, compared further down, would mean little.
        ASSERT_GT(std::fabs(v), 1.0f);
        // Rolling without slip: at 10 units a second, 10 / 0.36 = 27.8 radians a second, or about
        // 1592 degrees.
        EXPECT_NEAR(wheels->spinSpeed(), v / car->wheelRadius * kDegreesPerRadian, 1.0f);
        // Over one frame the rolled angle moves by that speed: forward rolls the wheel's top
        // forward, reverse back.
        const float before = wheels->spinAngle();
        world.Frames(1);
        // Takes the short way round the circle, so a step from 350 to 10 counts as 20 and not
        // -340. It holds while a wheel turns less than half a turn a frame, up to about 68 units a
        // second at this radius.
        const float rolled = std::remainder(wheels->spinAngle() - before, 360.0f);
        EXPECT_NEAR(rolled, wheels->spinSpeed() / 60.0f, 0.5f);
        EXPECT_EQ(rolled > 0.0f, v > 0.0f);
        // A rear wheel, so no steering mixes into the rotation. Rolling by an angle a carries up
        // to (0, cos a, sin a), and atan2 of z and y gives a back.
        const Vector3 top = Wheel(2)->localRotation() * Vec3::up;
        EXPECT_NEAR(std::atan2(top.z, top.y) * kDegreesPerRadian, std::remainder(wheels->spinAngle(), 360.0f), 0.05f);
        car->SetExternalInput(0.0f, 0.0f);
        // Stops the car dead and lets it settle, so that the next case starts from rest.
        car->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
        world.Seconds(1.0);
    }
}

struct SteerCase {
    float steer;
    float kmh;  // driven up to
};
const SteerCase kSteers[] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 60.0f}};

TEST_F(Wheels, TheFrontPairTurnsWithTheSteeringAndTheRearPairStaysStraight) {
    for (const SteerCase& c : kSteers) {
        SCOPED_TRACE(c.steer);
        SCOPED_TRACE(c.kmh);
        if (c.kmh > 0.0f) {
            car->SetExternalInput(1.0f, 0.0f);
            // The frame limit ends the loop even if the car never reaches the speed.
            for (int i = 0; i < 1000 && car->speed < c.kmh; ++i) world.Frames(1);
        }
        // The throttle stays down in the fast case, so the car does not slow while its steering is
        // measured.
        car->SetExternalInput(c.kmh > 0.0f ? 1.0f : 0.0f, c.steer);
        world.Frames(2);
        // What the controller steers, less at speed.
        const float expected =
            c.steer * Lerp(car->maxSteerAngle, car->highSpeedSteerAngle, car->speed / std::max(1.0f, car->maxSpeed));
        EXPECT_NEAR(car->steerAngle, expected, 0.5f);
        EXPECT_NEAR(wheels->steerAngle(), car->steerAngle, 1e-4f);
        for (int i = 0; i < 2; ++i) {
            // Rolling turns a wheel about this very axis and leaves it alone, so only the steering
            // shows. A yaw of a takes right to (cos a, 0, -sin a), hence the minus sign below.
            const Vector3 axle = Wheel(i)->localRotation() * Vec3::right;
            const float yaw = -std::atan2(axle.z, axle.x) * kDegreesPerRadian;
            EXPECT_NEAR(yaw, car->steerAngle, 0.1f) << "front wheel " << i;
        }
        for (int i = 2; i < 4; ++i) {
            const Vector3 axle = Wheel(i)->localRotation() * Vec3::right;
            EXPECT_NEAR(axle.z, 0.0f, 1e-4f) << "rear wheel " << i;
        }
        if (c.kmh > 0.0f) {
            EXPECT_LT(std::fabs(car->steerAngle), car->maxSteerAngle * 0.9f) << "less lock at speed";
        }
        car->SetExternalInput(0.0f, 0.0f);
        car->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
        world.Seconds(1.0);
    }
}

// Without ground the wheels lose their spin gradually: after a second they are below 60% of the
// rolling speed but not yet still.
TEST_F(Wheels, InTheAirTheyHangAndSpinDown) {
    car->SetExternalInput(1.0f, 0.0f);
    world.Seconds(3.0);
    const float rolling = wheels->spinSpeed();
    ASSERT_GT(rolling, 500.0f);
    car->SetExternalInput(0.0f, 0.0f);
    Rigidbody* rb = car->GetComponent<Rigidbody>();
    // Without gravity the car cannot fall back to the road during the second that follows.
    rb->useGravity = false;
    car->transform()->SetPosition(car->transform()->position() + Vector3(0, 20, 0));
    world.Seconds(1.0);
    EXPECT_EQ(car->groundedWheels, 0);
    EXPECT_LT(wheels->spinSpeed(), rolling * 0.6f);
    EXPECT_GT(wheels->spinSpeed(), 0.0f);
    // With no load on it the spring is fully extended, so the wheel sits a whole
    // suspensionDistance below its mount.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Wheel(i)->localPosition().y, car->mountHeight - car->suspensionDistance, 1e-4f) << "hanging full";
}

}  // namespace
}  // namespace zk::wheeltest
