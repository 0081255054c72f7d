/*
 * Shifts a list of UI elements down to leave room for a banner. Each frame it works out the band's
 * height in canvas units and places every element at its remembered position minus that band, so
 * repeated calls do not add up.
 */
#include "game/banner_space.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"

namespace zk {

void BannerSpace::Describe(Schema<BannerSpace>& s) {
    s.Field("Below", &BannerSpace::Below)
        .Field("bannerUnits", &BannerSpace::bannerUnits)
        .Field("bannerPixels", &BannerSpace::bannerPixels)
        .Field("band", &BannerSpace::band)
        .Op("Apply", &BannerSpace::Apply);
}

float BannerSpace::BandFor(float pixelsPerUnit) const {
    const float units = std::isfinite(bannerUnits) ? std::max(bannerUnits, 0.0f) : 0.0f;
    const float pixels = std::isfinite(bannerPixels) ? std::max(bannerPixels, 0.0f) : 0.0f;
    // Also catches a scale that is not a number. Otherwise the larger need wins: 50 units against
    // 150 pixels at scale 2 gives 75.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) return units;
    return std::max(units, pixels / pixelsPerUnit);
}

void BannerSpace::Start() { Apply(); }
void BannerSpace::Update() { Apply(); }

void BannerSpace::Apply() {
    // The scene's places, taken once: the band is added to them, never to itself.
    if (placed_.size() != Below.size()) {
        base_.clear();
        placed_.clear();
        for (const auto& r : Below) {
            placed_.push_back(r.get());
            // An empty entry still takes a slot, keeping the indices aligned with Below.
            base_.push_back(r ? r->anchoredPosition : Vector2(0.0f));
        }
    }
    const Canvas* canvas = ui::CanvasOf(gameObject());
    band = BandFor(canvas ? canvas->scaleFactor() : 1.0f);
    for (size_t i = 0; i < Below.size(); ++i) {
        RectTransform* r = Below[i].get();
        if (!r) continue;
        // An entry swapped in place gets its own base from where it stands now.
        if (r != placed_[i]) {
            placed_[i] = r;
            base_[i] = r->anchoredPosition;
        }
        r->anchoredPosition = Vector2(base_[i].x, base_[i].y - band);
    }
}

}  // namespace zk
