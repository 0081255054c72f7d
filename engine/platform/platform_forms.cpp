/*
 * Publishes the state of the native dialog, the local notifications and the simulated consent form
 * as named properties and operations of three schema types. The form objects hold none of that
 * state: each getter, setter and operation ignores the instance it is given and goes to the system
 * of the current world. Reading a property therefore shows the live value, and an operation has
 * the same effect as the player's press.
 */
#include "engine/platform/platform_forms.h"

#include "engine/platform/consent.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/native_dialog_host.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

// The names under which the statuses are listed. A new ConsentStatus value needs its pair here,
// and the specialisation has to stand before the first use that would instantiate the general
// template.
template <>
struct EnumNames<consent::ConsentStatus> {
    using E = consent::ConsentStatus;
    static const std::vector<std::pair<E, const char*>>& List() {
        static const std::vector<std::pair<E, const char*>> l = {{E::Unknown, "Unknown"},
                                                                 {E::NotRequired, "NotRequired"},
                                                                 {E::Required, "Required"},
                                                                 {E::Obtained, "Obtained"}};
        return l;
    }
};

namespace {
// Adds a property with a null setter. Callers spell out V because it cannot be deduced from a
// lambda passed as std::function.
template <class C, class V>
void ReadOnly(Schema<C>& s, const char* name, std::function<V()> get) {
    s.template Property<V>(name, [get](const C&) { return get(); }, nullptr);
}
// Adds a property that reads and writes one field of SimulatedConsent. It captures the pointer to
// member, not the system, so the system is looked up at each access and the same schema works for
// whichever world is current.
template <class C, class V>
void Setting(Schema<C>& s, const char* name, V consent::SimulatedConsent::*member) {
    s.template Property<V>(
        name, [member](const C&) { return consent::SimulatedConsent::Of().*member; },
        [member](C&, V v) { consent::SimulatedConsent::Of().*member = std::move(v); });
}

// The dialog a press would answer: the oldest open one, else the last one shown.
const DialogRequest& Showing() {
    NativeDialogHost& h = NativeDialogHost::Of();
    // With dialogs A and B open this is A, though `last` is B; once both are answered it is B.
    // Before any dialog `last` is blank, so the texts read as empty. The reference holds only
    // until the queue or `last` changes, and the getters below copy from it at once.
    return h.open.empty() ? h.last : h.open.front();
}
// Null when nothing has been shown yet. The pointer goes into the system's own list, so it must be
// used before that list changes.
const LocalNotification* LastShown() {
    const auto& shown = LocalNotifications::Of().shown();
    return shown.empty() ? nullptr : &shown.back();
}
// The entry at the back of the list, which need not be the one due first; null when nothing is
// pending.
const LocalNotification* LastPending() {
    const auto& pending = LocalNotifications::Of().pending();
    return pending.empty() ? nullptr : &pending.back();
}
}  // namespace

void NativeDialogForm::Describe(Schema<NativeDialogForm>& s) {
    using F = NativeDialogForm;
    // Counts only dialogs still waiting; one the backend answered at once adds to shownCount but
    // not to this.
    ReadOnly<F, int>(s, "openCount", [] { return static_cast<int>(NativeDialogHost::Of().open.size()); });
    ReadOnly<F, int>(s, "shownCount", [] { return NativeDialogHost::Of().shownCount; });
    ReadOnly<F, std::string>(s, "title", [] { return Showing().title; });
    ReadOnly<F, std::string>(s, "message", [] { return Showing().message; });
    ReadOnly<F, std::string>(s, "yesButton", [] { return Showing().yesButton; });
    ReadOnly<F, std::string>(s, "noButton", [] { return Showing().noButton; });
    ReadOnly<F, std::string>(s, "urlString", [] { return Showing().urlString; });
    ReadOnly<F, std::string>(s, "lastAnswer", [] { return NativeDialogHost::Of().lastAnswer; });
    // Both operations return Press's result, false when no dialog is open. They act on the front
    // of the queue, the same dialog whose texts are read above. PressYes also opens or logs its
    // address.
    s.Op("PressYes", ArgKind::None,
         [](F&, const Json&) { return Json(NativeDialogHost::Of().Press(DialogAnswer::Yes)); })
        .Op("PressNo", ArgKind::None,
            [](F&, const Json&) { return Json(NativeDialogHost::Of().Press(DialogAnswer::No)); });
}

void LocalNotificationCenter::Describe(Schema<LocalNotificationCenter>& s) {
    using F = LocalNotificationCenter;
    ReadOnly<F, int>(s, "pendingCount", [] { return static_cast<int>(LocalNotifications::Of().pending().size()); });
    ReadOnly<F, int>(s, "shownCount", [] { return static_cast<int>(LocalNotifications::Of().shown().size()); });
    ReadOnly<F, int>(s, "cancelledCount", [] { return LocalNotifications::Of().cancelledCount(); });
    ReadOnly<F, int>(s, "initializeCount", [] { return LocalNotifications::Of().initializeCount(); });
    // An empty title can mean that nothing is pending or that the title itself is empty;
    // pendingCount tells the two apart.
    ReadOnly<F, std::string>(s, "pendingTitle", [] {
        const LocalNotification* n = LastPending();
        return n ? n->title : std::string();
    });
    ReadOnly<F, std::string>(s, "pendingText", [] {
        const LocalNotification* n = LastPending();
        return n ? n->text : std::string();
    });
    // The delay as it was asked for, not the time still left; 0 also when nothing is pending.
    ReadOnly<F, float>(s, "pendingDelay", [] {
        const LocalNotification* n = LastPending();
        return n ? static_cast<float>(n->delaySeconds) : 0.0f;
    });
    // Stays empty until a notification has been shown, so a script can wait on shownCount first.
    ReadOnly<F, std::string>(s, "shownTitle", [] {
        const LocalNotification* n = LastShown();
        return n ? n->title : std::string();
    });
    ReadOnly<F, std::string>(s, "shownText", [] {
        const LocalNotification* n = LastShown();
        return n ? n->text : std::string();
    });
}

void SimulatedConsentForm::Describe(Schema<SimulatedConsentForm>& s) {
    using F = SimulatedConsentForm;
    using consent::SimulatedConsent;
    // Status and formAvailable are what the SDK's own getters return, so a write here is seen by
    // the next call that asks.
    Setting<F, consent::ConsentStatus>(s, "status", &SimulatedConsent::status);
    Setting<F, bool>(s, "formAvailable", &SimulatedConsent::formAvailable);
    // Writing a text makes that stage fail; writing an empty one lets it succeed again, as ErrorOf
    // turns it into no error.
    Setting<F, std::string>(s, "updateError", &SimulatedConsent::updateError);
    Setting<F, std::string>(s, "loadError", &SimulatedConsent::loadError);
    Setting<F, std::string>(s, "showError", &SimulatedConsent::showError);
    // Worked out from whether a dismissal handler is waiting, so it can be read but not set.
    ReadOnly<F, bool>(s, "showing", [] { return SimulatedConsent::Of().formShowing(); });
    ReadOnly<F, bool>(s, "consentGiven", [] { return SimulatedConsent::Of().consentGiven; });
    ReadOnly<F, int>(s, "updateCount", [] { return SimulatedConsent::Of().updateCount; });
    ReadOnly<F, int>(s, "loadCount", [] { return SimulatedConsent::Of().loadCount; });
    ReadOnly<F, int>(s, "showCount", [] { return SimulatedConsent::Of().showCount; });
    ReadOnly<F, int>(s, "privacyOptionsCount", [] { return SimulatedConsent::Of().privacyOptionsCount; });
    // True only while `showing` is true as well, since it also requires a form on show.
    ReadOnly<F, bool>(s, "privacyOptionsShowing", [] { return SimulatedConsent::Of().privacyOptionsShowing(); });
    // Comes from the most recent update request; false before the first one.
    ReadOnly<F, bool>(s, "underAgeTag",
                      [] { return SimulatedConsent::Of().lastRequest.TagForUnderAgeOfConsent; });
    // The three operations stand for the form's two buttons and for closing it undecided. Each
    // passes on the bool of Answer or Close; from Answer, false means that no form was showing.
    s.Op("Consent", ArgKind::None, [](F&, const Json&) { return Json(SimulatedConsent::Of().Answer(true)); })
        .Op("DoNotConsent", ArgKind::None,
            [](F&, const Json&) { return Json(SimulatedConsent::Of().Answer(false)); })
        .Op("Close", ArgKind::None, [](F&, const Json&) { return Json(SimulatedConsent::Of().Close()); });
}

}  // namespace zk
