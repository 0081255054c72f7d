/*
 * Fetches the panels the AdNetworks system wants shown and draws them in list order, so later ones
 * cover earlier ones. The last entry then doubles as the hit target: a left press inside its close
 * box is reported back to the system. Builds without ZK_HAVE_SDK get an empty function, so callers
 * need no conditional.
 */
#include "engine/render/ads_draw.h"

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/ui_draw.h"
#if defined(ZK_HAVE_SDK)
#include "engine/sdk/ad_networks.h"
#endif

namespace zk {

#if !defined(ZK_HAVE_SDK)
void DrawAdPanels(World&, UiBatch&) {}
#else
void DrawAdPanels(World& world, UiBatch& batch) {
    AdNetworks* networks = world.FindSystem<AdNetworks>();
    if (!networks) return;
    const std::vector<AdPanel> panels = networks->Panels(batch.screenW(), batch.screenH());
    if (panels.empty()) return;
    const Color back{0.12f, 0.14f, 0.2f, 1.0f}, banner{0.9f, 0.85f, 0.3f, 1.0f};
    const Color text{1.0f, 1.0f, 1.0f, 1.0f}, dark{0.1f, 0.1f, 0.1f, 1.0f};
    TextLayout centred;
    centred.alignX = TextAlignX::Center;
    centred.alignY = TextAlignY::Middle;
    for (const AdPanel& p : panels) {
        const UiRect r{p.x, p.y, p.w, p.h};
        if (!p.fullScreen) {
            batch.Rect(r, banner);
            batch.Text(p.text, r, centred, dark);
            continue;
        }
        batch.Rect(r, back);
        TextLayout big = centred;
        big.size = 28.0f * p.pixelsPerPoint;
        batch.Text(p.text, r, big, text);
        const UiRect close{p.closeX, p.closeY, p.closeW, p.closeH};
        batch.Rect(close, Color{0.8f, 0.2f, 0.2f, 1.0f});
        batch.Text("X", close, big, text);
    }
    // The close button of the ad on top, pressed this frame (the pointer's y runs up).
    const AdPanel& top = panels.back();
    // Only the last panel is tested, so one press can't close an ad hidden beneath another.
    if (top.fullScreen && Input::GetMouseButtonDown(0)) {
        const Vector2 m = Input::mousePosition();
        // Flips the pointer into the panels' downward y: at height 720, a pointer y of 700 becomes
        // 20, near the top.
        const float y = static_cast<float>(batch.screenH()) - m.y;
        if (m.x >= top.closeX && m.x <= top.closeX + top.closeW && y >= top.closeY && y <= top.closeY + top.closeH)
            networks->CloseFullScreenAd();
    }
}
#endif

}  // namespace zk
