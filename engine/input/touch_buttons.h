// On-screen controls of the touch-input package. Put one on a UI object (an Image with a
// rectangle); a press on it reads in game code exactly as the physical key or axis would. A
// finger holds the control it is on: a thumb slid from one onto the next lets go of the first
// and presses the second (IFingerHeldControl).
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

// Holds `key` while pressed: Input::GetKey(key) is true, GetKeyDown in the frame after the press.
// Two fingers on it hold it until the last one lets go.
class KeyButton : public Component, public IPointerDownHandler, public IPointerUpHandler, public IFingerHeldControl {
public:
    KeyCode key = KeyCode::None;

    static void Describe(Schema<KeyButton>& s);
    bool held() const { return held_; }
    // What a touch does; the script runner's press/release reach these through the UI.
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Release();
    bool held_ = false;
    int fingers_ = 0;  // the presses on it now
    KeyCode heldKey_ = KeyCode::None;  // a key changed while held is released as it was pressed
};

// Pushes axis `axisName` towards `axisValue` (+1 or -1) while pressed, smoothed like the keys.
class AxisButton : public Component, public IPointerDownHandler, public IPointerUpHandler, public IFingerHeldControl {
public:
    std::string axisName = "Horizontal";
    float axisValue = 1.0f;

    static void Describe(Schema<AxisButton>& s);
    bool held() const { return held_; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Release();
    bool held_ = false;
    int fingers_ = 0;
    std::string heldAxis_;
    float heldValue_ = 0.0f;
};

}  // namespace zk
