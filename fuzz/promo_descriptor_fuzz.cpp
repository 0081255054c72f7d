// The cross-promotion's downloaded descriptor: whatever the server sends, the placement gets a
// list it can use whole: a count that matches its entries, and only store ids that are safe to
// put in a file name and a store address.
#include <cstdlib>
#include <string>

#include "ads/ih_ads_manager.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(zk::fuzz::AsText(data, size));
    std::string error;
    zk::CrossPromoDescriptor d = zk::CrossPromoController::Parse(text, &error);
    if (d.AppsCount != static_cast<int32_t>(d.Items.size())) std::abort();
    for (const zk::AppItem& item : d.Items) {
        if (item.Id.empty() || item.Id.size() > 200) std::abort();
        for (char c : item.Id) {
            bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
            if (!plain) std::abort();
        }
    }
    return 0;
}
