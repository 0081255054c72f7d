// The player services' component types, under the names scene files and scripts use; each
// one's fields and operations are described beside the class.
#include "engine/scene/describe.h"
#include "services/analytics_logger.h"
#include "services/app_notifications.h"
#include "services/app_tracking.h"
#include "services/get_region.h"
#include "services/native_dialog.h"
#include "services/services.h"
#include "services/singleton.h"

namespace zk {

void RegisterServicesTypes(TypeRegistry& r) {
    r.Register<AppTracking>("AppTracking");
    r.Register<AppTrackingHandler>("AppTrackingHandler");
    r.Register<GetRegion>("GetRegion");
    r.Register<AppNotifications>("AppNotifications");
    r.Register<AppNotificationScheduler>("AppNotificationScheduler");
    r.Register<NotificationController>("NotificationController");
    r.Register<AnalyticsLogger>("AnalyticsLogger");
    r.Register<NativeDialog>("NativeDialog");
    r.Register<SingleInstance>("Singleton");
}

}  // namespace zk
