/*
 * Keeps scheduled notifications in a pending list and moves them to the shown list when their time
 * comes. SendNotification stamps each with a due time on the real-time clock, and AfterUpdate
 * compares those stamps with the clock, so nothing is shown until it runs.
 */
#include "engine/platform/local_notifications.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace zk {

void LocalNotifications::Initialize(bool cancelPending) {
    ++initializeCount_;
    if (!cancelPending) return;
    // Counted before the list is cleared, since the size is gone afterwards.
    cancelledCount_ += static_cast<int>(pending_.size());
    pending_.clear();
}

int LocalNotifications::SendNotification(std::string title, std::string text, double delaySeconds,
                                         std::string smallIcon, std::string largeIcon, std::string customData) {
    LocalNotification n;
    n.id = nextId_++;
    n.title = std::move(title);
    n.text = std::move(text);
    n.delaySeconds = delaySeconds;
    n.smallIcon = std::move(smallIcon);
    n.largeIcon = std::move(largeIcon);
    n.customData = std::move(customData);
    // A negative delay counts as zero: at clock 12.0, a delay of -3 is due at 12.0 and a delay of
    // 5 at 17.0.
    n.due = Time::realtimeSinceStartup + std::max(0.0, delaySeconds);
    pending_.push_back(std::move(n));
    return pending_.back().id;
}

void LocalNotifications::AfterUpdate() {
    if (pending_.empty()) return;
    const double now = Time::realtimeSinceStartup;
    // Shown in the order they fall due; those due at the same moment in the order scheduled.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.due < b.due; });
    size_t n = 0;
    while (n < pending_.size() && pending_[n].due <= now) ++n;
    if (n == 0) return;
    // The due ones leave the pending list before `present` runs, so a callback that schedules or
    // cancels notifications cannot disturb this loop.
    std::vector<LocalNotification> due(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    for (auto& note : due) {
        Debug::Log("Notification: " + note.title + ": " + note.text);
        if (present) present(note);
        shown_.push_back(std::move(note));
    }
}

}  // namespace zk
