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
    // A game controller's right stick looks around as the mouse does: held fully over, it turns
    // the view as a mouse moved 400 pixels a second would.
    constexpr float kPadLookPerSecond = 400.0f * Input::mouseSensitivity;
    in.mouseX = Input::GetAxis("Mouse X") + Input::GetPadAxis(PadAxis::RightX) * kPadLookPerSecond * Time::deltaTime;
    in.mouseY = Input::GetAxis("Mouse Y") + Input::GetPadAxis(PadAxis::RightY) * kPadLookPerSecond * Time::deltaTime;
    in.pointerHeld = Input::GetMouseButton(0);
    in.pointerPosition = Input::mousePosition();
    in.dt = Time::deltaTime;
    return in;
}

}  // namespace zk
