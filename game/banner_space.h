// Keeps the level's top row of readouts and buttons under the band a top banner takes, at any
// screen size: the band is the taller of the in-house banners (bannerUnits, canvas units) and
// the networks' tallest top banner (bannerPixels, screen pixels: 90 for the adaptive banner of
// a wide screen), so that no banner kind covers a control or readout. The band is kept whether
// or not a banner shows now: a banner that comes up mid-level moves nothing under the thumb.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace zk {
template <class T> class Schema;
class RectTransform;

class BannerSpace final : public Component {
public:
    static void Describe(Schema<BannerSpace>& s);

    // Top-anchored rectangles laid out from the top edge; each is moved down by the band.
    std::vector<Ref<RectTransform>> Below;
    float bannerUnits = 100.0f;  // canvas units
    float bannerPixels = 90.0f;  // screen pixels
    float band = 0.0f;           // runtime: the band now, in canvas units

    // The band in canvas units for a canvas of `pixelsPerUnit` screen pixels per unit.
    float BandFor(float pixelsPerUnit) const;
    // Lays the rectangles out under the band for the screen now.
    void Apply();

    void Start() override;
    void Update() override;

private:
    std::vector<Vector2> base_;  // each rectangle's place as the scene laid it out
    std::vector<RectTransform*> placed_;
};

}  // namespace zk
