/*
 * Builds small worlds, advances them in steps of 0.02 s, and checks what bodies, triggers,
 * contacts, queries, collider shapes, step hooks and Bullet's block allocator do there. A typical
 * test makes its objects, steps or queries the world, then reads positions, velocities, ray hits
 * or the moments a MomentLog wrote down. The objects are made without naming a world, so a World
 * has to stand before them. Members such as isKinematic are edited directly between steps, and
 * pushes take effect in the next step. Wider behaviour is covered by tables of cases, run in a
 * loop or as parameterized suites.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

namespace zk {
namespace {

using testing::MakeBall;
using testing::MakeBox;
using testing::MakeGround;
using testing::MomentLog;

constexpr double kStep = 0.02;  // one frame of exactly one physics step

// Time passes only through the step count here, so a test can turn counts into seconds: 50 calls
// are 1 second, 100 are 2.
void Steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step(kStep);
}

// Runs a function in every FixedUpdate, the way game code pushes bodies.
class EachStep final : public Component {
public:
    // May stay empty: FixedUpdate tests it first, because calling an empty std::function throws.
    // What the function captures by reference has to outlive the steps that call it.
    std::function<void()> fn;
    void FixedUpdate() override {
        if (fn) fn();
    }
};

// --- bodies ----------------------------------------------------------------------------------

TEST(Rigidbody, DragFollowsTheDocumentedFormula) {
    // Gravity is off so that drag alone changes the speed. With drag 3 and a step of 0.02 s the
    // divisor is 1.06, and 1.06^50 is about 18.42, so 10 m/s falls to about 0.543 and the spin of
    // 2 to about 0.109.
    World world;
    GameObject* g = MakeBall("Ball", Vector3(0, 10, 0), 0.5f);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 3.0f;
    rb->angularDrag = 3.0f;
    rb->SetVelocity(Vector3(10, 0, 0));
    rb->SetAngularVelocity(Vector3(0, 2, 0));
    Steps(world, 50);
    // v <- v / (1 + drag * dt) each step: 10 / 1.06^50 after one second.
    float expected = 10.0f / std::pow(1.06f, 50.0f);
    EXPECT_NEAR(Magnitude(rb->velocity()), expected, expected * 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f / std::pow(1.06f, 50.0f), 1e-3f);
    // And it travelled: the sum of the per-step speeds times dt.
    double travelled = 0.0, v = 10.0;
    // The speed is divided before it is added up, because a step moves the body with its already
    // damped velocity. The sum comes to about 3.152 m; adding before dividing would give about
    // 3.341 and miss the tolerance.
    for (int i = 0; i < 50; ++i) {
        v /= 1.06;
        travelled += v * kStep;
    }
    EXPECT_NEAR(g->transform()->position().x, travelled, 1e-3);
}

// One row of the force mode table. The expected speed is worked out by hand from the mode's rule,
// so the rows come to 0.1, 0.2, 5 and 10 m/s for the same push.
struct ForceModeCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, push of 10 along X
};
const ForceModeCase kForceModes[] = {
    {"force divides by mass and acts for one step", ForceMode::Force, 10.0f / 2.0f * 0.02f},
    {"acceleration ignores mass", ForceMode::Acceleration, 10.0f * 0.02f},
    {"impulse divides by mass", ForceMode::Impulse, 10.0f / 2.0f},
    {"velocity change ignores mass", ForceMode::VelocityChange, 10.0f},
};

class ForceModes : public ::testing::TestWithParam<ForceModeCase> {};

// Mass 2 rather than 1 is what separates the modes: with mass 1, Force and Acceleration would give
// the same speed, and so would Impulse and VelocityChange. The drag stays at its default, so the
// later steps also need that default to leave the speed alone.
TEST_P(ForceModes, OnePushGivesTheSpeedOfItsMode) {
    World world;
    GameObject* g = MakeBall("Ball", Vector3(0, 10, 0), 0.5f);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->mass = 2.0f;
    rb->useGravity = false;
    rb->AddForce(Vector3(10, 0, 0), GetParam().mode);
    Steps(world, 1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    Steps(world, 3);  // pushes do not linger
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes, ::testing::ValuesIn(kForceModes));

TEST(Rigidbody, TorqueAccelerationIgnoresInertiaButForceDoesNot) {
    World world;
    GameObject* big = MakeBox("Big", Vector3(0, 10, 0), Vector3(4, 4, 4), true);
    GameObject* small = MakeBox("Small", Vector3(20, 10, 0), Vector3(1, 1, 1), true);
    for (GameObject* g : {big, small}) g->GetComponent<Rigidbody>()->useGravity = false;
    for (GameObject* g : {big, small}) g->GetComponent<Rigidbody>()->angularDrag = 0.0f;
    Steps(world, 1);  // shapes joined, inertia known
    big->GetComponent<Rigidbody>()->AddTorque(Vector3(0, 1, 0), ForceMode::Acceleration);
    small->GetComponent<Rigidbody>()->AddTorque(Vector3(0, 1, 0), ForceMode::Acceleration);
    Steps(world, 1);
    EXPECT_NEAR(big->GetComponent<Rigidbody>()->angularVelocity().y, 0.02f, 1e-5f);
    EXPECT_NEAR(small->GetComponent<Rigidbody>()->angularVelocity().y, 0.02f, 1e-5f);
    // The impulse comes on top of the spin already gained. The small cube has I = 1/6 and gains 6
    // rad/s; the big one has I = 16/6 and gains 0.375, sixteen times less.
    big->GetComponent<Rigidbody>()->AddTorque(Vector3(0, 1, 0), ForceMode::Impulse);
    small->GetComponent<Rigidbody>()->AddTorque(Vector3(0, 1, 0), ForceMode::Impulse);
    Steps(world, 1);
    // A cube of side s and mass 1 has I = s^2 / 6.
    EXPECT_NEAR(small->GetComponent<Rigidbody>()->angularVelocity().y, 0.02f + 6.0f, 0.05f);
    EXPECT_NEAR(big->GetComponent<Rigidbody>()->angularVelocity().y, 0.02f + 6.0f / 16.0f, 0.01f);
}

// The quarter turn about Y makes the body's axes differ from the world's, so a push taken in world
// axes by mistake would show. Forward (0,0,1) becomes world +X and right (1,0,0) becomes world -Z,
// which is why the checks look at velocity x and spin z.
TEST(Rigidbody, RelativeForceAndTorqueUseTheBodysOwnAxes) {
    World world;
    GameObject* g = MakeBox("Turned", Vector3(0, 10, 0), Vector3(1, 1, 1), true);
    g->transform()->SetRotation(Euler(0, 90, 0));  // nose along +X
    auto* rb = g->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    rb->AddRelativeForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
    rb->AddRelativeTorque(Vector3(1, 0, 0), ForceMode::VelocityChange);  // about its right = world -Z
    Steps(world, 1);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().z, -1.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-4f);
}

// The point lies 1 m to the side of the body's centre at (0, 10, 0). An impulse of 1 on mass 1
// gives 1 m/s upward whatever the point, and the offset adds the spin. The first step runs before
// the push so that the inertia is known.
TEST(Rigidbody, ForceAtAnOffsetPointAlsoTurnsTheBody) {
    World world;
    GameObject* g = MakeBox("Plank", Vector3(0, 10, 0), Vector3(1, 1, 1), true);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    Steps(world, 1);
    rb->AddForceAtPosition(Vector3(0, 1, 0), Vector3(1, 10, 0), ForceMode::Impulse);
    Steps(world, 1);
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f);
    // r x F = (1,0,0) x (0,1,0) = +Z, over I = 1/6.
    EXPECT_NEAR(rb->angularVelocity().z, 6.0f, 0.05f);
}

// Four corner springs carry a 10 kg body. At the starting height of 1.0 they push with 4 * 100 *
// (1 - 1.0 / 2.5) = 240 N against a weight of 98.1 N, so the body first rises and then has to
// settle, helped by the drag.
TEST(Rigidbody, SpringForcesAtFourCornersHoldABodyNearItsHeight) {
    World world;
    MakeGround();
    GameObject* car = MakeBox("Hover", Vector3(0, 1.0f, 0), Vector3(2, 0.5f, 4), true);
    auto* rb = car->GetComponent<Rigidbody>();
    rb->mass = 10.0f;
    rb->drag = 1.0f;
    rb->angularDrag = 4.0f;
    const float hoverHeight = 2.5f, hoverForce = 100.0f;
    const Vector3 corners[] = {{-1, 0, -2}, {1, 0, -2}, {-1, 0, 2}, {1, 0, 2}};
    auto* pusher = car->AddComponent<EachStep>();
    // Runs in FixedUpdate, since a push acts for one step and has to be given again in the next.
    // Corner points are worked out afresh from the current pose, so a tilted body gets more lift
    // at its lower corners. A corner with no ground within hoverHeight gets no push.
    pusher->fn = [&] {
        for (Vector3 local : corners) {
            Vector3 p = car->transform()->TransformPoint(local);
            RaycastHit hit;
            if (Physics::Raycast(p, Vec3::down, hit, hoverHeight))
                rb->AddForceAtPosition(Vec3::up * hoverForce * (1.0f - hit.distance / hoverHeight), p);
        }
    };
    world.Seconds(6.0);
    // The extremes start far outside any real height, so the first sample replaces both. Tracking
    // the lowest and highest over 100 steps, 2 seconds, shows that the body has come to rest and
    // is not just passing through the right height.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 100; ++i) {
        Steps(world, 1);
        float y = car->transform()->position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    // Equilibrium: 4 * 100 * (1 - y / 2.5) = 10 * 9.81, so y = 2.5 * (1 - 0.24525) = 1.887.
    EXPECT_NEAR(lo, 1.887f, 0.1f);
    EXPECT_NEAR(hi, 1.887f, 0.1f);
    EXPECT_GT(Dot(car->transform()->up(), Vec3::up), 0.99f);
}

// After 25 steps of free fall the ball has dropped about 1.28 m and moves at about 4.9 m/s. That
// speed must be gone while the body is kinematic, and must not come back when it is released.
TEST(Rigidbody, KinematicStopsUnderGravityAndResumesWhenReleased) {
    World world;
    GameObject* g = MakeBall("Ball", Vector3(0, 50, 0), 0.5f);
    auto* rb = g->GetComponent<Rigidbody>();
    Steps(world, 25);
    float falling = g->transform()->position().y;
    EXPECT_LT(falling, 49.0f);
    rb->isKinematic = true;
    Steps(world, 1);
    // The height to hold is read one step after the switch, not taken from the earlier reading, so
    // the test does not depend on where exactly the switching step leaves the ball.
    float held = g->transform()->position().y;
    Steps(world, 50);
    EXPECT_FLOAT_EQ(g->transform()->position().y, held);
    EXPECT_FLOAT_EQ(Magnitude(rb->velocity()), 0.0f);
    // Neither this push nor the old fall speed may be stored up for later. If either were, the
    // first step after release would show far more than the 0.196 m/s that one step of gravity
    // gives.
    rb->AddForce(Vector3(0, 1000, 0), ForceMode::VelocityChange);  // ignored while kinematic
    rb->isKinematic = false;
    Steps(world, 1);
    // From rest: one step of gravity.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-3f);
    Steps(world, 25);
    EXPECT_LT(g->transform()->position().y, held - 0.5f);
}

TEST(Rigidbody, GravitySwitchAndAxisFreezes) {
    struct Case {
        const char* name;
        bool gravity;
        int constraints;
        Vector3 push;  // a velocity change given at the start
        Vector3 expectMoved;  // 1 where the body must have moved along that axis
    };
    const Case cases[] = {
        {"gravity off floats", false, RigidbodyConstraints::None, Vector3(0), Vector3(0, 0, 0)},
        {"gravity on falls", true, RigidbodyConstraints::None, Vector3(0), Vector3(0, 1, 0)},
        {"frozen Y does not fall", true, RigidbodyConstraints::FreezePositionY, Vector3(1, 0, 0), Vector3(1, 0, 0)},
        {"frozen X keeps its X", false, RigidbodyConstraints::FreezePositionX, Vector3(1, 0, 1), Vector3(0, 0, 1)},
        {"all frozen holds still", true, RigidbodyConstraints::FreezeAll, Vector3(1, 1, 1), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row, so that a ball from an earlier row can't take part in this
        // one.
        World world;
        GameObject* g = MakeBall("Ball", Vector3(0, 50, 0), 0.5f);
        auto* rb = g->GetComponent<Rigidbody>();
        rb->useGravity = c.gravity;
        rb->constraints = c.constraints;
        rb->AddForce(c.push, ForceMode::VelocityChange);
        // The spin is given in every row but checked only under FreezeAll, where it has to be
        // gone. The rows that freeze a position axis say nothing about rotation.
        rb->AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
        Steps(world, 25);
        // Absolute values, because a falling body moves toward negative Y and the table only says
        // whether an axis moved.
        Vector3 moved = glm::abs(g->transform()->position() - Vector3(0, 50, 0));
        for (int axis = 0; axis < 3; ++axis) {
            if (c.expectMoved[axis] > 0) {
                EXPECT_GT(moved[axis], 0.2f) << "axis " << axis;
            } else {
                EXPECT_LT(moved[axis], 1e-4f) << "axis " << axis;
            }
        }
        if (c.constraints == RigidbodyConstraints::FreezeAll) {
            EXPECT_LT(std::fabs(rb->angularVelocity().y), 1e-5f);
        }
    }
}

// The item is never moved itself, only its parent is, so the physics world has to pick up a change
// of position that comes down the hierarchy. The carrier starts at the origin, which makes the
// item's local and world positions the same.
TEST(Rigidbody, KinematicChildFollowsItsMovingParent) {
    World world;
    GameObject* carrier = GameObject::Create("Carrier");
    GameObject* item = MakeBox("Item", Vector3(0, 5, 0), Vector3(1, 1, 1), true);
    item->GetComponent<Rigidbody>()->isKinematic = true;
    item->transform()->SetParent(carrier->transform());
    GameObject* zone = MakeBox("Zone", Vector3(10, 5, 0), Vector3(2, 2, 2));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<MomentLog>();
    Steps(world, 2);
    for (int i = 0; i < 50; ++i) {
        // Moves 0.2 m a step, from 0.2 to 10.0 at i = 49. The zone spans x from 9 to 11 and the
        // item is 1 m wide, so they first touch near x = 8.5 and still overlap at the end: one
        // enter is expected.
        carrier->transform()->SetPosition(Vector3(0.2f * static_cast<float>(i + 1), 0, 0));
        Steps(world, 1);
    }
    EXPECT_NEAR(item->transform()->position().x, 10.0f, 1e-4f);
    RaycastHit hit;
    // The zone's top at y = 6 lies above the item's at 5.5. Meeting the item therefore also shows
    // that a ray passes trigger volumes when it is not told otherwise.
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 20, 0), Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), item);  // the body moved in the physics world too
    EXPECT_EQ(log->Count("enter"), 1);  // and a kinematic body sets off a static trigger
}

// --- triggers --------------------------------------------------------------------------------

class Triggers : public ::testing::Test {
protected:
    // A trigger volume around the origin and a ball crossing it along X at 5 m/s.
    void SetUp() override {
        // The zone spans x from -1 to 1. With its radius of 0.5 the ball touches it when its
        // centre is between -1.5 and 1.5, which at 5 m/s is from 0.7 s to 1.3 s. Gravity is off so
        // that it crosses at a constant height.
        zone = MakeBox("Zone", Vector3(0, 5, 0), Vector3(2, 2, 2));
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        zoneLog = zone->AddComponent<MomentLog>();
        ball = MakeBall("Ball", Vector3(-5, 5, 0), 0.5f);
        ballLog = ball->AddComponent<MomentLog>();
        ball->GetComponent<Rigidbody>()->useGravity = false;
        ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(5, 0, 0));
    }
    // Built with the fixture, before SetUp runs, since the objects made there need a world to
    // join. The pointers below refer to objects living in it and are not owned by the fixture.
    World world;
    GameObject* zone = nullptr;
    GameObject* ball = nullptr;
    MomentLog* zoneLog = nullptr;
    MomentLog* ballLog = nullptr;
};

// The exact size of the log is checked, not only the counts, so a repeated enter while the ball is
// inside would fail. The position is asserted first: a ball that never got across would make the
// rest meaningless.
TEST_F(Triggers, ACrossingReportsOneEnterAndOneExitToBothSides) {
    Steps(world, 100);  // two seconds: in at about 0.7 s, out at about 1.3 s
    ASSERT_GT(ball->transform()->position().x, 3.0f);
    ASSERT_EQ(zoneLog->moments.size(), 2u);
    EXPECT_EQ(zoneLog->moments[0].kind, "enter");
    EXPECT_EQ(zoneLog->moments[0].other, "Ball");
    EXPECT_EQ(zoneLog->moments[1].kind, "exit");
    ASSERT_EQ(ballLog->moments.size(), 2u);
    EXPECT_EQ(ballLog->moments[0].other, "Zone");
    // Nothing bumped: the ball kept its speed through the volume.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 5.0f, 1e-4f);
}

// Three ways of leaving without moving: hiding the object, switching off its collider and
// destroying it. Each has to produce the exit before another physics step runs, so a zone isn't
// left counting something that is gone.
TEST_F(Triggers, ABallInsideThatGoesAwayReportsTheExitAtOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> leave;
    };
    const Case cases[] = {
        {"hidden", [](GameObject* g) { g->SetActive(false); }},
        {"collider disabled", [](GameObject* g) { g->GetComponent<SphereCollider>()->SetEnabled(false); }},
        {"destroyed", [](GameObject* g) { Destroy(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own beside the fixture's. The objects made next have to land in this one,
        // as only this one is stepped here; the fixture's zone and ball stay idle.
        World w;
        GameObject* z = MakeBox("Zone", Vector3(0, 5, 0), Vector3(2, 2, 2));
        z->GetComponent<BoxCollider>()->isTrigger = true;
        auto* log = z->AddComponent<MomentLog>();
        GameObject* b = MakeBall("Ball", Vector3(0, 5, 0), 0.5f);
        b->GetComponent<Rigidbody>()->useGravity = false;
        Steps(w, 3);
        ASSERT_EQ(log->Count("enter"), 1);
        c.leave(b);
        // Destroy only marks the ball, and this carries it out. No step runs between leaving and
        // the check, so the exit can't come from an ordinary overlap pass. For the other two ways
        // there is nothing to flush.
        w.FlushDestroyed();
        EXPECT_EQ(log->Count("exit"), 1);
        EXPECT_EQ(log->moments.back().other, "Ball");
        Steps(w, 5);
        EXPECT_EQ(log->moments.size(), 2u);  // nothing more, and no second exit
    }
}

// A checkpoint whose handler throws, beside the zone's log.
class BrokenCheckpoint final : public Component {
public:
    void OnTriggerEnter(Collider*) override { throw std::runtime_error("no next point"); }
};

// The throwing handler sits between two logs on the zone, so a failure that cut the round short
// would leave the second log empty, and perhaps the ball's. The exception must not reach the
// caller of Step either. The history is cleared first because exactly one entry is expected at the
// end.
TEST_F(Triggers, AHandlerThatThrowsIsLoggedAndTheOthersStillHearOfIt) {
    Debug::ClearHistory();
    zone->AddComponent<BrokenCheckpoint>();
    zone->AddComponent<MomentLog>();  // after the broken one on the same object
    EXPECT_NO_THROW(Steps(world, 100));
    EXPECT_EQ(zoneLog->Count("enter"), 1);
    EXPECT_EQ(zoneLog->Count("exit"), 1);
    std::vector<MomentLog*> logs;
    // Fetched by type because the second log was not kept in a variable. The last one found is the
    // one added after the throwing component.
    zone->GetComponents<MomentLog>(logs);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs.back()->Count("enter"), 1);
    EXPECT_EQ(ballLog->Count("enter"), 1);
    ASSERT_EQ(Debug::History().size(), 1u);
    EXPECT_EQ(Debug::History()[0].text, "OnTriggerEnter of BrokenCheckpoint on \"Zone\" failed: no next point");
}

// The ball is put to rest in the middle of the hidden zone, so nothing moves when the zone is
// shown again. The enter then has to come from the showing itself and not from a crossing.
TEST_F(Triggers, HiddenObjectsDoNotReportAndReportAgainWhenShown) {
    zone->SetActive(false);
    ball->transform()->SetPosition(Vector3(0, 5, 0));
    ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
    Steps(world, 10);
    EXPECT_TRUE(zoneLog->moments.empty());
    EXPECT_TRUE(ballLog->moments.empty());
    zone->SetActive(true);
    Steps(world, 2);
    EXPECT_EQ(zoneLog->Count("enter"), 1);
    EXPECT_EQ(ballLog->Count("enter"), 1);
}

// The wall stands inside the zone and would overlap it from the first step. With the ball hidden
// no Rigidbody is active, so two colliders without a body face each other and nothing may be
// reported.
TEST_F(Triggers, ATriggerDoesNotReportStaticCollidersWithoutABody) {
    GameObject* wall = MakeBox("Wall", Vector3(0, 5, 0), Vector3(1, 1, 1));
    (void)wall;
    ball->SetActive(false);
    Steps(world, 10);
    EXPECT_TRUE(zoneLog->moments.empty());
}

// --- contacts --------------------------------------------------------------------------------

TEST(Contacts, ALandingReportsOneContactWithTheOtherSidesFacts) {
    // The crate's underside has 2.5 m to fall, which takes about 0.7 s, or some 36 of the 150
    // steps. In the remaining time it rests on the ground, and that resting must not be reported
    // as further hits.
    World world;
    GameObject* ground = MakeGround();
    ground->tag = "Road";
    auto* groundLog = ground->AddComponent<MomentLog>();
    GameObject* crate = MakeBox("Crate", Vector3(0, 3, 0), Vector3(1, 1, 1), true);
    auto* crateLog = crate->AddComponent<MomentLog>();
    Steps(world, 150);  // falls, lands, rests
    ASSERT_EQ(crateLog->Count("hit"), 1);
    const Collision& c = crateLog->hits[0];
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_TRUE(c.transform->gameObject()->CompareTag("Road"));
    // Each side is told about the other: the crate sees a ground without a body, so null here,
    // while the ground's log below receives the crate's Rigidbody. Handlers must be ready for the
    // null.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.normal.y, 1.0f, 0.05f);  // pointing away from the ground, toward the crate
    EXPECT_GT(c.relativeSpeed, 0.0f);
    ASSERT_EQ(groundLog->Count("hit"), 1);
    EXPECT_EQ(groundLog->hits[0].rigidbody, crate->GetComponent<Rigidbody>());
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST(Contacts, LiftingOffEndsTheContactOnceOnBothSides) {
    // The crate starts with a gap of 0.1 m, lands soon and rests for the remainder of the 60
    // steps. A contact that flickered while resting would show up here as an early end or a second
    // hit.
    World world;
    GameObject* ground = MakeGround();
    auto* groundLog = ground->AddComponent<MomentLog>();
    GameObject* crate = MakeBox("Crate", Vector3(0, 0.6f, 0), Vector3(1, 1, 1), true);
    auto* crateLog = crate->AddComponent<MomentLog>();
    Steps(world, 60);  // lands and rests: still touching, nothing has ended
    ASSERT_EQ(crateLog->Count("hit"), 1);
    EXPECT_EQ(crateLog->Count("parted"), 0);
    auto* body = crate->GetComponent<Rigidbody>();
    // Without this the crate would fall back after being lifted, and a new landing could blur the
    // count of one end on each side.
    body->useGravity = false;
    crate->transform()->SetPosition(Vector3(0, 5, 0));
    Steps(world, 5);
    EXPECT_EQ(crateLog->Count("parted"), 1);
    EXPECT_EQ(groundLog->Count("parted"), 1);
    EXPECT_EQ(crateLog->moments.back().other, "Ground");
    Steps(world, 20);  // apart: no second end
    EXPECT_EQ(crateLog->Count("parted"), 1);
}

TEST(Contacts, ChildCollidersReportToTheBodysObject) {
    // The car has a body but no collider, and the only shape belongs to the child. The hit has to
    // reach the log on the car, because handlers sit beside the body and not beside the shape.
    World world;
    MakeGround();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition(Vector3(0, 2, 0));
    car->AddComponent<Rigidbody>();
    auto* log = car->AddComponent<MomentLog>();
    GameObject* bumper = MakeBox("Bumper", Vector3(0, 2, 0), Vector3(2, 0.5f, 1));
    // SetParent without a second argument keeps the world position, so the bumper stays level with
    // the car. Were its local position kept instead, it would sit 2 m above the car, which would
    // then settle at -1.75 instead of 0.25.
    bumper->transform()->SetParent(car->transform());
    Steps(world, 100);
    EXPECT_EQ(log->Count("hit"), 1);
    EXPECT_NEAR(car->transform()->position().y, 0.25f, 0.05f);  // the child's shape carried it
    EXPECT_EQ(bumper->GetComponent<BoxCollider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

// The bodies a game moves by code, as its flyers and walker have them: each one put down on
// the static ground touches it (both sides hear of it, once), stays where code put it, and
// parts from it when lifted. Kinematic bodies meet each other not at all.
struct MovedBodyCase {
    // Used as the test's name, and GoogleTest takes only letters, digits and underscores there.
    // The readable wording goes in the field below and appears in failure traces.
    const char* id;
    const char* name;
    bool kinematic;
    bool gravity;
    int constraints;
    bool sphere;  // else a box
};
const MovedBodyCase kMovedBodies[] = {
    {"KinematicBall", "kinematic ball (a creature, a glider)", true, false, RigidbodyConstraints::None, true},
    {"KinematicBox", "kinematic box", true, false, RigidbodyConstraints::None, false},
    {"HeldBox", "held box (a rotorcraft in the air)", false, false, RigidbodyConstraints::FreezeAll, false},
    {"KinematicWithGravitySet", "kinematic with gravity set", true, true, RigidbodyConstraints::None, true},
};

class MovedBodies : public ::testing::TestWithParam<MovedBodyCase> {};

// Ball and box both reach 0.5 m below their centre, so one set of heights fits either shape. The
// body's members are set before the first step, and five steps high in the air show that nothing
// is reported without touching.
TEST_P(MovedBodies, TouchTheStaticGroundWhereCodePutsThem) {
    const MovedBodyCase& c = GetParam();
    SCOPED_TRACE(c.name);
    World world;
    GameObject* ground = MakeGround();
    auto* groundLog = ground->AddComponent<MomentLog>();
    GameObject* flyer = c.sphere ? MakeBall("Flyer", Vector3(0, 5, 0), 0.5f)
                                 : MakeBox("Flyer", Vector3(0, 5, 0), Vector3(1, 1, 1), true);
    auto* body = flyer->GetComponent<Rigidbody>();
    body->isKinematic = c.kinematic;
    body->useGravity = c.gravity;
    body->constraints = c.constraints;
    auto* log = flyer->AddComponent<MomentLog>();
    Steps(world, 5);
    EXPECT_EQ(log->Count("hit"), 0);
    // Brought down by code a little into the ground, as a flight step leaves it.
    for (float y = 4.0f; y >= 0.49f; y -= 0.5f) {
        // Goes from 4.0 down to 0.5 in eight moves with a step after each. The bound of 0.49 keeps
        // out the next value, 0.0, which would bury the body. The move after the loop then sinks
        // it 1 cm into the ground.
        flyer->transform()->SetPosition(Vector3(0, y, 0));
        Steps(world, 1);
    }
    flyer->transform()->SetPosition(Vector3(0, 0.49f, 0));
    Steps(world, 5);
    // Exactly one hit, even though the body was moved again while already at the surface: changing
    // the depth of a contact does not begin a new one.
    ASSERT_EQ(log->Count("hit"), 1);
    EXPECT_EQ(log->hits[0].gameObject, ground);
    EXPECT_NEAR(log->hits[0].normal.y, 1.0f, 0.05f);
    EXPECT_EQ(groundLog->Count("hit"), 1);
    EXPECT_NEAR(flyer->transform()->position().y, 0.49f, 1e-4f);  // not pushed: code moves it
    Steps(world, 30);
    EXPECT_EQ(log->Count("hit"), 1);  // resting on it is one contact
    // Lifted well clear in a single move. Three steps are allowed for the end to be noticed, and
    // both logs must hold one each.
    flyer->transform()->SetPosition(Vector3(0, 5, 0));
    Steps(world, 3);
    EXPECT_EQ(log->Count("parted"), 1);
    EXPECT_EQ(groundLog->Count("parted"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MovedBodies, ::testing::ValuesIn(kMovedBodies),
                         [](const ::testing::TestParamInfo<MovedBodyCase>& param) { return std::string(param.param.id); });

// The balls overlap from the start: their centres are 0.5 m apart and their radii add up to 1 m. A
// pair that could report a contact would do so within the ten steps.
TEST(Contacts, KinematicBodiesStillMeetNeitherEachOtherNorAreStoppedByTheGround) {
    World world;
    GameObject* ground = MakeGround();
    (void)ground;
    GameObject* a = MakeBall("A", Vector3(0, 3, 0), 0.5f);
    GameObject* b = MakeBall("B", Vector3(0.5f, 3, 0), 0.5f);
    for (GameObject* g : {a, b}) {
        g->GetComponent<Rigidbody>()->isKinematic = true;
        g->GetComponent<Rigidbody>()->useGravity = false;
    }
    auto* log = a->AddComponent<MomentLog>();
    Steps(world, 10);
    EXPECT_EQ(log->Count("hit"), 0);
    // Code may put a kinematic body right through the ground: it goes where it is put.
    a->transform()->SetPosition(Vector3(0, -3, 0));
    Steps(world, 10);
    EXPECT_NEAR(a->transform()->position().y, -3.0f, 1e-4f);
    // A dynamic crate dropped on the kinematic one still lands on it.
    GameObject* crate = MakeBox("Crate", Vector3(0.5f, 5, 0), Vector3(1, 1, 1), true);
    // The crate falls straight above ball B, whose top is at 3.5, so it comes to rest near y =
    // 4.0. Passing through the ball would take it down to the ground at about 0.5, far below the
    // limit of 3.4.
    auto* crateLog = crate->AddComponent<MomentLog>();
    Steps(world, 120);
    EXPECT_GE(crateLog->Count("hit"), 1);
    EXPECT_GT(crate->transform()->position().y, 3.4f);
}

// --- queries ---------------------------------------------------------------------------------

TEST(Queries, RayCastHitsTheClosestColliderInItsMask) {
    // No step runs in this test, so the ray cast itself has to take up colliders that were only
    // just made. The boxes are 1 m deep and centred at z = 2, 5 and 10, which puts their near
    // faces at 1.5, 4.5 and 9.5.
    World world;
    GameObject* near = MakeBox("Near", Vector3(0, 0, 5), Vector3(1, 1, 1));
    near->layer = 8;
    GameObject* far = MakeBox("Far", Vector3(0, 0, 10), Vector3(1, 1, 1));
    far->layer = 9;
    GameObject* volume = MakeBox("Volume", Vector3(0, 0, 2), Vector3(1, 1, 1));
    volume->GetComponent<BoxCollider>()->isTrigger = true;

    struct Case {
        const char* name;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expect;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"everything", kAllLayers, QueryTriggerInteraction::Ignore, "Near", 4.5f},
        {"only the far layer", LayerBit(9), QueryTriggerInteraction::Ignore, "Far", 9.5f},
        {"a layer nobody is on", LayerBit(10), QueryTriggerInteraction::Ignore, nullptr, 0},
        {"triggers when asked", kAllLayers, QueryTriggerInteraction::Collide, "Volume", 1.5f},
        {"both solid layers", LayerBit(8) | LayerBit(9), QueryTriggerInteraction::Ignore, "Near", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool got = Physics::Raycast(Vector3(0), Vec3::forward, hit, 100.0f, c.mask, c.triggers);
        // Compares hit or no hit with whether the row names an object. On a miss the row ends
        // here, since there is no collider to read.
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject()->name, c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin along a unit +Z, so the hit point's z equals the distance
        // and one expected number serves both.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    // The nearest solid face is at 4.5, half a metre beyond the reach. A direction of zero length
    // has nothing to be scaled to and counts as a miss rather than an error.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vec3::forward, 4.0f));  // too short
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0), 100.0f));   // no direction
}

TEST(Queries, RayCastSeesAnObjectMovedByCodeThisFrame) {
    // The step puts the box into the physics world at z = 5. A ray that used the stored place
    // would answer 4.5; the moved box has its near face at 19.5.
    World world;
    GameObject* box = MakeBox("Box", Vector3(0, 0, 5), Vector3(1, 1, 1));
    Steps(world, 1);
    box->transform()->SetPosition(Vector3(0, 0, 20));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
}

// Every way code moves a collider between steps reaches a ray cast before the next step, and
// the ray's sync looks at that collider only, not at the crates standing around.
struct MoveCase {
    // Also the test's name, hence the underscores. The move gets the whole family of objects so
    // that each row can touch whichever ancestor it is about and leave the others alone.
    const char* name;
    std::function<void(GameObject* grand, GameObject* parent, GameObject* box, GameObject* other)> move;
    Vector3 direction;
    float distance;  // < 0: the ray misses
};

class MovesBetweenSteps : public ::testing::TestWithParam<MoveCase> {};

// The box hangs two levels deep, with grand and parent at the origin, so its local and world z are
// both 5 until a row changes something. The 200 crates stand from x = 50 outward, off the ray's
// line, and only serve to be counted if the sync looks at too much.
TEST_P(MovesBetweenSteps, ARayFindsTheColliderWhereItWasMoved) {
    const MoveCase& c = GetParam();
    World world;
    GameObject* grand = GameObject::Create("Grand");
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetParent(grand->transform());
    GameObject* box = MakeBox("Box", Vector3(0, 0, 5), Vector3(1, 1, 1));
    box->transform()->SetParent(parent->transform());
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetPosition(Vector3(0, 0, 30));
    for (int i = 0; i < 200; ++i) MakeBox("Crate", Vector3(50.0f + 2.0f * static_cast<float>(i), 0, 0), Vector3(1, 1, 1));
    // Takes up all colliders once, so that the count read later holds only what the move touched.
    Steps(world, 1);
    c.move(grand, parent, box, other);
    RaycastHit hit;
    bool hitSomething = Physics::Raycast(Vector3(0), c.direction, hit, 100.0f);
    // Checked before the early return, so rows whose ray misses are held to it as well. A ray that
    // misses still has to bring the moved collider up to date first.
    EXPECT_EQ(world.GetSystem<PhysicsWorld>().lastSyncLookedAt(), 1u);
    if (c.distance < 0) {
        EXPECT_FALSE(hitSomething);
        return;
    }
    ASSERT_TRUE(hitSomething);
    EXPECT_EQ(hit.collider->gameObject(), box);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, MovesBetweenSteps,
    ::testing::Values(
        MoveCase{"its_own_position", [](GameObject*, GameObject*, GameObject* b, GameObject*) { b->transform()->SetPosition(Vector3(0, 0, 20)); }, Vec3::forward, 19.5f},
        MoveCase{"its_local_position", [](GameObject*, GameObject*, GameObject* b, GameObject*) { b->transform()->SetLocalPosition(Vector3(0, 0, 10)); }, Vec3::forward, 9.5f},
        MoveCase{"its_parent", [](GameObject*, GameObject* p, GameObject*, GameObject*) { p->transform()->SetPosition(Vector3(0, 0, 7)); }, Vec3::forward, 11.5f},
        MoveCase{"its_grandparent", [](GameObject* g, GameObject*, GameObject*, GameObject*) { g->transform()->SetLocalPosition(Vector3(0, 0, 3)); }, Vec3::forward, 7.5f},
        MoveCase{"its_grandparent_turned", [](GameObject* g, GameObject*, GameObject*, GameObject*) { g->transform()->Rotate(Vector3(0, 180, 0)); }, Vec3::forward, -1.0f},
        MoveCase{"its_grandparent_turned_seen_behind", [](GameObject* g, GameObject*, GameObject*, GameObject*) { g->transform()->Rotate(Vector3(0, 180, 0)); }, -Vec3::forward, 4.5f},
        MoveCase{"its_parent_scaled", [](GameObject*, GameObject* p, GameObject*, GameObject*) { p->transform()->SetLocalScale(Vector3(2, 2, 2)); }, Vec3::forward, 9.0f},
        MoveCase{"its_own_scale", [](GameObject*, GameObject*, GameObject* b, GameObject*) { b->transform()->SetLocalScale(Vector3(4, 4, 4)); }, Vec3::forward, 3.0f},
        MoveCase{"put_under_another_parent", [](GameObject*, GameObject*, GameObject* b, GameObject* o) { b->transform()->SetParent(o->transform(), false); }, Vec3::forward, 34.5f},
        MoveCase{"its_parent_taken_out_to_the_top", [](GameObject* g, GameObject* p, GameObject*, GameObject*) {
                     // Two changes in a row reach the same box. Moving the top one carries it to z
                     // = 45, and detaching the parent with its local position kept brings it back
                     // to 5, so the answer is 4.5. It must still be looked at once, not twice.
                     g->transform()->SetPosition(Vector3(0, 0, 40));
                     p->transform()->SetParent(nullptr, false);
                 }, Vec3::forward, 4.5f}),
    [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// Ties the cost of a sync to what moved and not to how much stands around. The crates form a grid
// 40 wide and 25 deep at 2 m spacing, with their tops at y = 0.5, and the mover waits outside it
// at z = -10.
TEST(Queries, ARayBetweenStepsLooksAtNoColliderThatStoodStill) {
    World world;
    for (int i = 0; i < 1000; ++i)
        MakeBox("Crate", Vector3(2.0f * static_cast<float>(i % 40), 0, 2.0f * static_cast<float>(i / 40)), Vector3(1, 1, 1));
    GameObject* mover = MakeBox("Mover", Vector3(0, 0, -10), Vector3(1, 1, 1));
    PhysicsWorld& pw = world.GetSystem<PhysicsWorld>();
    Steps(world, 1);
    EXPECT_EQ(pw.lastSyncLookedAt(), 1001u);  // the first step builds them all
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vec3::down, hit, 10.0f));
    // Neither a ray nor a further step may look at anything while nothing has moved. The counter
    // tells about the latest sync, so it is read right after the call it belongs to.
    EXPECT_EQ(pw.lastSyncLookedAt(), 0u);
    Steps(world, 1);
    EXPECT_EQ(pw.lastSyncLookedAt(), 0u);
    mover->transform()->SetPosition(Vector3(0, 3, 0));  // now above the first crate
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vec3::down, hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), mover);
    EXPECT_EQ(pw.lastSyncLookedAt(), 1u);
    // Destroyed after a move and before any sync, it is gone from what the next one reads.
    mover->transform()->SetPosition(Vector3(0, 4, 0));
    // The move just before has marked the mover as something to read at the next sync. The frame
    // then carries out the destruction, so a mark left behind would lead that sync to a collider
    // that no longer exists.
    Destroy(mover);
    world.Frames(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vec3::down, hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject()->name, "Crate");
}

// Once a level's worth of colliders has joined and settled, Bullet's trees are rebuilt balanced;
// every query still finds what it found before.
TEST(Queries, QueriesFindTheSameOnceTheStandingCollidersAreBalanced) {
    // The crates have distinct names, so a ray that met the wrong one would be noticed. They stand
    // 3 m apart in a 20 by 20 grid, which leaves gaps of 2 m between them.
    World world;
    std::vector<GameObject*> crates;
    for (int i = 0; i < 400; ++i)
        crates.push_back(MakeBox("Crate" + std::to_string(i), Vector3(3.0f * static_cast<float>(i % 20), 0, 3.0f * static_cast<float>(i / 20)), Vector3(1, 1, 1)));
    // Samples every 37th crate, eleven in all, and writes two entries for each: the name met from
    // above and the number of colliders within a sphere. Entry 0 therefore belongs to crate 0 and
    // entry 2 to crate 37.
    auto look = [&] {
        std::vector<std::string> seen;
        for (int i = 0; i < 400; i += 37) {
            RaycastHit hit;
            // Slightly off centre, so the sphere's reach differs from side to side. With radius
            // 2.5 it takes in the crate itself and the neighbours at +x, 2.3 m away, and at +z,
            // 2.4 m away, but not those at -x or -z.
            Vector3 above = crates[static_cast<size_t>(i)]->transform()->position() + Vector3(0.2f, 5, 0.1f);
            seen.push_back(Physics::Raycast(above, Vec3::down, hit, 10.0f) ? hit.collider->gameObject()->name : "-");
            seen.push_back(std::to_string(Physics::OverlapSphere(above - Vector3(0, 5, 0), 2.5f).size()));
        }
        return seen;
    };
    Steps(world, 1);
    std::vector<std::string> before = look();
    Steps(world, 10);
    EXPECT_EQ(look(), before);
    // Two looks that both found nothing would also be equal, so the first is held to known names.
    EXPECT_EQ(before[0], "Crate0");
    EXPECT_EQ(before[2], "Crate37");
}

TEST(Queries, ASizeEditedInPlaceIsReadAtTheNextStep) {
    World world;
    GameObject* box = MakeBox("Box", Vector3(0, 0, 5), Vector3(1, 1, 1));
    Steps(world, 1);
    box->GetComponent<BoxCollider>()->size = Vector3(3, 3, 3);
    box->GetComponent<BoxCollider>()->center = Vector3(0, 0, 1);
    Steps(world, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// Boxes and spheres met in closed form stop a ray where Bullet's GJK cast does (which stops
// within a millimetre short of the surface) with the same normal, turned and scaled ones too.
struct RayCase {
    const char* name;
    Vector3 from;
    Vector3 direction;
};

class ClosedFormRays : public ::testing::TestWithParam<RayCase> {};

// One world is asked the same ray twice, first in closed form and then by the convex cast, so
// nothing but the method can differ. The box is turned and stretched to 3 m along its own x, to
// bring rotation and scale into the comparison.
TEST_P(ClosedFormRays, MeetBoxesAndSpheresWhereTheConvexCastDoes) {
    const RayCase& c = GetParam();
    World world;
    GameObject* box = MakeBox("Box", Vector3(0, 0, 0), Vector3(2, 1, 3));
    box->transform()->SetRotation(Euler(20, 35, -10));
    box->transform()->SetLocalScale(Vector3(1.5f, 1, 1));
    MakeBall("Ball", Vector3(8, 0, 0), 1.5f, false);
    Steps(world, 1);
    PhysicsWorld& pw = world.GetSystem<PhysicsWorld>();
    RaycastHit exact, cast;
    bool exactHit = Physics::Raycast(c.from, c.direction, exact, 50.0f);
    // Switches the same physics world over to the convex cast. The order matters: the closed form
    // answer has to be taken before this line.
    pw.SetClosedFormRays(false);
    bool castHit = Physics::Raycast(c.from, c.direction, cast, 50.0f);
    ASSERT_EQ(exactHit, castHit);
    // When both miss there is nothing more to compare, and agreeing on the miss is the whole test
    // for those rows.
    if (!exactHit) return;
    EXPECT_EQ(exact.collider, cast.collider);
    EXPECT_NEAR(exact.distance, cast.distance, 1.5e-3f);
    EXPECT_GE(exact.distance, cast.distance - 1e-4f);  // the cast never reaches past the face
    EXPECT_GT(Dot(exact.normal, cast.normal), 0.999f);
    EXPECT_NEAR(Magnitude(exact.point - cast.point), 0.0f, 1.5e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ClosedFormRays,
    ::testing::Values(RayCase{"box_from_above", Vector3(0.1f, 6, 0.2f), Vec3::down},
                      RayCase{"box_from_the_side", Vector3(-8, 0.1f, 0.3f), Vec3::right},
                      RayCase{"box_at_a_slant", Vector3(-4, 5, -3), Vector3(0.6f, -0.8f, 0.5f)},
                      RayCase{"box_from_below", Vector3(0.2f, -7, -0.4f), Vec3::up},
                      RayCase{"box_end_on", Vector3(0, 0.1f, 9), -Vec3::forward},
                      RayCase{"box_missed", Vector3(0, 6, 0), Vec3::right},
                      RayCase{"ball_head_on", Vector3(8, 0, -9), Vec3::forward},
                      RayCase{"ball_off_centre", Vector3(8.7f, 0.4f, 9), -Vec3::forward},
                      RayCase{"ball_from_above", Vector3(8.3f, 9, 0.2f), Vec3::down},
                      RayCase{"ball_missed", Vector3(10, 0, -9), Vec3::forward},
                      RayCase{"ball_behind_the_ray", Vector3(8, 0, 5), Vec3::forward}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

// Whether such a ray hits is left open; what counts is that the switch makes no difference. Both
// answers should come from the same cast, so the distances are compared exactly and not within a
// tolerance.
TEST(Queries, ARayStartingInsideABoxIsLeftToTheConvexCast) {
    World world;
    MakeBox("Box", Vector3(0, 0, 0), Vector3(2, 2, 2));
    Steps(world, 1);
    PhysicsWorld& pw = world.GetSystem<PhysicsWorld>();
    RaycastHit a, b;
    bool hitA = Physics::Raycast(Vector3(0.2f, 0.1f, 0), Vec3::forward, a, 10.0f);
    pw.SetClosedFormRays(false);
    bool hitB = Physics::Raycast(Vector3(0.2f, 0.1f, 0), Vec3::forward, b, 10.0f);
    ASSERT_EQ(hitA, hitB);
    if (hitA) {
        EXPECT_EQ(a.distance, b.distance);
    }
}

// The ignored body owns three colliders: its own hull, a wing below and a large trigger around
// them, in which the ray even starts. Passing all of them shows that the body is ignored as a
// whole and not only the collider on its own object.
TEST(Queries, ARayPassesThroughTheBodyItIsToldToIgnore) {
    World world;
    MakeGround();
    GameObject* car = MakeBox("Car", Vector3(0, 2, 0), Vector3(2, 1, 4), true);
    car->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* wing = MakeBox("Wing", Vector3(0, 1.2f, 0), Vector3(3, 0.2f, 1));
    wing->transform()->SetParent(car->transform());
    GameObject* sensor = MakeBox("Sensor", Vector3(0, 1.2f, 0), Vector3(4, 4, 4));
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    sensor->transform()->SetParent(car->transform());
    Steps(world, 1);
    PhysicsWorld& pw = world.GetSystem<PhysicsWorld>();
    const Rigidbody* body = car->GetComponent<Rigidbody>();
    RaycastHit hit;
    // Triggers are asked for here, so the sensor is passed because of the ignored body and not
    // because it is a trigger. The ground's top is at 0, hence 3.0 from a start at y = 3.
    ASSERT_TRUE(pw.Raycast(Vector3(0, 3, 0), Vec3::down, hit, 10.0f, kAllLayers, QueryTriggerInteraction::Collide, body));
    EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // The control for the case above: with no body to ignore, the same ray stops at the hull's top
    // at y = 2.5.
    ASSERT_TRUE(pw.Raycast(Vector3(0, 3, 0), Vec3::down, hit, 10.0f, kAllLayers, QueryTriggerInteraction::Ignore, nullptr));
    EXPECT_EQ(hit.collider->gameObject()->name, "Car");
}

// A ray through a body meets the body's shapes its mask takes and passes through the others,
// whether it starts inside them (a flyer probing the ground from its own middle) or above.
struct BodyMaskCase {
    // The test's name. In the last field nullptr means that the ray is expected to meet nothing.
    const char* name;
    int mask;
    float fromHeight;
    const char* met;
};

class RayThroughABody : public ::testing::TestWithParam<BodyMaskCase> {};

// The hull fills y from 2.5 to 3.5 and the skid from 2.2 to 2.4, both belonging to one body but on
// different layers. A start at 3.0 is inside the hull, one at 6.0 above everything. The small
// sideways offset keeps the ray within both shapes.
TEST_P(RayThroughABody, MeetsOnlyTheShapesItsMaskTakes) {
    const BodyMaskCase& c = GetParam();
    World world;
    MakeGround();
    GameObject* flyer = MakeBox("Hull", Vector3(0, 3, 0), Vector3(2, 1, 4), true);
    flyer->layer = 5;
    flyer->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* skid = MakeBox("Skid", Vector3(0, 2.3f, 0), Vector3(1, 0.2f, 3));
    skid->layer = 6;
    skid->transform()->SetParent(flyer->transform());
    Steps(world, 1);
    RaycastHit hit;
    const bool met = Physics::Raycast(Vector3(0.1f, c.fromHeight, 0.2f), Vec3::down, hit, 10.0f, c.mask);
    ASSERT_EQ(met, c.met != nullptr);
    if (met) {
        EXPECT_EQ(hit.collider->gameObject()->name, c.met);
    }
}

// The ground keeps layer 0, the hull is on 5 and the skid on 6. In the row from above with layers
// 6 and 0, the hull is met first but not taken, and the search has to go on inside the same body
// to the skid.
INSTANTIATE_TEST_SUITE_P(
    Queries, RayThroughABody,
    ::testing::Values(BodyMaskCase{"from_inside_to_the_ground", LayerBit(0), 3.0f, "Ground"},
                      BodyMaskCase{"from_inside_to_the_skid", LayerBit(6), 3.0f, "Skid"},
                      BodyMaskCase{"from_above_to_the_hull", LayerBit(5) | LayerBit(0), 6.0f, "Hull"},
                      BodyMaskCase{"from_above_to_the_skid", LayerBit(6) | LayerBit(0), 6.0f, "Skid"},
                      BodyMaskCase{"from_above_past_the_body", LayerBit(0), 6.0f, "Ground"},
                      BodyMaskCase{"a_layer_nobody_is_on", LayerBit(9), 6.0f, nullptr}),
    [](const ::testing::TestParamInfo<BodyMaskCase>& i) { return std::string(i.param.name); });

// Pushes given together reach a body exactly as the same pushes one by one do, in every force
// mode: after a few steps the body (turned, heavy, spinning) is, to the bit, where and as it
// would be.
class PushesTogether : public ::testing::TestWithParam<ForceMode> {};

// Exact equality is asked for because floating point sums depend on their order: a batch that
// added the pushes differently would drift in the last bits. The odd pose, mass and offsets make
// such rounding differences likely to show.
TEST_P(PushesTogether, MoveABodyAsThePushesOneByOne) {
    struct After {
        Vector3 velocity, spin, position;
        Quaternion rotation;
    };
    const ForceMode mode = GetParam();
    // Builds the whole scene anew for each run, so that both start from the same state and differ
    // only in how the pushes are handed over. The result is copied out by value because the world
    // ends with the call.
    auto run = [mode](bool together) {
        World world;
        GameObject* g = MakeBox("Car", Vector3(3, 5, -2), Vector3(1.8f, 0.6f, 4.2f), true);
        g->transform()->SetRotation(Euler(7, 33, -4));
        auto* rb = g->GetComponent<Rigidbody>();
        rb->mass = 1250.0f;
        rb->useGravity = false;
        Steps(world, 1);
        rb->SetVelocity(Vector3(1.5f, -0.2f, 9.0f));
        rb->SetAngularVelocity(Vector3(0.1f, 0.7f, -0.05f));
        // Keeps the pushes reasonable in each mode. 9000 as a force on 1250 kg is 7.2 m/s^2; as an
        // impulse it is cut by 0.02, the length of a step, to 180. Acceleration and VelocityChange
        // ignore the mass and use 9000 * 0.0005 = 4.5.
        const float scale = mode == ForceMode::Force ? 1.0f : mode == ForceMode::Impulse ? 0.02f : 0.0005f;
        const Vector3 forces[] = {Vector3(0, 9000, 0) * scale, Vector3(-1200, 30, 800) * scale, Vector3(0, 8700, 0) * scale,
                                  Vector3(900, -10, 1300) * scale, Vector3(0, 9500, 40) * scale};
        const Vector3 offsets[] = {{-0.8f, -0.3f, 1.4f}, {-0.8f, 0.1f, 1.4f}, {0.8f, -0.3f, 1.4f}, {0.8f, 0.1f, -1.4f}, {0, -0.3f, -1.4f}};
        // Pushes in each of the four steps, at points that move and turn with the body. The five
        // points are worked out before the first push, for both ways alike. The force and offset
        // tables are held by reference, so the hook may only run while they exist, as it does
        // here.
        world.GetSystem<PhysicsWorld>().AddPreSimulateHook([&, rb, together](float) {
            Vector3 at[5];
            for (int i = 0; i < 5; ++i) at[i] = rb->transform()->TransformPoint(offsets[i]);
            if (together) {
                rb->AddForcesAtPositions(forces, at, 5, mode);
            } else {
                for (int i = 0; i < 5; ++i) rb->AddForceAtPosition(forces[i], at[i], mode);
            }
        });
        Steps(world, 4);
        return After{rb->velocity(), rb->angularVelocity(), rb->transform()->position(), rb->transform()->rotation()};
    };
    const After alone = run(false), together = run(true);
    EXPECT_EQ(together.velocity, alone.velocity);
    EXPECT_EQ(together.spin, alone.spin);
    EXPECT_EQ(together.position, alone.position);
    EXPECT_EQ(together.rotation, alone.rotation);
    // Guards against an empty success: if the hook never ran, both runs would agree perfectly and
    // still hold the starting spin.
    EXPECT_NE(alone.spin, Vector3(0.1f, 0.7f, -0.05f));  // the pushes turned it
}

INSTANTIATE_TEST_SUITE_P(Forces, PushesTogether,
                         ::testing::Values(ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse,
                                           ForceMode::VelocityChange));

// Rays cast together in a step hook (a car's wheels) are answered exactly as each one alone:
// the same collider, to the bit the same distance, point and normal, over a road of boxes whose
// tops overlap at their edges (rays there meet two or four faces at one distance, and the first
// met must win in both), a kerb, a ball, a trigger, a body to ignore and another car beside it.
struct RayFan {
    // One group of parallel rays, and also the test's name. The rays share direction, reach and
    // trigger rule, since Raycasts takes one of each for the group; only the origins differ.
    const char* name;
    std::vector<Vector3> origins;
    Vector3 direction;
    float reach;
    QueryTriggerInteraction triggers;
    bool ignoreCar;
    bool inStep = true;  // cast in a step hook, else between steps
};

class RaysCastTogether : public ::testing::TestWithParam<RayFan> {};

// The single rays serve as the reference and the group has to repeat them bit for bit. Seven by
// seven road boxes, 2.4 m wide at 2 m spacing, overlap by 0.4 m. At (1, 1), for example, four of
// them have their top at the same distance, so the order of visiting decides which is named.
TEST_P(RaysCastTogether, AreAnsweredAsEachRayAlone) {
    const RayFan& c = GetParam();
    World world;
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            MakeBox("Road" + std::to_string(x) + "_" + std::to_string(z), Vector3(2.0f * x, -0.5f, 2.0f * z), Vector3(2.4f, 1, 2.4f));
    MakeBox("Kerb", Vector3(1.5f, 0.1f, 0), Vector3(0.4f, 0.2f, 6));
    MakeBall("Ball", Vector3(-1.2f, 0.3f, 1.0f), 0.3f, false);
    GameObject* zone = MakeBox("Zone", Vector3(0, 0.5f, 0), Vector3(3, 1, 3));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* car = MakeBox("Car", Vector3(0, 0.9f, 0), Vector3(1.6f, 0.6f, 3), true);
    car->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* other = MakeBox("Other", Vector3(1.0f, 0.9f, 2.5f), Vector3(1.6f, 0.6f, 3), true);
    other->GetComponent<Rigidbody>()->isKinematic = true;
    Steps(world, 3);
    auto& pw = world.GetSystem<PhysicsWorld>();
    const Rigidbody* ignore = c.ignoreCar ? car->GetComponent<Rigidbody>() : nullptr;
    const int n = static_cast<int>(c.origins.size());
    std::vector<RaycastHit> alone(static_cast<size_t>(n)), together(static_cast<size_t>(n));
    std::vector<char> aloneHit(static_cast<size_t>(n));
    // A plain array, as Raycasts fills it through a pointer, which the packed std::vector<bool>
    // cannot offer. It limits a group to 16 rays; the longest listed has ten. The count below
    // starts at -1, so a call that never happened can't pass for zero hits.
    bool togetherHit[16] = {};
    int togetherCount = -1;
    bool ran = false;
    // Casts singly first and together second, with the same arguments. Between steps this order
    // means that the first single ray already finds the change made by code.
    auto cast = [&] {
        for (int i = 0; i < n; ++i)
            aloneHit[static_cast<size_t>(i)] = pw.Raycast(c.origins[static_cast<size_t>(i)], c.direction, alone[static_cast<size_t>(i)],
                                                          c.reach, kAllLayers, c.triggers, ignore);
        togetherCount = pw.Raycasts(c.origins.data(), n, c.direction, together.data(), togetherHit, c.reach, kAllLayers,
                                    c.triggers, ignore);
    };
    if (c.inStep) {
        pw.AddPreSimulateHook([&](float) {
            // The hook stays registered and would cast again in a further step, overwriting the
            // results. The flag keeps the first set, and afterwards proves that the hook ran at
            // all.
            if (ran) return;
            ran = true;
            cast();
        });
        Steps(world, 1);
    } else {
        // Between steps, with a body just moved by code: the first ray brings Bullet up to date.
        other->transform()->SetPosition(Vector3(1.2f, 0.9f, 2.4f));
        cast();
        ran = true;
    }
    ASSERT_TRUE(ran);
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const auto k = static_cast<size_t>(i);
        ASSERT_EQ(togetherHit[i], aloneHit[k] != 0);
        // For a ray that met nothing only the miss is compared; its hit record holds no answer to
        // check.
        if (!togetherHit[i]) continue;
        ++hits;
        EXPECT_EQ(together[k].collider, alone[k].collider);
        EXPECT_EQ(together[k].distance, alone[k].distance);
        EXPECT_EQ(together[k].point, alone[k].point);
        EXPECT_EQ(together[k].normal, alone[k].normal);
        EXPECT_EQ(together[k].rigidbody, alone[k].rigidbody);
    }
    // The returned number must agree with the flags, so a caller may rely on either. The group
    // without a direction has to give zero for both.
    EXPECT_EQ(togetherCount, hits);
}

// The seam rows aim at places where road boxes overlap, one row lists ten rays to exceed a single
// batch, and the last two run outside a step after the other car has been moved. There the final
// false sets inStep; in the other rows the default applies.
INSTANTIATE_TEST_SUITE_P(
    Queries, RaysCastTogether,
    ::testing::Values(
        RayFan{"wheels_inside_the_car", {{-0.7f, 0.8f, 1.2f}, {0.7f, 0.8f, 1.2f}, {-0.7f, 0.8f, -1.2f}, {0.7f, 0.8f, -1.2f}},
               Vec3::down, 1.5f, QueryTriggerInteraction::Ignore, true},
        RayFan{"wheels_meeting_the_car_itself", {{-0.7f, 1.5f, 1.2f}, {0.7f, 1.5f, 1.2f}, {-0.7f, 1.5f, -1.2f}, {0.7f, 1.5f, -1.2f}},
               Vec3::down, 3.0f, QueryTriggerInteraction::Ignore, false},
        RayFan{"on_the_seams", {{1.0f, 0.5f, 1.0f}, {-1.0f, 0.5f, 3.0f}, {3.0f, 0.5f, -1.0f}, {-3.0f, 0.5f, 1.0f}},
               Vec3::down, 2.0f, QueryTriggerInteraction::Ignore, true},
        RayFan{"triggers_met", {{0.2f, 2.0f, 0.2f}, {-0.4f, 2.0f, 0.9f}, {0.9f, 2.0f, -0.4f}}, Vec3::down, 4.0f,
               QueryTriggerInteraction::Collide, true},
        RayFan{"kerb_ball_and_the_other_car", {{1.5f, 1.0f, 1.0f}, {-1.2f, 1.0f, 1.0f}, {1.0f, 2.0f, 2.5f}, {1.3f, 1.0f, -2.0f}},
               Vec3::down, 1.5f, QueryTriggerInteraction::Ignore, true},
        RayFan{"too_short_to_reach", {{-0.7f, 0.8f, 1.2f}, {0.7f, 0.8f, 1.2f}}, Vec3::down, 0.2f,
               QueryTriggerInteraction::Ignore, true},
        RayFan{"slanted_and_far_apart", {{-5.0f, 3.0f, -5.0f}, {5.0f, 3.0f, 5.0f}, {0.0f, 3.0f, 6.5f}},
               Vector3(0.3f, -1.0f, 0.2f), 6.0f, QueryTriggerInteraction::Ignore, false},
        RayFan{"more_than_one_batch",
               {{-2.9f, 1.0f, 0.1f}, {-2.1f, 1.0f, 0.1f}, {-1.0f, 1.0f, 0.1f}, {-0.3f, 1.0f, 0.1f}, {0.3f, 1.0f, 0.1f},
                {1.0f, 1.0f, 0.1f}, {1.5f, 1.0f, 0.1f}, {2.1f, 1.0f, 0.1f}, {2.9f, 1.0f, 0.1f}, {4.0f, 1.0f, 0.1f}},
               Vec3::down, 2.0f, QueryTriggerInteraction::Ignore, true},
        RayFan{"no_length", {{0.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}}, Vector3(0.0f), 2.0f, QueryTriggerInteraction::Ignore,
               true},
        RayFan{"between_steps_on_the_seams", {{1.0f, 0.5f, 1.0f}, {-1.0f, 0.5f, 3.0f}, {3.0f, 0.5f, -1.0f}, {-3.0f, 0.5f, 1.0f}},
               Vec3::down, 2.0f, QueryTriggerInteraction::Ignore, true, false},
        RayFan{"between_steps_past_the_moved_car", {{1.2f, 2.0f, 2.4f}, {1.0f, 2.0f, 1.0f}, {-0.7f, 0.8f, 1.2f}, {0.3f, 2.0f, 3.6f}},
               Vec3::down, 3.0f, QueryTriggerInteraction::Ignore, true, false}),
    [](const ::testing::TestParamInfo<RayFan>& i) { return std::string(i.param.name); });

// A body's shapes are found one by one: each child collider the sphere reaches, and no other.
struct ReachCase {
    // The test's name. The list at the end gives the names in the order the query should return
    // them, and an empty list means that nothing is reached.
    const char* name;
    Vector3 center;
    float radius;
    std::vector<std::string> found;
};

class SphereOverBody : public ::testing::TestWithParam<ReachCase> {};

// After the quarter turn the hull covers x from -2 to 2 and z from -1 to 1. The nose is a ball
// from x = 2.5 to 3.5, and the fin stands on the hull from y = 0.5 to 1.5. The children are
// attached after the turn and keep their places in the world.
TEST_P(SphereOverBody, FindsTheChildShapesItReaches) {
    const ReachCase& c = GetParam();
    World world;
    GameObject* car = MakeBox("Hull", Vector3(0, 0, 0), Vector3(2, 1, 4), true);
    car->GetComponent<Rigidbody>()->isKinematic = true;
    car->transform()->SetRotation(Euler(0, 90, 0));  // its length along x
    GameObject* nose = MakeBall("Nose", Vector3(3, 0, 0), 0.5f, false);
    nose->transform()->SetParent(car->transform());
    GameObject* fin = MakeBox("Fin", Vector3(-1.5f, 1.0f, 0), Vector3(0.2f, 1, 0.2f));
    fin->transform()->SetParent(car->transform());
    Steps(world, 1);
    std::vector<Collider*> found = Physics::OverlapSphere(c.center, c.radius);
    std::vector<std::string> names;
    for (Collider* f : found) names.push_back(f->gameObject()->name);
    // Compares the order as well as the names. The expected order, hull, nose, fin, is the one in
    // which the objects were made.
    EXPECT_EQ(names, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SphereOverBody,
    ::testing::Values(ReachCase{"the_nose_only", Vector3(3.8f, 0, 0), 0.5f, {"Nose"}},
                      ReachCase{"the_hull_only", Vector3(0, -0.9f, 0), 0.5f, {"Hull"}},
                      ReachCase{"the_fin_only", Vector3(-1.5f, 1.7f, 0), 0.3f, {"Fin"}},
                      ReachCase{"hull_and_fin", Vector3(-1.5f, 0.6f, 0), 0.3f, {"Hull", "Fin"}},
                      ReachCase{"all_three", Vector3(0, 0, 0), 3.0f, {"Hull", "Nose", "Fin"}},
                      ReachCase{"beside_them_all", Vector3(0, 0, 2.5f), 0.4f, {}}),
    [](const ::testing::TestParamInfo<ReachCase>& i) { return std::string(i.param.name); });

// The centres of A and B lie 0.8 and 1.2 m from the origin, but what counts is the nearest
// surface: 0.55 for the box and 0.7 for the ball, both within the radius of 1. FarAway begins at
// 4.5.
TEST(Queries, SphereOverlapFindsCollidersInRangeAndMask) {
    World world;
    GameObject* a = MakeBox("A", Vector3(0.8f, 0, 0), Vector3(0.5f, 0.5f, 0.5f));
    a->layer = 3;
    GameObject* b = MakeBall("B", Vector3(0, 0, -1.2f), 0.5f);
    b->layer = 4;
    MakeBox("FarAway", Vector3(5, 0, 0), Vector3(1, 1, 1));
    GameObject* t = MakeBox("Volume", Vector3(0, 0.5f, 0), Vector3(1, 1, 1));
    t->GetComponent<BoxCollider>()->isTrigger = true;

    std::vector<Collider*> found = Physics::OverlapSphere(Vector3(0), 1.0f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject(), a);  // in the order they were shown
    EXPECT_EQ(found[1]->gameObject(), b);
    found = Physics::OverlapSphere(Vector3(0), 1.0f, LayerBit(4));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), b);
    // Reuses the vector, which still holds the result of the previous query, so old entries must
    // not be counted. The third collider is the trigger volume, left out of the earlier calls.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0), 1.0f, found, kAllLayers, QueryTriggerInteraction::Collide), 3);
    b->SetActive(false);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 1.0f).size(), 1u);
}

// --- shapes ----------------------------------------------------------------------------------

TEST(Shapes, EachColliderKindStopsARayWhereItsSurfaceIs) {
    // The objects stand apart so that each ray can meet just one of them, and no step runs before
    // the first rays. The ball's near side is at 10 - 1 = 9, and the box, 2 m wide with scale 2,
    // begins at 10 - 2 = 8.
    World world;
    GameObject* sphere = MakeBall("Sphere", Vector3(0, 0, 10), 1.0f, false);
    GameObject* capsule = GameObject::Create("Capsule");
    capsule->transform()->SetPosition(Vector3(5, 0, 10));
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 4.0f;
    GameObject* box = MakeBox("Box", Vector3(10, 0, 10), Vector3(2, 2, 2));
    box->transform()->SetLocalScale(Vector3(2, 2, 2));
    GameObject* ground = GameObject::Create("Mesh");
    ground->AddComponent<MeshCollider>()->SetGrid(50, 50, 5, 5);
    ground->transform()->SetPosition(Vector3(0, -3, 0));
    (void)sphere;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 10), Vec3::down, hit));  // capsule top at y = 2
    // The height counts from tip to tip, round ends included: 4 m gives a top at 2, and 8 m from a
    // start at 10. The tolerance is wider than for the other shapes.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-2f);
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 0, 0), Vec3::forward, hit));  // scaled box: 4 wide
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3(20, 10, 20), Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    EXPECT_NEAR(hit.distance, 13.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    // Nothing is called to announce the edit. With height 10 the top is at y = 5, so the same ray
    // now stops after 5 m.
    cap->height = 10.0f;  // edited in place: the shape follows at the next step
    Steps(world, 1);
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 10), Vec3::down, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-2f);
}

// The mesh has three vertices, numbered 0 to 2, while its triangle names number 7. The whole shape
// has to be left out instead of reading past the array, and the log has to say which index was
// wrong.
TEST(Shapes, ABrokenMeshIsReportedAndCollidesWithNothing) {
    World world;
    Debug::ClearHistory();
    GameObject* g = GameObject::Create("Broken");
    auto* mesh = g->AddComponent<MeshCollider>();
    mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {0, 0, 10}};
    mesh->triangles = {0, 1, 7};
    mesh->MarkChanged();
    GameObject* ball = MakeBall("Ball", Vector3(0, 1, 0), 0.5f);
    Steps(world, 50);
    EXPECT_TRUE(Debug::HistoryContains("a triangle names vertex 7 of 3"));
    // One second of free fall takes the ball from 1 to about -4, well below the limit. The ray
    // after it goes down at x = 3, where a triangle over these three vertices would have been met,
    // and clear of the ball at x = 0.
    EXPECT_LT(ball->transform()->position().y, -1.0f);  // fell through
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 5, 0), Vec3::down, 10.0f));  // beside the ball
}

// The height function rises by 0.1 m for each metre along x, so downhill is toward negative x. The
// sign of the velocity therefore shows that the slope is felt, not only that something holds the
// ball up.
TEST(Shapes, ADynamicBodyRestsOnAMeshGround) {
    World world;
    GameObject* ground = GameObject::Create("Terrain");
    ground->AddComponent<MeshCollider>()->SetGrid(40, 40, 8, 8, [](float x, float) { return 0.1f * x; });
    GameObject* ball = MakeBall("Ball", Vector3(0, 2, 0), 0.5f);
    Steps(world, 60);
    EXPECT_GT(ball->transform()->position().y, -0.5f);  // did not fall through
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().x, 0.0f);  // rolls down the slope
}


// --- step hooks -------------------------------------------------------------------------------

// A hook adding hooks (enough to move the list) or removing itself and another while the hooks
// run: the running hook stays whole, an added hook first runs next step, and a removed one does
// not run again, not even later in the same step.
TEST(StepHooks, AHookAddingOrRemovingHooksWhileTheyRunIsSafe) {
    // PhysicsStep is called directly, so the hooks run exactly once for each call. Three hooks are
    // registered in order: one that adds others, one that removes itself and the third, and one
    // that should never get its turn.
    World world;
    auto& pw = world.GetSystem<PhysicsWorld>();
    std::vector<std::string> ran;
    // Big captures keep each hook's state apart from the hook list, where a moved or cleared
    // hook frees it.
    std::string label(64, 'a');
    uint64_t self = 0, later = 0;
    bool grown = false;
    pw.AddPreSimulateHook([&, label](float) {
        if (!grown) {
            grown = true;
            // Happens in the first step only, guarded by the flag; otherwise the second step would
            // add another 40. So many additions make it all but certain that a growing list moves
            // its elements while this hook is still running.
            for (int i = 0; i < 40; ++i)
                pw.AddPreSimulateHook([&, name = "added" + std::to_string(i) + std::string(48, '_')](float) {
                    ran.push_back(name.substr(0, name.find('_')));
                });
        }
        ran.push_back(label.substr(0, 1));  // reads its own state after the adds
    });
    // The id is known only once the registration has returned, so the hook reaches it by
    // reference; the same goes for the id of the third hook, assigned further down. Both are set
    // before the first step runs.
    self = pw.AddPreSimulateHook([&, label = std::string(64, 's')](float) {
        pw.RemovePreSimulateHook(self);
        pw.RemovePreSimulateHook(later);
        ran.push_back(label.substr(0, 1));  // reads its own state after removing itself
    });
    later = pw.AddPreSimulateHook([&](float) { ran.push_back("later"); });

    pw.PhysicsStep(0.02f);
    // The order is that of registration. The third hook is missing although it was in the list
    // when the step began, and none of the 40 new ones has run yet.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "s"}));

    ran.clear();
    pw.PhysicsStep(0.02f);
    // One from the first hook and 40 from the added ones, in the order they were added. The
    // self-removing hook is gone for good.
    ASSERT_EQ(ran.size(), 41u);
    EXPECT_EQ(ran.front(), "a");
    EXPECT_EQ(ran[1], "added0");
    EXPECT_EQ(ran.back(), "added39");
}

// --- Bullet's memory ------------------------------------------------------------------------

// What Bullet frees is kept and handed back for its next block of that size, aligned as asked;
// blocks too large or too strictly aligned go to the C library and back.
TEST(BulletMemory, ABlockLetGoIsHandedBackForTheNextOfItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Skipped there because reuse of a freed block, which the rest of this test asks for, belongs
    // to the pooled allocator and is not in use in such builds.
    GTEST_SKIP() << "under a sanitizer Bullet keeps the C library's allocator";
#else
    World world;
    world.GetSystem<PhysicsWorld>();  // the first world hands Bullet's memory to the keeper
    // Blocks are asked for through Bullet's own functions, the same way Bullet gets its memory.
    // The block is filled to its full 100 bytes before it is let go, so its handing back must not
    // depend on what the user left in it.
    void* a = btAlignedAlloc(100, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    std::memset(a, 0xab, 100);
    btAlignedFree(a);
    // A larger request gets the very same address, so 100 and 128 bytes share a class and the
    // first block must have had room for 128 all along.
    void* b = btAlignedAlloc(128, 16);  // the same size class
    EXPECT_EQ(b, a);
    void* c = btAlignedAlloc(100, 16);  // the class is empty again: a new block
    EXPECT_NE(c, b);
    // Two requests outside the pooled path: one with a stricter alignment, one far larger. Both
    // must still come back aligned as asked and writable over their whole length.
    void* wide = btAlignedAlloc(100, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
    void* big = btAlignedAlloc(100000, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big) % 16, 0u);
    std::memset(big, 0xcd, 100000);
    std::memset(wide, 0xcd, 100);
    // Pooled and unpooled blocks go back through the same call, which has to tell them apart by
    // itself. Freeing null must do nothing, as with free in the C library.
    for (void* p : {b, c, wide, big}) btAlignedFree(p);
    btAlignedFree(nullptr);
#endif
}

}  // namespace
}  // namespace zk
