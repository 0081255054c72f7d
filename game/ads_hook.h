// How level play asks the ad dispatcher (AddsCalling) for an ad without linking the ads room:
// two calls and a presence check set once when the program registers its types, empty until a
// dispatcher is wired in. Nothing comes back: the game goes on whatever the ad does.
//
//   SetAdsHook({[] { if (AddsCalling::Instance) AddsCalling::Instance->ShowAds(); },
//               [] { if (AddsCalling::Instance) AddsCalling::Instance->ShowRewardedAds(); },
//               [] { return AddsCalling::Instance != nullptr; }});
#pragma once
#include <functional>

namespace zk {

struct AdsHook {
    // An interstitial opportunity (level complete, level failed, pause, refuel).
    std::function<void()> showAds;
    // A rewarded ad (a level unlocked by an ad).
    std::function<void()> showRewardedAds;
    // Whether a dispatcher instance exists now; unset, a wired rewarded call counts as one.
    std::function<bool()> present;
};

// Program wiring, like the type registry: set at registration, read at each call. The calls
// are skipped when no dispatcher is wired or when the wiring finds no dispatcher instance.
void SetAdsHook(AdsHook hook);
const AdsHook& GetAdsHook();

namespace GameAds {
void ShowAds();
void ShowRewardedAds();
// True when an ad dispatcher is there to ask (the level unlock does nothing without one).
bool DispatcherPresent();
}  // namespace GameAds

}  // namespace zk
