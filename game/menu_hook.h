// The few calls level play makes into the menus (the garage's OpenShop, the click sound) and
// into the platform (opening a store page). The menus stand above the game room, so the
// garage and the music component fill these in when they are created; empty, the calls do
// nothing (no garage loaded yet, no music component in a bare level scene).
#pragma once
#include <functional>
#include <string>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

struct MenuHook final : EngineSystem {
    // True while the garage (the ShopManager instance) exists.
    std::function<bool()> garageReady;
    // Opens the garage on vehicle `id` (ShopManager.OpenShop).
    std::function<void(int id)> openShop;
    // MusicController.ClickSound.
    std::function<void()> clickSound;
    // Opens a web page in the platform's browser; without one the address is logged.
    std::function<void(const std::string& url)> openUrl;

    static MenuHook& Of() { return World::Current().GetSystem<MenuHook>(); }
    static bool GarageReady();
    static void OpenShop(int id);
    static void ClickSound();
    static void OpenURL(const std::string& url);
};

}  // namespace zk
