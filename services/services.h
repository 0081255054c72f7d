// The player services room (zk_services): the consent flow, the region lookup, the reminder
// notifications, the screen-name log, native dialogs and the single-instance base. Over the
// engine; it reads the app's name from the ad configuration when the ad room is built.
#pragma once

namespace zk {
class TypeRegistry;

// AppTracking, AppTrackingHandler, GetRegion, AppNotifications, AppNotificationScheduler,
// NotificationController, AnalyticsLogger, NativeDialog.
void RegisterServicesTypes(TypeRegistry& r);
}  // namespace zk
