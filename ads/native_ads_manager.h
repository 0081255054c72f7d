// NativeAdsManager: the screens that hide the regular banner turn CanShowBanner off while they
// are shown; the dispatcher asks no banner while it is off.
#pragma once
#include "engine/core/component.h"
#include "engine/core/instance.h"

namespace zk {

template <class T> class Schema;

class NativeAdsManager : public Component {
public:
    static inline InstanceSlot<NativeAdsManager> Instance;

    bool CanShowBanner = true;

    void Awake() override { Instance.Register(this); }
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<NativeAdsManager>& s);
};

}  // namespace zk
