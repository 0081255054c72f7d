/*
 * Copies starter lists and pictures into the data directory under the names CrossPromoController
 * reads, so that a cached opening finds them. Each file is matched by name, skipped if already
 * present, then read within a size limit and written atomically.
 */
#include "ads/promo_starter.h"

#include <filesystem>

#include "ads/ih_ads_manager.h"
#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace zk {

namespace {
// The placements the program ships a starter list and pictures for.
using InHouse = CrossPromoController::InHouse;
// AppOpen is not listed, so files named for it are passed over.
constexpr InHouse kShippedKinds[] = {InHouse::Icon, InHouse::TopBanner, InHouse::SmartBanner,
                                     InHouse::Big, InHouse::Native, InHouse::InhouseAd};
}  // namespace

int SeedPromoStarterCache(const std::string& promoContentDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form makes a missing folder a plain false rather than an exception.
    if (DataDirectory().empty() || !fs::is_directory(promoContentDir, ec)) return 0;
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(promoContentDir, ec)) {
        const std::string name = entry.path().filename().string();
        bool descriptor = false, picture = false;
        for (InHouse kind : kShippedKinds) {
            const std::string prefix = CrossPromoController::KindName(kind) + "Image";
            if (name == CrossPromoController::KindName(kind) + "_MoreApps.json") descriptor = true;
            // The 4 is the length of ".png". IconImagecom.a.b.png has 20 characters and a prefix
            // of 9, leaving the 7 of com.a.b to check; IconImage.png has no id and fails the size
            // test.
            if (name.size() > prefix.size() + 4 && name.rfind(prefix, 0) == 0 && entry.path().extension() == ".png" &&
                CrossPromoController::IsPlainPackageId(name.substr(prefix.size(), name.size() - prefix.size() - 4)))
                picture = true;
        }
        if (!descriptor && !picture) continue;
        const std::string target = DataPath(name);
        if (DataFileExists(target)) continue;
        auto bytes = ReadDataFile(entry.path().string(), descriptor ? kMaxDescriptorBytes : kMaxPromoPictureBytes);
        std::string why;
        if (!bytes || !WriteDataFileAtomically(target, *bytes, &why)) {
            // why stays empty when the read failed, so only write errors add a reason.
            Debug::LogWarning("Promotion starter file not copied: " + name + (why.empty() ? "" : ": " + why));
            continue;
        }
        ++copied;
    }
    return copied;
}

}  // namespace zk
