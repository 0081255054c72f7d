/*
 * Turns presses on an on-screen button into manager calls: pointer events set `buttonDown`, Update
 * calls the button's Held hook each frame while it is set, and Release ends the hold with a
 * Released call.
 */
#include "flight/hold_buttons.h"

#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "flight/base_member.h"
#include "flight/manager.h"

namespace zk {

template <class B>
void HoldButton::Describe(Schema<B>& s) {
    s.Field("manager", Own<B>(&HoldButton::manager)).Field("buttonDown", Own<B>(&HoldButton::buttonDown));
}

void Up::Describe(Schema<Up>& s) { HoldButton::Describe(s); }
void Down::Describe(Schema<Down>& s) { HoldButton::Describe(s); }
void TurnLeft::Describe(Schema<TurnLeft>& s) { HoldButton::Describe(s); }
void TurnRight::Describe(Schema<TurnRight>& s) { HoldButton::Describe(s); }
void RollLeft::Describe(Schema<RollLeft>& s) { HoldButton::Describe(s); }
void RollRight::Describe(Schema<RollRight>& s) { HoldButton::Describe(s); }

void HoldButton::Start() {
    // When no such object is found, a manager wired in the scene is kept.
    if (GameObject* scripts = GameObject::Find(kManagerObject)) manager = scripts->GetComponent<Manager>();
}

void HoldButton::Update() {
    if (buttonDown && manager) Held(*manager);
}

void HoldButton::OnPointerDown(const PointerEventData&) {
    ++fingers_;
    buttonDown = true;
}

void HoldButton::OnPointerUp(const PointerEventData&) {
    // With two fingers down, the first lift takes the count from 2 to 1 and returns; the second
    // reaches 0 and releases. A lift with the count already at 0 releases too.
    if (fingers_ > 0 && --fingers_ > 0) return;  // another finger still holds it
    Release();
}

void HoldButton::OnDisable() {
    if (buttonDown) Release();
}

void HoldButton::Release() {
    // The count is cleared as well, so presses from before a disable do not carry over into the
    // next hold.
    fingers_ = 0;
    buttonDown = false;
    if (manager) Released(*manager);
}

void Up::Held(Manager& m) { m.MobileUp(); }
void Up::Released(Manager& m) { m.MobileReleaseUp(); }
void Down::Held(Manager& m) { m.MobileDown(); }
void Down::Released(Manager& m) { m.MobileReleaseDown(); }
void TurnLeft::Held(Manager& m) { m.MobileTurnLeft(); }
void TurnLeft::Released(Manager& m) { m.MobileReleaseTurnLeft(); }
void TurnRight::Held(Manager& m) { m.MobileTurnRight(); }
void TurnRight::Released(Manager& m) { m.MobileReleaseTurnRight(); }
void RollLeft::Held(Manager& m) { m.MobileRollLeft(); }
void RollRight::Held(Manager& m) { m.MobileRollRight(); }

}  // namespace zk
