#include "ads/ads_platform.h"

#include "engine/core/log.h"

namespace zk {

void AdsPlatform::OpenURL(const std::string& url) const {
    if (openUrl)
        openUrl(url);
    else
        Debug::Log("Open URL: " + url);
}

}  // namespace zk
