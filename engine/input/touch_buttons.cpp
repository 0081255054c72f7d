/*
 * On-screen buttons that turn pointer presses into virtual key and axis holds. A press counts a
 * finger and starts one hold through Input; the last finger's release, or the component being
 * disabled or destroyed, ends it through Release. The list of key names lets scene data spell a
 * key.
 */
#include "engine/input/touch_buttons.h"

#include "engine/input/gamepad_key.h"
#include "engine/scene/describe.h"

namespace zk {

const std::vector<std::pair<KeyCode, const char*>>& EnumNames<KeyCode>::List() {
    static const std::vector<std::pair<KeyCode, const char*>> list = [] {
        std::vector<std::pair<KeyCode, const char*>> l;
        for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
            auto k = static_cast<KeyCode>(i);
            l.emplace_back(k, KeyName(k).data());  // KeyName's texts are static and terminated
        }
        return l;
    }();
    return list;
}

void KeyButton::Describe(Schema<KeyButton>& s) { s.Field("key", &KeyButton::key); }

void KeyButton::OnPointerDown(const PointerEventData&) {
    // Counted even when nothing gets pressed below, so each later release has a press to match.
    ++fingers_;
    if (held_ || key == KeyCode::None) return;
    held_ = true;
    heldKey_ = key;
    Input::PressVirtualKey(heldKey_);
}

void KeyButton::OnPointerUp(const PointerEventData&) {
    // With two fingers down, the first lift takes the count from 2 to 1 and returns; the second
    // reaches 0 and releases.
    if (fingers_ > 0 && --fingers_ > 0) return;  // another finger still on it
    Release();
}
void KeyButton::OnDisable() { Release(); }
void KeyButton::OnDestroy() { Release(); }

void KeyButton::Release() {
    // A finger still down when the button is disabled lifts later to a count of 0, and its Release
    // then finds nothing held.
    fingers_ = 0;
    if (!held_) return;
    held_ = false;
    Input::ReleaseVirtualKey(heldKey_);
}

void AxisButton::Describe(Schema<AxisButton>& s) {
    s.Field("axisName", &AxisButton::axisName).Field("axisValue", &AxisButton::axisValue);
}

void AxisButton::OnPointerDown(const PointerEventData&) {
    ++fingers_;
    if (held_ || axisName.empty() || axisValue == 0.0f) return;
    held_ = true;
    // Copied so the release names the same axis and direction even if the fields change meanwhile.
    heldAxis_ = axisName;
    heldValue_ = axisValue;
    Input::PressVirtualAxis(heldAxis_, heldValue_);
}

void AxisButton::OnPointerUp(const PointerEventData&) {
    if (fingers_ > 0 && --fingers_ > 0) return;
    Release();
}
void AxisButton::OnDisable() { Release(); }
void AxisButton::OnDestroy() { Release(); }

void AxisButton::Release() {
    fingers_ = 0;
    if (!held_) return;
    held_ = false;
    Input::ReleaseVirtualAxis(heldAxis_, heldValue_);
}

}  // namespace zk
