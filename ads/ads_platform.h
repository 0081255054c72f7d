// What the ad layer asks of the platform that the engine does not offer yet: opening a store
// page, keeping the screen awake, and whether the launch may switch the log off. One per world;
// the app fills it in, tests read and set it.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

// A full-screen ad takes the screen: every held key, touch, pad button and on-screen button lets
// go, as a phone's do when a window takes the focus, so nothing held before it drives on after.
void AdTakesTheScreen();

struct AdsPlatform final : EngineSystem {
    // Set by `zelkora --keep-log`: the ad launch leaves the log on, for debugging.
    bool keepLog = false;
    // Whether Ctrl+Shift+A may open the ads test panel: the build's ZK_ADS_TEST_PANEL (off by
    // default), or `zelkora --ads-test-panel`.
    bool testPanel = TestPanelBuilt();
    static bool TestPanelBuilt();
    // The launch asks for the screen never to sleep while the app runs; the window reads this.
    bool screenNeverSleeps = false;
    // The running app's own store identifier, whose page ShowRating and MoreGames open.
    std::string applicationIdentifier = "com.vorlin.Zelkora";
    // The store's address; the page path and query key are the store's own.
    std::string storeAddress = "https://play.google.com";
    // Opens a page in the platform's browser; without one the address is logged.
    std::function<void(const std::string& url)> openUrl;
    // The player services' screen-name log (the program wires it when that room is built);
    // without one a screen name goes nowhere.
    std::function<void(const std::string& screen)> logScreen;

    // The device's local time in seconds (the app-open ad's expiry); tests set their own clock.
    std::function<double()> localClock;
    double LocalNow() const {
        if (localClock) return localClock();
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }

    static AdsPlatform& Of() { return World::Current().GetSystem<AdsPlatform>(); }
    void OpenURL(const std::string& url) const;
};

}  // namespace zk
