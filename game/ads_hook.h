// How level play asks the ad dispatcher (AddsCalling) for an ad without linking the ads room:
// a pair of calls set once when the program registers its types, empty until a dispatcher is
// wired in. Nothing comes back: the game goes on whatever the ad does.
//
//   SetAdsHook({[] { if (AddsCalling::Instance) AddsCalling::Instance->ShowAds(); },
//               [] { if (AddsCalling::Instance) AddsCalling::Instance->ShowRewardedAds(); }});
#pragma once
#include <functional>

namespace zk {

struct AdsHook {
    // An interstitial opportunity (level complete, level failed, pause, refuel).
    std::function<void()> showAds;
    // A rewarded ad (a level unlocked by an ad).
    std::function<void()> showRewardedAds;
};

// Program wiring, like the type registry: set at registration, read at each call. The calls
// are skipped when no dispatcher is wired or when the wiring finds no dispatcher instance.
void SetAdsHook(AdsHook hook);
const AdsHook& GetAdsHook();

namespace GameAds {
void ShowAds();
void ShowRewardedAds();
}  // namespace GameAds

}  // namespace zk
