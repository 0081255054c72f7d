/*
 * Keeps one process-wide query function and passes each package identifier to it, answering false
 * while none is set.
 */
#include "engine/platform/installed_apps.h"

namespace zk {
namespace {
std::function<bool(const std::string&)>& Query() {
    static std::function<bool(const std::string&)> q;
    return q;
}
}  // namespace

void InstalledApps::Use(std::function<bool(const std::string&)> query) { Query() = std::move(query); }

bool InstalledApps::IsInstalled(const std::string& packageId) {
    const auto& q = Query();
    return q ? q(packageId) : false;
}

}  // namespace zk
