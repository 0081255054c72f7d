// Flyers built in code for the controller tests: a flight model and its controller on one
// object with the nodes the model moves, a follow arm with a camera, and a frame of input made
// by hand. The world runs frames so Start has taken the controller's own parts.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/effects/effects.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "flight/controllers/flyer_input.h"
#include "flight/joystick.h"

namespace zk::flighttest {

inline constexpr float kDt = 1.0f / 60.0f;

// A frame of input: nothing held, the frame time of one 60 Hz frame.
inline FlyerInput Frame() {
    FlyerInput in;
    in.dt = kDt;
    return in;
}

class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() {
        Debug::ClearHistory();
        Time::Reset();
    }
    ~ControllerTest() override {
        Input::ReleaseAll();
        Debug::ResetForTests();
    }

    // An object with a child of each name given; returns the object.
    GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
        GameObject* g = GameObject::Create(name);
        if (parent) g->transform()->SetParent(parent->transform(), false);
        return g;
    }
    Camera* FollowCamera(GameObject* arm) {
        GameObject* g = Node("Camera", arm);
        g->transform()->SetLocalPosition(Vector3(0.0f, 3.0f, -12.0f));
        g->AddComponent<AudioListener>();
        return g->AddComponent<Camera>();
    }
    Joystick* Stick(bool moving, float x, float y) {
        if (!stick_) stick_ = Node("Joystick")->AddComponent<Joystick>();
        stick_->isMoving = moving;
        stick_->inputAxisX = x;
        stick_->inputAxisY = y;
        return stick_;
    }
    // Runs the first frame (Start) and leaves the per-frame time of a 60 Hz frame in place,
    // as the flight models' own operations read it.
    void Begin() {
        world.Frames(1);
        Time::deltaTime = kDt;
    }

    World world;
    Joystick* stick_ = nullptr;
};

}  // namespace zk::flighttest
