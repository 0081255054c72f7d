// A flyer that its flight model moves by hand meets the scene's static world. The step never
// carries the flyer's centre through a static surface (the ground, a hangar's wall or roof)
// and never leaves its lowest point below the ground under it: it comes to rest a hair into
// the surface, so the physics world reports the touch (a creature or glider lands on "Road").
// The flyer's own camera is kept on the near side of the static world too, looking at the
// flyer from above the ground. Only the step's own move is guarded: a body the physics world
// moves (free, with gravity) is kept out by it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace zk {

class Rigidbody;

namespace flight {

class GroundGuard {
public:
    // How far into a surface a flyer put down on it rests, so that it counts as touching.
    static constexpr float kSink = 0.02f;
    // How far short of a surface the centre stops, and the camera keeps off it.
    static constexpr float kSkin = 0.1f;
    static constexpr float kCameraSkin = 0.5f;

    // Runs one flight step of `model` (which moves `root`) and then keeps the flyer and its
    // camera out of the static world.
    template <class Step>
    void Guard(Component& model, Transform* root, Step&& step) {
        const bool has = root != nullptr;
        const Vector3 before = has ? root->position() : Vector3(0.0f);
        step();
        if (has) {
            KeepOut(root, before);
            KeepCameraOut(model, root);
        }
    }

    // The flyer's own solid colliders as heights about its root's position (all 0 for a flyer
    // without any): how far its lowest point is below the root, where the middle of its shape
    // is above the root, and half its height.
    struct Heights {
        bool solid = false;  // it has a collider at all
        float below = 0.0f;
        float middle = 0.0f;
        float half = 0.0f;
    };
    static Heights HeightsOf(const Transform& root);

private:
    void KeepOut(Transform* root, Vector3 before);
    void KeepCameraOut(Component& model, Transform* root);

    // The camera's own place, as its controller left it, and where the guard last put it.
    bool cameraMoved_ = false;
    Vector3 cameraRest_{0.0f};
    Vector3 cameraGuarded_{0.0f};
};

}  // namespace flight
}  // namespace zk
