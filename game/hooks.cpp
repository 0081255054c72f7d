/*
 * Passes calls from level play on to callbacks set from outside it. With no callback set a call
 * does nothing, except OpenURL, which logs the address.
 */
#include "engine/core/log.h"
#include "game/ads_hook.h"
#include "game/menu_hook.h"

namespace zk {

void AdsHook::ShowAds() {
    AdsHook& h = Of();
    if (h.showAds) h.showAds();
}
void AdsHook::ShowRewardedAds() {
    AdsHook& h = Of();
    if (h.showRewardedAds) h.showRewardedAds();
}
bool AdsHook::DispatcherPresent() {
    AdsHook& h = Of();
    if (h.present) return h.present();
    // With no presence callback, a set rewarded-ads callback counts as a dispatcher.
    return static_cast<bool>(h.showRewardedAds);
}

bool MenuHook::GarageReady() {
    MenuHook& h = Of();
    // openShop is tested too, as OpenShop does nothing without it.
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
