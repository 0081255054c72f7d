// A stand-in ad dispatcher for the tests of level play and the menus: what they ask of the
// world's AdsHook is counted, or, with no dispatcher, skipped.
#pragma once
#include "engine/core/world.h"
#include "game/ads_hook.h"

namespace zk::testsupport {

inline void CountAds(World& world, int& ads, int& rewarded) {
    AdsHook& h = world.GetSystem<AdsHook>();
    h.showAds = [&ads] { ++ads; };
    h.showRewardedAds = [&rewarded] { ++rewarded; };
    h.present = [] { return true; };
}

inline void NoAdDispatcher(World& world) {
    AdsHook& h = world.GetSystem<AdsHook>();
    h.showAds = nullptr;
    h.showRewardedAds = nullptr;
    h.present = nullptr;
}

}  // namespace zk::testsupport
