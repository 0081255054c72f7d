// Whether another app is installed on the device (the cross-promotion leaves installed apps
// out). On Android the package manager answers; the desktop and the browser have no such
// thing, so every app counts as not installed there. Tests set `query`, which may throw to act
// as a failed query.
#pragma once
#include <functional>
#include <string>

namespace zk {

class InstalledApps {
public:
    // The platform's answer for a package identifier; unset: nothing is installed.
    static void Use(std::function<bool(const std::string& packageId)> query);
    static void UseDesktop() { Use(nullptr); }
    // True when the app is installed. Throws what the platform's query throws.
    static bool IsInstalled(const std::string& packageId);
};

}  // namespace zk
