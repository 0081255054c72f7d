/*
 * Lets go of held input when an ad opens, reports the build's test-panel setting and opens pages,
 * logging the address when no browser callback is set.
 */
#include "ads/ads_platform.h"

#include "ads/build_settings.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"

namespace zk {

void AdTakesTheScreen() { ui::ReleaseHeld(); }

bool AdsPlatform::TestPanelBuilt() { return ZK_ADS_TEST_PANEL_BUILT != 0; }

void AdsPlatform::OpenURL(const std::string& url) const {
    if (openUrl)
        openUrl(url);
    else
        Debug::Log("Open URL: " + url);
}

}  // namespace zk
