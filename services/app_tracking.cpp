/*
 * Takes the player through the consent SDK as a chain of callbacks: Update, OnConsentInfoUpdated,
 * LoadForm, then the form's Show, whose dismissal leads back to LoadForm. The chain starts from
 * AutoStart after a delay, or from ShowTracking directly. An error at any stage is logged and ends
 * it, and another ShowTracking call starts it afresh.
 */
#include "services/app_tracking.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "keys/stored_keys.h"
#include "services/find_live.h"

namespace zk {

using consent::ConsentSdk;
using consent::ConsentStatus;
using consent::FormError;

void AppTracking::Describe(Schema<AppTracking>& s) {
    s.Field("Manual", &AppTracking::Manual)
        .Property<bool>("_consentForm", [](const AppTracking& t) { return t._consentForm != nullptr; }, nullptr)
        .Property<Ref<AppTracking>>(
            "Instance", [](const AppTracking&) { return Ref<AppTracking>(AppTracking::Instance.get()); }, nullptr)
        .Op("ShowTracking", &AppTracking::ShowTracking);
}

void AppTracking::Start() {
    // The consent SDK starts with the scene, not in the frame its first request goes out.
    ConsentSdk::Of().Prepare();
    StartCoroutine(AutoStart());
}

Task AppTracking::AutoStart() {
    // Tested once, before the wait: turning Manual on during the four seconds does not stop the
    // request. Start has prepared the SDK in either case.
    if (Manual) co_return;
    co_await WaitForSeconds(kStartDelaySeconds);
    ShowTracking();
}

void AppTracking::ShowTracking() {
    consent::ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = false;
    // The SDK's answers come later: each reaches this component only while it exists.
    ConsentSdk::Of().Update(request, [self = Ref<AppTracking>(this)](std::optional<FormError> error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void AppTracking::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    if (error) {
        Debug::LogError(error->Message);
        return;
    }
    // With no form available the chain ends here without a log line.
    if (ConsentSdk::Of().IsConsentFormAvailable()) LoadForm();
}

void AppTracking::LoadForm() {
    ConsentSdk::Of().LoadConsentForm([self = Ref<AppTracking>(this)](std::shared_ptr<consent::ConsentForm> form,
                                                                     std::optional<FormError> error) {
        if (!self) return;
        // A null form without an error also counts as a failure, and gets a message of its own
        // because there is no error to quote.
        if (error || !form) {
            Debug::LogError(error ? error->Message : "The consent form did not load.");
            return;
        }
        // Kept before the status is tested, so the form is held even when it need not be shown.
        self->_consentForm = form;
        if (ConsentSdk::Of().GetConsentStatus() != ConsentStatus::Required) return;
        // This callback carries its own copy of self, since the component may be destroyed while
        // the form is open.
        form->Show([self](std::optional<FormError> dismissError) {
            if (!self) return;
            if (dismissError) {
                Debug::LogError(dismissError->Message);
                return;
            }
            // The SDK re-evaluates: answered, the status is no longer required and this load
            // ends without showing; still required, the form comes again.
            self->LoadForm();
        });
    });
}

void AppTrackingHandler::Describe(Schema<AppTrackingHandler>& s) {
    s.Field("TrackingPanel", &AppTrackingHandler::TrackingPanel)
        .Property<Ref<AppTrackingHandler>>(
            "Instance", [](const AppTrackingHandler&) { return Ref<AppTrackingHandler>(AppTrackingHandler::Instance()); },
            nullptr)
        .Op("SetTracking", &AppTrackingHandler::SetTracking)
        .Op("PopTracking", &AppTrackingHandler::PopTracking);
}

// Searches the scenes only while the slot is empty, and registers the first handler found so that
// later calls skip the search. With no live handler it returns null, and the next call searches
// again.
AppTrackingHandler* AppTrackingHandler::Instance() {
    if (!instance_) {
        std::vector<AppTrackingHandler*> found = FindLiveComponents<AppTrackingHandler>();
        if (!found.empty()) instance_.Register(found.front());
    }
    return instance_.get();
}

void AppTrackingHandler::SetTracking() {
    // A scene without the consent flow still records the press.
    if (AppTracking* tracking = AppTracking::Instance) tracking->ShowTracking();
    // Records the press, not the player's answer: it is stored without waiting for the request's
    // outcome.
    Prefs::SetInt(StoredKey::TrackingSet, 1);
}

}  // namespace zk
