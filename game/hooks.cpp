/*
 * Forwards calls from level play to whatever functions the ads and menu rooms have supplied,
 * skipping those left empty. The ads hook is one static object, while the menu hook belongs to the
 * current World.
 */
#include "engine/core/log.h"
#include "game/ads_hook.h"
#include "game/menu_hook.h"

namespace zk {

namespace {
AdsHook& Hook() {
    static AdsHook hook;
    return hook;
}
}  // namespace

void SetAdsHook(AdsHook hook) { Hook() = std::move(hook); }
const AdsHook& GetAdsHook() { return Hook(); }

void GameAds::ShowAds() {
    if (Hook().showAds) Hook().showAds();
}
void GameAds::ShowRewardedAds() {
    if (Hook().showRewardedAds) Hook().showRewardedAds();
}

// Without a present function, having a rewarded-ad function counts as having a dispatcher.
bool GameAds::DispatcherPresent() {
    if (Hook().present) return Hook().present();
    return static_cast<bool>(Hook().showRewardedAds);
}

// Also requires openShop, so a true result means OpenShop has something to call.
bool MenuHook::GarageReady() {
    MenuHook& h = Of();
    return h.garageReady && h.garageReady() && h.openShop;
}
void MenuHook::OpenShop(int id) {
    MenuHook& h = Of();
    if (h.openShop) h.openShop(id);
}
void MenuHook::ClickSound() {
    MenuHook& h = Of();
    if (h.clickSound) h.clickSound();
}
void MenuHook::OpenURL(const std::string& url) {
    MenuHook& h = Of();
    if (h.openUrl)
        h.openUrl(url);
    else
        Debug::Log("Open URL: " + url);
}

}  // namespace zk
