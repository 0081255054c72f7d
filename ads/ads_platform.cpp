#include "ads/ads_platform.h"

#include "engine/core/log.h"
#include "engine/ui/event_system.h"

namespace zk {

void AdTakesTheScreen() { ui::ReleaseHeld(); }

void AdsPlatform::OpenURL(const std::string& url) const {
    if (openUrl)
        openUrl(url);
    else
        Debug::Log("Open URL: " + url);
}

}  // namespace zk
