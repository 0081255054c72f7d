// What the flight-model tests share: a fresh world per test with a flyer's nodes built in
// code, and helpers that step a model for a while at the game's 60 frames per second.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "flight/models/flight_common.h"

namespace zk::flighttest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline void ExpectVec(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// An angle in (-180, 180], for comparing read-back Euler angles with signed expectations.
inline float Signed(float degrees) { return SignedAngle(degrees); }

class FlightTest : public ::testing::Test {
protected:
    FlightTest() {
        Debug::ClearHistory();
        Time::Reset();
    }
    ~FlightTest() override { Debug::ResetForTests(); }

    Transform* Node(const char* name, Transform* parent = nullptr, Vector3 localPosition = Vector3(0.0f)) {
        Transform* t = GameObject::Create(name)->transform();
        if (parent) t->SetParent(parent, false);
        t->SetLocalPosition(localPosition);
        return t;
    }
    // Root, roll node under it, body under that.
    flight::FlightRig Flyer() {
        flight::FlightRig r;
        r.root = Node("Flyer");
        r.roll = Node("Roll", r.root);
        r.mesh = Node("Mesh", r.roll);
        return r;
    }
    // The same with a camera spring arm on the root and its reference child.
    flight::CameraRelativeRig CameraFlyer() {
        flight::CameraRelativeRig r;
        flight::FlightRig f = Flyer();
        r.root = f.root;
        r.roll = f.roll;
        r.mesh = f.mesh;
        r.springArm = Node("SpringArm", r.root);
        r.springArmReference = Node("Reference", r.springArm);
        return r;
    }

    World world;
};

// Steps `state` over `seconds` in frames of `dt`.
template <class S, class R>
void Fly(S& state, const R& rig, float seconds, float dt = kFrame) {
    const int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) flight::Step(state, rig, dt);
}

}  // namespace zk::flighttest
