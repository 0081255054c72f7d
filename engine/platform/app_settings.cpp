/*
 * Gathers the build's macros into one shared, changeable settings object and joins store links
 * from a settings object's address.
 */
#include "engine/platform/app_settings.h"

#include "engine/platform/url_opener.h"

#ifndef ZK_PACKAGE_ID
#define ZK_PACKAGE_ID ""
#endif
#ifndef ZK_DEVELOPER_ID
#define ZK_DEVELOPER_ID ""
#endif
#ifndef ZK_PRIVACY_URL
#define ZK_PRIVACY_URL ""
#endif
#ifndef ZK_STORE_ADDRESS
#define ZK_STORE_ADDRESS ""
#endif
#ifndef ZK_PROMO_DESCRIPTOR_URL
#define ZK_PROMO_DESCRIPTOR_URL ""
#endif

namespace zk {

AppSettings AppSettings::FromBuild() {
    // Filled by position: the order must match the struct's fields, since swapped strings would
    // still compile.
    return AppSettings{ZK_PACKAGE_ID, ZK_DEVELOPER_ID, ZK_PRIVACY_URL, ZK_STORE_ADDRESS, ZK_PROMO_DESCRIPTOR_URL};
}

AppSettings& AppSettings::Current() {
    static AppSettings settings = FromBuild();
    return settings;
}

std::string AppSettings::StorePage(const std::string& path, const std::string& id) const {
    if (id.empty()) return {};
    // Trailing slashes go so the join adds just one: "host//" with "p" and "a" gives
    // "host/p?id=a".
    std::string base = storeAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + path + "?id=" + Url::EncodeQueryValue(id);
}

}  // namespace zk
