// Reminders: scheduled three hours ahead on each loss of focus, withdrawn when focus comes back,
// shown once due; the notification service brought into the scene at its start.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ads/add_ids.h"
#include "engine/platform/local_notifications.h"
#include "engine/scene/scene_file.h"
#include "services/app_notifications.h"
#include "tests/services/services_test_util.h"

namespace zk {
namespace {

using servicestest::ServicesTest;

// Follows a reminder from the text list through the scheduler's random pick into the platform's
// pending list, from which it is either cancelled when focus returns or shown once its delay has
// passed. Scheduler builds the component pair, the tests then move focus and world time, and notes
// gives the shared notification state they check.
class NotificationsTest : public ServicesTest {
protected:
    AppNotificationScheduler* Scheduler(std::vector<std::string> texts) {
        GameObject* g = GameObject::Create("Notifier");
        auto* list = g->AddComponent<AppNotifications>();
        list->Notifications = std::move(texts);
        auto* s = g->AddComponent<AppNotificationScheduler>();
        // The list is linked before the frame runs, so the scheduler has its texts from its first
        // frame on.
        s->messeges = Ref<AppNotifications>(list);
        world.Frames(1);
        return s;
    }
    LocalNotifications& notes() { return LocalNotifications::Of(); }
};

TEST_F(NotificationsTest, TwoFocusLossesScheduleTwoRemindersAndAGainCancelsBoth) {
    AppNotificationScheduler* s = Scheduler({"Your car misses you", "Fly again", "Coins are waiting"});
    world.SetFocus(false);
    world.Frames(2);
    world.SetFocus(true);
    world.SetFocus(false);
    // The gain between the two losses withdrew the first; a second loss in a row adds another.
    ASSERT_EQ(notes().pending().size(), 1u);
    world.SetFocus(true);
    EXPECT_TRUE(notes().pending().empty());
    // One was withdrawn by the gain between the losses and one by the gain just above.
    EXPECT_EQ(notes().cancelledCount(), 2);

    // Away twice without coming back (the platform reports each loss).
    s->OnApplicationFocus(false);
    // Calling the handler directly gives two losses with no gain between them, so neither reminder
    // withdraws the other.
    s->OnApplicationFocus(false);
    ASSERT_EQ(notes().pending().size(), 2u);
    for (const LocalNotification& n : notes().pending()) {
        EXPECT_EQ(n.title, AddIds::AppName);
        EXPECT_EQ(n.title, "Zelkora");
        // Three hours are 10800 seconds.
        EXPECT_DOUBLE_EQ(n.delaySeconds, 3 * 60 * 60);
        EXPECT_EQ(n.smallIcon, "");
        EXPECT_EQ(n.largeIcon, "");
        EXPECT_EQ(n.customData, "");
        const auto& list = s->messeges->Notifications;
        EXPECT_NE(std::find(list.begin(), list.end(), n.text), list.end()) << n.text;
    }
    // The scheduler keeps only its latest pick, so it is compared with the newest pending entry.
    EXPECT_EQ(notes().pending().back().text, s->messege);
    EXPECT_EQ(s->messege, s->messeges->Notifications[static_cast<size_t>(s->index)]);
    world.SetFocus(true);
    EXPECT_TRUE(notes().pending().empty());
    world.Seconds(4 * 60 * 60, 60.0);
    EXPECT_TRUE(notes().shown().empty());  // cancelled ones never show
}

TEST_F(NotificationsTest, APendingReminderIsShownOnceThreeRealHoursHavePassed) {
    Scheduler({"Only one"});
    Time::timeScale = 0;  // real time: a paused game does not hold it back
    world.SetFocus(false);
    ASSERT_EQ(notes().pending().size(), 1u);
    EXPECT_EQ(notes().pending()[0].text, "Only one");
    // Stops at 10680 seconds, two minutes before the reminder is due; the next step reaches 10860,
    // one minute past it.
    world.Seconds(3 * 60 * 60 - 120, 60.0);
    EXPECT_TRUE(notes().shown().empty());
    world.Seconds(180, 60.0);
    ASSERT_EQ(notes().shown().size(), 1u);
    EXPECT_EQ(notes().shown()[0].text, "Only one");
    EXPECT_TRUE(Debug::HistoryContains("Notification: Zelkora: Only one"));
    EXPECT_TRUE(notes().pending().empty());
}

TEST_F(NotificationsTest, ThePickIsUniformOverTheWholeList) {
    AppNotificationScheduler* s = Scheduler({"a", "b", "c", "d"});
    std::set<int> picked;
    // With four texts, the chance that 400 even draws miss one of them is far too small to matter,
    // so the set below can be expected to hold all four.
    for (int i = 0; i < 400; ++i) {
        s->ScheduleReminder();
        ASSERT_GE(s->index, 0);
        ASSERT_LT(s->index, 4);
        // The text is tied to its index: 2 has to give "c".
        EXPECT_EQ(s->messege, std::string(1, static_cast<char>('a' + s->index)));
        picked.insert(s->index);
    }
    EXPECT_EQ(picked.size(), 4u);  // the last entry is reachable too
}

TEST_F(NotificationsTest, AnEmptyOrMissingListSchedulesNothing) {
    AppNotificationScheduler* s = Scheduler({});
    world.SetFocus(false);
    EXPECT_TRUE(notes().pending().empty());
    // An empty list is a valid setup and stays silent, while a missing one is reported below.
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
    s->messeges = nullptr;
    // Focus has to come back first so that the next call is a new loss. The single error expected
    // below also shows that the gain itself reports nothing.
    world.SetFocus(true);
    world.SetFocus(false);
    EXPECT_TRUE(notes().pending().empty());
    EXPECT_EQ(Lines(LogLevel::Error),
              std::vector<std::string>{"AppNotificationScheduler: no reminder list is set (messeges)"});
}

TEST_F(NotificationsTest, TheControllerMakesTheServiceObjectAndWithdrawsPendingOnes) {
    SetContentDir(std::string(ZK_SOURCE_DIR) + "/content");
    // Stands for a reminder still waiting when the scene starts; the controller has to withdraw it
    // although it did not schedule it.
    notes().SendNotification("Zelkora", "left over", 60, "", "", "");
    GameObject* g = GameObject::Create("Services");
    auto* c = g->AddComponent<NotificationController>();
    // The template name is set before the frame in which the controller makes its child object,
    // and the content folder must be known by then too.
    c->NotificationsPrefab = "Notifications";
    world.Frames(1);
    ASSERT_EQ(g->children().size(), 1u);
    EXPECT_EQ(g->children()[0]->name, "Notifications");
    EXPECT_TRUE(notes().pending().empty());
    EXPECT_EQ(notes().initializeCount(), 1);

    GameObject* h = GameObject::Create("Broken");
    h->AddComponent<NotificationController>()->NotificationsPrefab = "NoSuchTemplate";
    world.Frames(1);
    EXPECT_TRUE(h->children().empty());
    EXPECT_FALSE(Lines(LogLevel::Error).empty());
    // The count runs on from the first controller, so 2 means one start for each of them.
    EXPECT_EQ(notes().initializeCount(), 2);  // the service starts all the same
}

}  // namespace
}  // namespace zk
