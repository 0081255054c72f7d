#include "flight/controllers/flyer_input.h"

#include "engine/core/time.h"

namespace zk {

FlyerInput SampleFlyerInput() {
    FlyerInput in;
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k) {
        auto key = static_cast<KeyCode>(k);
        uint8_t f = 0;
        if (Input::GetKey(key)) f |= FlyerInput::kHeld;
        if (Input::GetKeyDown(key)) f |= FlyerInput::kDown;
        if (Input::GetKeyUp(key)) f |= FlyerInput::kUp;
        in.keys[static_cast<size_t>(k)] = f;
    }
    in.mouseX = Input::GetAxis("Mouse X");
    in.mouseY = Input::GetAxis("Mouse Y");
    in.pointerHeld = Input::GetMouseButton(0);
    in.pointerPosition = Input::mousePosition();
    in.dt = Time::deltaTime;
    return in;
}

}  // namespace zk
