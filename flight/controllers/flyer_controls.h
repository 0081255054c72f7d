// What every flyer's controls do each frame: while the flyer is in use they read this frame's
// input and step with it. Tests and scripts hand Step a frame of their own.
#pragma once
#include "flight/controllers/flyer_input.h"
#include "flight/flyer_controller.h"

namespace zk {

class FlyerControls : public FlyerController {
public:
    // One frame of the activated flyer with this input.
    virtual void Step(const FlyerInput& in) = 0;

    void Update() override {
        if (activated) Step(SampleFlyerInput());
    }
};

}  // namespace zk
