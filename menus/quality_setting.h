// The quality setting: the stored level of the look (render_quality.h) applied at start, the
// level a device without one gets, and the settings screen's choice of it.
#pragma once
#include "engine/core/world.h"
#include "engine/render/render_quality.h"

namespace zk {

// The stored "Quality" onto the renderer; without one, Medium for now, and false.
bool ApplyStoredQuality();
// Sets the level and stores it.
void StoreQuality(RenderQuality q);
// Low -> Medium -> High -> Low.
RenderQuality NextQuality(RenderQuality q);

// On a device that has no stored level yet: watches the frames of the first scene that draws
// the world (not the menus) at Medium, and keeps Medium when they hold 60 fps, else Low (High
// is the player's own choice: it costs more). The level is stored once chosen, and the player's
// own choice on the settings screen ends the watch.
class QualityChooser final : public EngineSystem {
public:
    QualityChooser();
    void EndFrame() override;
    bool watching() const { return watching_; }
    // Ends the watch (a level set for this run from outside).
    void Stop() { watching_ = false; }

private:
    QualityProbe probe_;
    bool watching_ = false;
};

}  // namespace zk
