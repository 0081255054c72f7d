#include "ads/ih_ads_manager.h"

#include "ads/adds_calling.h"
#include "engine/core/gameobject.h"

namespace zk {

// A placement with no eligible app shows nothing; until the promotion list is downloaded every
// placement is one.
void CrossPromoController::ShowAd() {}

void CrossPromoController::HideInhouseAd() {
    if (PromoWindow) PromoWindow->SetActive(false);
}

bool CrossPromoController::Inhouse_Diabled() const {
    AddsCalling* calling = AddsCalling::Instance;
    return calling && calling->InhouseDisabled();
}

}  // namespace zk
