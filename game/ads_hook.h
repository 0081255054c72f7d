// How level play and the menus ask the ad dispatcher (AddsCalling) for an ad without linking the
// ads room: a per-world hook that the program fills in when it installs the runtime systems
// (app/registration.cpp), like the menus fill MenuHook; empty, the asks are skipped. Nothing
// comes back: the game goes on whatever the ad does.
//
//   AdsHook& h = world.GetSystem<AdsHook>();
//   h.showAds = [] { if (AddsCalling::Instance) AddsCalling::Instance->ShowAds(); };
#pragma once
#include <functional>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

struct AdsHook final : EngineSystem {
    // An interstitial opportunity (level complete, level failed, pause, refuel).
    std::function<void()> showAds;
    // A rewarded ad (a level unlocked by an ad).
    std::function<void()> showRewardedAds;
    // Whether a dispatcher instance exists now; unset, a wired rewarded call counts as one.
    std::function<bool()> present;

    static AdsHook& Of() { return World::Current().GetSystem<AdsHook>(); }
    static void ShowAds();
    static void ShowRewardedAds();
    // True when an ad dispatcher is there to ask (the level unlock does nothing without one).
    static bool DispatcherPresent();
};

}  // namespace zk
