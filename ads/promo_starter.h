// The cross-promotion's starter cache: what the in-house placements open from before the game
// has ever reached the promotion server (a first run without network). The program ships each
// placement kind's descriptor and pictures (Icon, TopBanner, SmartBanner, Big, Native,
// InhouseAd) in content/promo/; on start-up each file the data directory
// does not hold yet is copied there, exactly as a first successful download would have left it.
// Nothing already in the data directory is replaced, so the server's own list wins once it came.
#pragma once
#include <string>

namespace zk {

// Copies content/promo/'s <Kind>_MoreApps.json and <Kind>Image<id>.png files missing from the
// data directory. Returns how many were copied; files that cannot be read or written are skipped.
int SeedPromoStarterCache(const std::string& promoContentDir);

}  // namespace zk
