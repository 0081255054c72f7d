// Local notifications as the running game schedules them: each one is shown once its delay has
// passed in real time (the app may be in the background by then), and initialising the service
// with cancelling on withdraws those not shown yet. The desktop shows a due one by drawing the
// player's attention to the window; every platform logs it. Nothing outlives the process. One
// per world; tests step the world's clock past the delay.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string text;
    double delaySeconds = 0.0;
    std::string smallIcon;   // "" for none
    std::string largeIcon;   // "" for none
    std::string customData;
    double due = 0.0;        // on the world's real-time clock
};

class LocalNotifications final : public EngineSystem {
public:
    static LocalNotifications& Of() { return World::Current().GetSystem<LocalNotifications>(); }

    // With `cancelPending`, every notification scheduled and not yet shown is withdrawn.
    void Initialize(bool cancelPending);
    // Schedules one notification `delaySeconds` of real time from now; returns its id.
    int SendNotification(std::string title, std::string text, double delaySeconds, std::string smallIcon,
                         std::string largeIcon, std::string customData);

    const std::vector<LocalNotification>& pending() const { return pending_; }
    const std::vector<LocalNotification>& shown() const { return shown_; }
    int initializeCount() const { return initializeCount_; }
    int cancelledCount() const { return cancelledCount_; }

    // How this platform shows a due notification, after its log line (the desktop window).
    std::function<void(const LocalNotification&)> present;

    void AfterUpdate() override;

private:
    std::vector<LocalNotification> pending_;
    std::vector<LocalNotification> shown_;
    int nextId_ = 1;
    int initializeCount_ = 0;
    int cancelledCount_ = 0;
};

}  // namespace zk
