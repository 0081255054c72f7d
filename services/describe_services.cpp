// What scene files, button bindings and scripts reach of the player services, under their own
// names.
#include "engine/scene/describe.h"
#include "services/analytics_logger.h"
#include "services/app_notifications.h"
#include "services/app_tracking.h"
#include "services/get_region.h"
#include "services/native_dialog.h"
#include "services/services.h"

namespace zk {

// Scripts see _consentForm as a bool saying whether a form is held, not as the SDK object. It
// turns true once a load succeeds, even if the form was never shown.
void AppTracking::Describe(Schema<AppTracking>& s) {
    s.Field("Manual", &AppTracking::Manual)
        .Property<bool>("_consentForm", [](const AppTracking& t) { return t._consentForm != nullptr; }, nullptr)
        .Property<Ref<AppTracking>>(
            "Instance", [](const AppTracking&) { return Ref<AppTracking>(AppTracking::Instance.get()); }, nullptr)
        .Op("ShowTracking", &AppTracking::ShowTracking);
}

// Instance goes through the static function here, so merely reading the property can search the
// loaded scenes and register a handler. AppTracking's Instance only reads its slot.
void AppTrackingHandler::Describe(Schema<AppTrackingHandler>& s) {
    s.Field("TrackingPanel", &AppTrackingHandler::TrackingPanel)
        .Property<Ref<AppTrackingHandler>>(
            "Instance", [](const AppTrackingHandler&) { return Ref<AppTrackingHandler>(AppTrackingHandler::Instance()); },
            nullptr)
        .Op("SetTracking", &AppTrackingHandler::SetTracking)
        .Op("PopTracking", &AppTrackingHandler::PopTracking);
}

void GetRegion::Describe(Schema<GetRegion>& s) {
    s.Field("ipEchoHost", &GetRegion::ipEchoHost)
        .Field("geolocationHost", &GetRegion::geolocationHost)
        .Op("SetCountry", ArgKind::None, [](GetRegion& g, const Json&) {
            // SetCountry is a coroutine, so the op starts it on the component and returns an empty
            // result at once, before the lookup has run. A second call starts another lookup
            // beside one still waiting.
            g.StartCoroutine(g.SetCountry());
            return Json();
        });
}

void AppNotifications::Describe(Schema<AppNotifications>& s) {
    s.Field("Notifications", &AppNotifications::Notifications);
}

// The quoted names are the keys that scene data is matched by, so a spelling changed here alone
// would no longer match it. messeges is input; messege and index are overwritten at each pick, so
// values given to them last only until the first reminder.
void AppNotificationScheduler::Describe(Schema<AppNotificationScheduler>& s) {
    s.Field("messeges", &AppNotificationScheduler::messeges)
        .Field("messege", &AppNotificationScheduler::messege)
        .Field("index", &AppNotificationScheduler::index);
}

void NotificationController::Describe(Schema<NotificationController>& s) {
    s.Field("NotificationsPrefab", &NotificationController::NotificationsPrefab);
}

void AnalyticsLogger::Describe(Schema<AnalyticsLogger>& s) {
    s.Property<Ref<AnalyticsLogger>>(
         "Instance", [](const AnalyticsLogger&) { return Ref<AnalyticsLogger>(AnalyticsLogger::Instance.get()); },
         nullptr)
        .Op("LogScreen", &AnalyticsLogger::LogScreen)
        .Op("Filter", ArgKind::String,
            [](AnalyticsLogger&, const Json& j) { return Json(AnalyticsLogger::Filter(j.get<std::string>())); });
}

void NativeDialog::Describe(Schema<NativeDialog>& s) {
    s.Field("title", &NativeDialog::title)
        .Field("message", &NativeDialog::message)
        .Field("yesButton", &NativeDialog::yesButton)
        .Field("noButton", &NativeDialog::noButton)
        .Field("urlString", &NativeDialog::urlString)
        .Op("SetUrlString", &NativeDialog::SetUrlString)
        .Op("init", &NativeDialog::init);
}

// The quoted name is separate from the C++ one: a class can be renamed freely, but its string must
// stay as scene files have it.
void RegisterServicesTypes(TypeRegistry& r) {
    r.Register<AppTracking>("AppTracking");
    r.Register<AppTrackingHandler>("AppTrackingHandler");
    r.Register<GetRegion>("GetRegion");
    r.Register<AppNotifications>("AppNotifications");
    r.Register<AppNotificationScheduler>("AppNotificationScheduler");
    r.Register<NotificationController>("NotificationController");
    r.Register<AnalyticsLogger>("AnalyticsLogger");
    r.Register<NativeDialog>("NativeDialog");
}

}  // namespace zk
