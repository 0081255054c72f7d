// The maker's own cross-promotion placements, as the dispatcher and the network managers reach
// them: IH_AdsManager holds one CrossPromoController per kind of placement. No promotion list
// is downloaded yet, so a placement has nothing to show.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

namespace zk {

template <class T> class Schema;

class CrossPromoController : public Component {
public:
    // Kinds of placement; the kind's name is part of its cached file names.
    enum class InHouse : int32_t { TopBanner = 0, SmartBanner = 1, Icon = 2, Big = 3, Native = 4, InhouseAd = 5, AppOpen = 6 };

    InHouse inHouse = InHouse::InhouseAd;
    // The visible window of the placement, shown while an app is on display.
    Ref<GameObject> PromoWindow;
    // Shows a promoted app in the window. The promotion list is not downloaded yet, so there
    // is no app to show and the window stays as it is. Virtual so that tests can record what
    // the ad layer asks of a placement.
    virtual void ShowAd();
    // Hides the window.
    virtual void HideInhouseAd();
    // True when the dispatcher reports in-house ads switched off; false without a dispatcher.
    bool Inhouse_Diabled() const;

    static void Describe(Schema<CrossPromoController>& s);
};

class IH_AdsManager : public Component {
public:
    static inline InstanceSlot<IH_AdsManager> Instance;

    Ref<CrossPromoController> Big;          // stands in for the app-open ad
    Ref<CrossPromoController> Native;       // for the medium rectangle
    Ref<CrossPromoController> TopBanner;    // for the fixed top banner
    Ref<CrossPromoController> SmartBanner;  // for the adaptive banner
    Ref<CrossPromoController> InHouseAd;    // the in-house interstitial

    void Awake() override { Instance.Register(this); }
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<IH_AdsManager>& s);
};

}  // namespace zk
