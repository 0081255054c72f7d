/*
 * Drives cars over a flat road in a simulated world and checks the controller, the waypoint AI and
 * the following camera by how the car moves. Input comes from held axes and keys, or straight from
 * SetExternalInput, and the world is then stepped so that it takes effect. Cars start a little
 * above the road, and most tests give them a second to settle first. Held input is global and
 * outlives a World, so it has to be released after each test that uses it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_settings.h"

namespace zk {
namespace {

// The surface lies at y = 0: a box 1 high, centered half a unit below.
GameObject* MakeGround() {
    GameObject* g = GameObject::Create("Road");
    g->transform()->SetPosition(Vector3(0, -0.5f, 0));
    g->AddComponent<BoxCollider>()->size = Vector3(1000, 1, 1000);
    return g;
}

// The body and its collider are added before the controller that drives them. A heading of 0 faces
// +Z and 90 faces +X.
CarController* MakeCar(Vector3 at, float headingDegrees = 0.0f) {
    GameObject* g = GameObject::Create("Car");
    g->transform()->SetPosition(at);
    g->transform()->SetRotation(Euler(0, headingDegrees, 0));
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 1200.0f;
    rb->drag = 0.05f;
    auto* box = g->AddComponent<BoxCollider>();
    box->center = Vector3(0, 0.5f, 0);
    box->size = Vector3(1.8f, 0.8f, 4.2f);
    return g->AddComponent<CarController>();
}

// Seconds until the car's speed reaches `kmh`, or -1 within `limit` seconds.
double SecondsToReach(World& world, const CarController* car, float kmh, double limit) {
    // The time returned is that of the start of the step, so it can be up to 0.02 short. The -1
    // for a car that never gets there also fails a check for a minimum time.
    for (double t = 0.0; t < limit; t += 0.02) {
        world.Step(0.02);
        if (car->speed >= kmh) return t;
    }
    return -1.0;
}

class Driving : public ::testing::Test {
protected:
    void SetUp() override {
        MakeGround();
        car = MakeCar(Vector3(0, 0.7f, 0));
        world.Seconds(1.0);  // settle on the springs
    }
    // Otherwise an axis or key held here would go on driving the car in the next test.
    void TearDown() override { Input::ReleaseAll(); }
    World world;
    CarController* car = nullptr;
};

// The wheel rays meet the road's boxes in closed form: a car drives the same course as with
// Bullet's convex cast, over a flat road, a ramp and a turn.
struct Course {
    Vector3 position{0.0f};
    float heading = 0.0f;
    float speed = 0.0f;
};

// Both runs get a fresh world and the same inputs step by step, so a difference can only come from
// how the rays are met. The course is 400 steps of 0.02, 8 seconds, with steering from step 251
// on, and every twentieth step is recorded, 20 samples in all.
std::vector<Course> DriveCourse(bool closedForm) {
    World world;
    world.GetSystem<PhysicsWorld>().SetClosedFormRays(closedForm);
    MakeGround();
    GameObject* ramp = GameObject::Create("Ramp");
    ramp->transform()->SetPosition(Vector3(0, 0, 40));
    // Tilted to rise along +Z. The near end lies below the road's surface, so the car meets no
    // step, and the far end stands about 1.9 above it.
    ramp->transform()->SetRotation(Euler(-8, 0, 0));
    ramp->AddComponent<BoxCollider>()->size = Vector3(12, 1, 20);
    CarController* car = MakeCar(Vector3(0, 0.7f, 0));
    car->externalController = true;
    world.Seconds(1.0);
    std::vector<Course> out;
    for (int i = 0; i < 400; ++i) {
        car->SetExternalInput(0.8f, i > 250 ? 0.4f : 0.0f);
        world.Step(0.02);
        if (i % 20 == 19)
            out.push_back({car->transform()->position(), car->transform()->eulerAngles().y, car->speed});
    }
    return out;
}

TEST(WheelRays, ACarDrivesTheSameCourseWithClosedFormRays) {
    std::vector<Course> exact = DriveCourse(true);
    std::vector<Course> cast = DriveCourse(false);
    ASSERT_EQ(exact.size(), cast.size());
    float farthest = 0.0f;
    for (size_t i = 0; i < exact.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Magnitude(exact[i].position - cast[i].position), 0.05f);
        // Headings wrap at 360: 359.9 and 0.1 differ by 359.8, and 360 - 359.8 gives the true 0.2.
        float turn = std::fabs(exact[i].heading - cast[i].heading);
        EXPECT_LT(std::min(turn, 360.0f - turn), 0.5f);
        EXPECT_NEAR(exact[i].speed, cast[i].speed, 0.5f);
        farthest = std::max(farthest, Magnitude(exact[i].position));
    }
    // Two cars stuck at the same spot would agree as well; the ramp ends near z = 50.
    EXPECT_GT(farthest, 60.0f);  // it went over the ramp and on
}

TEST_F(Driving, SettlesOnItsWheelsWithoutInput) {
    EXPECT_EQ(car->groundedWheels, 4);
    EXPECT_LT(car->speed, 0.5f);
    float y = car->transform()->position().y;
    EXPECT_GT(y, 0.45f);  // the body rides above the road on its springs
    EXPECT_LT(y, 0.65f);
    // Within about 2.6 degrees of upright.
    EXPECT_GT(Dot(car->transform()->up(), Vec3::up), 0.999f);
}

TEST_F(Driving, FullThrottleReachesSixtyAndCoastsWhenSwitchedOff) {
    Input::HoldAxis("Vertical", 1.0f);
    double t = SecondsToReach(world, car, 60.0f, 10.0);
    ASSERT_GT(t, 0.5);  // an arcade car, not a rocket
    ASSERT_LT(t, 5.0);
    EXPECT_FLOAT_EQ(car->gasInput, 1.0f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 0.05f);  // straight on a flat road
    float before = car->speed;
    // The throttle axis is still held here, so the zero gas below comes from the switch and not
    // from a released key.
    car->SetEnabled(false);
    world.Seconds(2.0);
    // Off: no input at all, the car rolls on, slowing only a little.
    EXPECT_EQ(car->gasInput, 0.0f);
    EXPECT_LT(car->speed, before);
    EXPECT_GT(car->speed, before - 10.0f);
    float coasting = car->speed;
    car->SetEnabled(true);
    // Against forward motion a negative axis counts as braking, and must cost far more speed than
    // the coasting did.
    Input::HoldAxis("Vertical", -1.0f);  // brake
    world.Seconds(2.0);
    EXPECT_LT(car->speed, coasting - 30.0f);
    EXPECT_FLOAT_EQ(car->brakeInput, 1.0f);
}

TEST_F(Driving, SteeringTurnsTheCarTowardsTheAxis) {
    Input::HoldAxis("Vertical", 1.0f);
    world.Seconds(2.0);
    Input::HoldAxis("Horizontal", 1.0f);
    world.Seconds(1.0);
    // Facing +Z at first, so x is the sine of the turn: 0.2 is about 12 degrees to the right.
    Vector3 f = car->transform()->forward();
    EXPECT_GT(f.x, 0.2f);  // right is +X
    EXPECT_GT(Dot(car->transform()->up(), Vec3::up), 0.95f);  // still on its wheels
}

TEST_F(Driving, BoostingDrainsNitrousAndOnlyWhileNitrousLasts) {
    Input::HoldAxis("Vertical", 1.0f);
    Input::SetKeyState(car->boostKey, true);
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_FLOAT_EQ(car->boostInput, 1.0f);
    EXPECT_TRUE(car->boosting());
    world.Seconds(1.0);
    // Nitrous drains at 20 a second, and the two steps above count too: 100 - 20 * 1.04 = 79.2.
    EXPECT_NEAR(car->nitrous, 100.0f - 20.0f * 1.04f, 1.0f);
    // Five seconds would use 100, more than is left, so the tank is sure to reach its reserve.
    world.Seconds(5.0);
    // Drained to the reserve: at 5 or less boosting stops, though the key is held.
    EXPECT_LE(car->nitrous, 5.0f);
    EXPECT_FALSE(car->boosting());
    Input::SetKeyState(car->boostKey, false);
    // The level stays exactly the same for 1.5 seconds after the key is let go, and has risen by
    // more than 5 two seconds later.
    float low = car->nitrous;
    world.Seconds(1.5);
    EXPECT_FLOAT_EQ(car->nitrous, low);  // the refill waits a moment
    world.Seconds(2.0);
    EXPECT_GT(car->nitrous, low + 5.0f);
}

// Both cars run side by side in one world with the same throttle, so only the third input, the
// boost, sets them apart.
TEST_F(Driving, BoostMakesTheCarFaster) {
    CarController* other = MakeCar(Vector3(20, 0.7f, 0));
    world.Seconds(1.0);
    car->externalController = other->externalController = true;
    car->SetExternalInput(1.0f, 0.0f, 0.0f);
    other->SetExternalInput(1.0f, 0.0f, 1.0f);
    world.Seconds(3.0);
    EXPECT_GT(other->speed, car->speed + 5.0f);
}

TEST_F(Driving, TouchControlsEaseTheSteering) {
    CarSettings::SetControllerType(CarControllerType::Mobile);
    Input::HoldAxis("Horizontal", 1.0f);
    // At three per second, two steps give 3 * 0.04 = 0.12, and full lock takes a third of a
    // second, well within the second that follows.
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_GT(car->steerInput, 0.0f);
    EXPECT_LT(car->steerInput, 0.2f);  // three per second
    world.Seconds(1.0);
    EXPECT_FLOAT_EQ(car->steerInput, 1.0f);
}

TEST(CarAI, DrivesAWaypointLoopAndLetsGoWhenSwitchedOff) {
    World world;
    MakeGround();
    CarController* car = MakeCar(Vector3(0, 0.7f, 0));
    auto* ai = car->gameObject()->AddComponent<CarAI>();
    const Vector3 corners[] = {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
    for (Vector3 p : corners) {
        GameObject* w = GameObject::Create("Waypoint");
        w->transform()->SetPosition(p);
        ai->waypoints.push_back(w->transform());
    }
    Input::HoldAxis("Vertical", -1.0f);  // the player's input must not reach an AI car
    std::vector<int> order;
    // At most 3000 steps, 60 simulated seconds, so an AI that loses its way fails the test instead
    // of hanging it.
    for (int i = 0; i < 60 * 50 && ai->lapsCompleted < 1; ++i) {
        world.Step(0.02);
        // Notes a waypoint only when it changes, so `order` shows any corner skipped or visited
        // twice. The closing 0 is the new lap's first target.
        if (order.empty() || order.back() != ai->currentWaypoint) order.push_back(ai->currentWaypoint);
    }
    // Released before the assertion that may end the test early, and so that the zeros at the end
    // are not disturbed by the held brake.
    Input::ReleaseAll();
    ASSERT_EQ(ai->lapsCompleted, 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_GT(car->speed, 10.0f);
    EXPECT_GT(Dot(car->transform()->up(), Vec3::up), 0.9f);

    ai->SetEnabled(false);
    world.Step(0.02);
    EXPECT_EQ(car->gasInput, 0.0f);
    EXPECT_EQ(car->steerInput, 0.0f);
}

TEST(CarCamera, TrailsItsCarAndResetsBehindANewOne) {
    World world;
    MakeGround();
    CarController* a = MakeCar(Vector3(0, 0.7f, 0));
    CarController* b = MakeCar(Vector3(30, 0.7f, 0), 90.0f);  // facing +X
    GameObject* camObject = GameObject::Create("Camera");
    auto* cam = camObject->AddComponent<CarCamera>();
    cam->playerCar = a;
    world.Frames(2);
    // The car faces +Z, so behind it is -Z, raised by the camera's height.
    Vector3 behindA = a->transform()->position() + Vector3(0, cam->height, -cam->distance);
    EXPECT_LT(Distance(camObject->transform()->position(), behindA), 0.2f);
    EXPECT_GT(camObject->transform()->forward().z, 0.9f);

    // No frame runs between this call and the check: a new target moves the camera at once instead
    // of letting it glide 30 units across. This car faces +X, so behind it is -X.
    cam->SetTarget(b);
    Vector3 behindB = b->transform()->position() + Vector3(-cam->distance, cam->height, 0);
    EXPECT_LT(Distance(camObject->transform()->position(), behindB), 0.2f);

    // A turned car: the camera swings round after it, lagging, until reset.
    b->transform()->SetRotation(Euler(0, 180, 0));
    world.Frames(3);
    // Turned to face -Z, the car has its back towards +Z. Three frames later the camera is still
    // more than a unit short of there, and ResetCamera closes the gap without another frame.
    Vector3 fullyBehind = b->transform()->position() + Vector3(0, cam->height, cam->distance);
    EXPECT_GT(Distance(camObject->transform()->position(), fullyBehind), 1.0f);
    cam->ResetCamera();
    EXPECT_LT(Distance(camObject->transform()->position(), fullyBehind), 0.3f);
}

}  // namespace
}  // namespace zk
