#include "ads/promo_starter.h"

#include <filesystem>

#include "ads/ih_ads_manager.h"
#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace zk {

int SeedPromoStarterCache(const std::string& promoContentDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (DataDirectory().empty() || !fs::is_directory(promoContentDir, ec)) return 0;
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(promoContentDir, ec)) {
        const std::string name = entry.path().filename().string();
        const bool descriptor = name == "Icon_MoreApps.json";
        const bool picture = name.rfind("IconImage", 0) == 0 && entry.path().extension() == ".png" &&
                             CrossPromoController::IsPlainPackageId(name.substr(9, name.size() - 13));
        if (!descriptor && !picture) continue;
        const std::string target = DataPath(name);
        if (DataFileExists(target)) continue;
        auto bytes = ReadDataFile(entry.path().string(), descriptor ? kMaxDescriptorBytes : kMaxPromoPictureBytes);
        std::string why;
        if (!bytes || !WriteDataFileAtomically(target, *bytes, &why)) {
            Debug::LogWarning("Promotion starter file not copied: " + name + (why.empty() ? "" : ": " + why));
            continue;
        }
        ++copied;
    }
    return copied;
}

}  // namespace zk
