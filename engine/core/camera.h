// Cameras: plain data the renderer reads. Every enabled camera on a shown object draws, in
// order of depth, the highest last and so on top; equal depths draw in the order the cameras
// were shown.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace zk {

template <class T> class Schema;

// Described, and registered as "Camera", by the scene language with the core's other types
// (engine/scene/core_types.cpp): core stands below it.
class Camera final : public Component {
public:
    static void Describe(Schema<Camera>& s);

    float depth = 0.0f;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearColor = true;     // false: draw over what the cameras below drew

    // The cameras that draw this frame, lowest depth first.
    static std::vector<Camera*> EnabledCameras();
    // The same into a list the caller keeps, so a frame that draws them allocates nothing.
    static void EnabledCameras(std::vector<Camera*>& out);
    // The enabled camera tagged "MainCamera" with the highest depth, else null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long long shownOrder_ = 0;
};

}  // namespace zk
