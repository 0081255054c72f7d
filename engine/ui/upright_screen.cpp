/*
 * Keeps target active exactly while the screen is upright, looking again on each Update. Without a
 * target it does nothing.
 */
#include "engine/ui/upright_screen.h"

#include "engine/core/gameobject.h"
#include "engine/platform/device.h"
#include "engine/scene/describe.h"

namespace zk {

void UprightScreen::Describe(Schema<UprightScreen>& s) {
    s.Field("target", &UprightScreen::target).Field("everywhere", &UprightScreen::everywhere);
    s.Property<bool>("upright", [](const UprightScreen& u) { return u.Upright(); }, nullptr);
}

bool UprightScreen::Upright() const {
    if (!everywhere && !Device::InPage()) return false;
    const DeviceInfo& d = Device::Info();
    // A square screen does not count as upright.
    return d.ScreenHeight() > d.ScreenWidth();
}

void UprightScreen::Update() {
    GameObject* t = target.get();
    if (!t) return;
    const bool upright = Upright();
    // SetActive is called only when the state has to change, not each frame.
    if (t->activeSelf() != upright) t->SetActive(upright);
}

}  // namespace zk
