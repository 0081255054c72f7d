/*
 * Turns focus changes into local reminders: losing focus sends one randomly picked text to
 * LocalNotifications with a delay, and regaining it initializes the service again.
 * NotificationController makes the same Initialize call at scene start, after creating the
 * service's object. The texts sit in a separate AppNotifications component, and without one that
 * has entries nothing is scheduled.
 */
#include "services/app_notifications.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/local_notifications.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"

#if ZK_HAVE_ADS
#include "ads/add_ids.h"
#endif

namespace zk {

namespace {
std::string AppName() {
#if ZK_HAVE_ADS
    return AddIds::AppName;
#else
    return "Zelkora";
#endif
}
}  // namespace

void AppNotifications::Describe(Schema<AppNotifications>& s) {
    s.Field("Notifications", &AppNotifications::Notifications);
}

void AppNotificationScheduler::Describe(Schema<AppNotificationScheduler>& s) {
    s.Field("messeges", &AppNotificationScheduler::messeges)
        .Field("messege", &AppNotificationScheduler::messege)
        .Field("index", &AppNotificationScheduler::index);
}

AppNotificationScheduler::AppNotificationScheduler() : random_(std::random_device{}()) {}

void AppNotificationScheduler::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        LocalNotifications::Of().Initialize(true);
    else
        ScheduleReminder();
}

void AppNotificationScheduler::ScheduleReminder() {
    if (!messeges) {
        // A scene that forgot the list gets told, not a crash.
        Debug::LogError("AppNotificationScheduler: no reminder list is set (messeges)");
        return;
    }
    const std::vector<std::string>& list = messeges->Notifications;
    // Must come before the distribution: on an empty list, size() - 1 would wrap to the largest
    // size_t. Both bounds are inclusive, so three texts give 0, 1 or 2, and the same text can come
    // twice running.
    if (list.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
    size_t i = pick(random_);
    index = static_cast<int>(i);
    messege = list[i];
    LocalNotifications::Of().SendNotification(AppName(), messege, kReminderDelaySeconds, "", "", "");
}

void NotificationController::Describe(Schema<NotificationController>& s) {
    s.Field("NotificationsPrefab", &NotificationController::NotificationsPrefab);
}

void NotificationController::Start() {
    // A missing template is logged but does not keep the service from being initialized below.
    if (NotificationsPrefab.empty())
        Debug::LogError("NotificationController: no NotificationsPrefab is set");
    else
        InstantiateTemplate(NotificationsPrefab, transform());
    LocalNotifications::Of().Initialize(true);
}

}  // namespace zk
