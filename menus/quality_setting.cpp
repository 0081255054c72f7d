#include "menus/quality_setting.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "keys/stored_keys.h"

namespace zk {

bool ApplyStoredQuality() {
    if (!Prefs::HasKey(StoredKey::Quality)) {
        SetRenderQuality(RenderQuality::Medium);
        return false;
    }
    SetRenderQuality(QualityFromNumber(Prefs::GetInt(StoredKey::Quality, 1)));
    return true;
}

void StoreQuality(RenderQuality q) {
    SetRenderQuality(q);
    Prefs::SetInt(StoredKey::Quality, static_cast<int>(CurrentRenderQuality()));
}

RenderQuality NextQuality(RenderQuality q) {
    switch (q) {
        case RenderQuality::Low: return RenderQuality::Medium;
        case RenderQuality::Medium: return RenderQuality::High;
        case RenderQuality::High: return RenderQuality::Low;
    }
    return RenderQuality::Medium;
}

// Between the frames' starts: a paced frame at 60 fps is 16.7 ms, and one that cannot keep up
// takes longer. A median over 18 ms is a device that does not hold 60 fps.
QualityChooser::QualityChooser() : probe_(120, 240, 18.0, 0.0) { watching_ = !Prefs::HasKey(StoredKey::Quality); }

void QualityChooser::EndFrame() {
    if (!watching_) return;
    if (Prefs::HasKey(StoredKey::Quality)) {
        watching_ = false;  // the player chose
        return;
    }
    // Only frames that draw the world at Medium say what it costs.
    const RenderRegistry* reg = World::Current().FindSystem<RenderRegistry>();
    if (!reg || reg->slots().empty() || CurrentRenderQuality() != RenderQuality::Medium) return;
    if (!probe_.Add(static_cast<double>(Time::unscaledDeltaTime) * 1000.0)) return;
    watching_ = false;
    StoreQuality(probe_.verdict());
    char line[96];
    std::snprintf(line, sizeof line, "Quality: %s for this device (frames at medium: median %.1f ms)",
                  QualityName(probe_.verdict()).data(), probe_.medianMs());
    Debug::Log(line);
}

}  // namespace zk
