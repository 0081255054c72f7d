// The consent flow before personalised ads: AppTracking asks the first network's consent SDK
// whether the consent information needs updating, loads its form and shows it only while the
// SDK says consent is required; AppTrackingHandler is the consent panel's button, which starts
// the same request and records that the player asked. The SDK keeps and applies the decision.
#pragma once
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/platform/consent.h"

namespace zk {

template <class T> class Schema;

class AppTracking : public Component {
public:
    static inline InstanceSlot<AppTracking> Instance;

    // On: nothing is asked at scene start; only ShowTracking (the panel's button) asks.
    bool Manual = false;
    // The form of the last successful load.
    std::shared_ptr<consent::ConsentForm> _consentForm;

    // How long after the scene starts the request goes out, in game seconds.
    static constexpr float kStartDelaySeconds = 4.0f;

    void Awake() override { Instance.Register(this); }
    void Start() override;

    // Starts the request; safe to call again at any time.
    void ShowTracking();

    static void Describe(Schema<AppTracking>& s);

private:
    Task AutoStart();
    void OnConsentInfoUpdated(const std::optional<consent::FormError>& error);
    void LoadForm();
};

class AppTrackingHandler : public Component {
public:
    // The consent panel whose button calls SetTracking; nothing here touches it.
    Ref<GameObject> TrackingPanel;

    // The registered one; when none is, the first live one in the loaded scenes is registered.
    static AppTrackingHandler* Instance();

    void Awake() override { instance_.Register(this); }

    // Asks AppTracking (when one is registered) and stores "TrackingSet" = 1.
    void SetTracking();
    void PopTracking() {}

    static void Describe(Schema<AppTrackingHandler>& s);

private:
    static inline InstanceSlot<AppTrackingHandler> instance_;
};

}  // namespace zk
