// The reminders: AppNotifications holds their texts (edited as content), AppNotificationScheduler
// schedules one of them three hours ahead each time the app loses focus and withdraws those
// still pending when it comes back, and NotificationController brings the notification service
// into the scene when the scene starts.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {

template <class T> class Schema;

// The reminder texts. Kept on an object of the scene (or of a template) that the scheduler
// references, so the list is content and not code.
class AppNotifications : public Component {
public:
    std::vector<std::string> Notifications;

    static void Describe(Schema<AppNotifications>& s);
};

class AppNotificationScheduler : public Component {
public:
    AppNotificationScheduler();

    // The reminder waits this long after the app loses focus.
    static constexpr double kReminderDelaySeconds = 180.0 * 60.0;

    Ref<AppNotifications> messeges;  // must be set in the scene
    std::string messege;             // the text picked last
    int index = 0;                   // its place in the list

    void OnApplicationFocus(bool hasFocus) override;
    // One reminder: a text picked at random, titled with the app's name.
    void ScheduleReminder();

    static void Describe(Schema<AppNotificationScheduler>& s);

private:
    std::mt19937 random_;
};

class NotificationController : public Component {
public:
    // The template of the notification service's own object, made under this one.
    std::string NotificationsPrefab;

    void Start() override;

    static void Describe(Schema<NotificationController>& s);
};

}  // namespace zk
