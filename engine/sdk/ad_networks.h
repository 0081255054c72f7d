// The two ad networks of a world. On the desktop and in the browser they are simulated: loads
// succeed or fail after a latency with a fill rate, a shown full-screen ad plays for a few real
// seconds and then closes, the window's focus is the app state. Settings come from
// "ad_networks.json" in the data directory (defaults below when it is absent):
//   { "admob": { "fill": 1.0, "latency": 0.5, "showSeconds": 3.0,
//                "formats": { "rewarded": { "fill": 0.5 } } },
//     "max":   { "fill": 1.0, "latency": 0.5, "showSeconds": 3.0 } }
// A format's own fill ("formats") stands before the network's. The first network's formats are
// "banner" (banners and the medium rectangle), "interstitial", "rewarded", "rewarded
// interstitial" and "app open"; the second's "interstitial", "rewarded", "banner" and
// "medium rectangle".
// Tests put the scripted fakes in their place and decide every result themselves.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/sdk/admob_sdk.h"
#include "engine/sdk/main_thread_queue.h"
#include "engine/sdk/max_sdk.h"

namespace zk {

template <class T> class Schema;
class TypeRegistry;

struct AdNetworkSettings {
    double fill = 1.0;         // share of loads that get an ad, 0..1
    double latency = 0.5;      // real seconds from a request to its answer
    double showSeconds = 3.0;  // real seconds a full-screen ad stays up
    std::map<std::string, double, std::less<>> formatFill;  // by format name, before `fill`
    double FillOf(std::string_view format) const {
        auto it = formatFill.find(format);
        return it == formatFill.end() ? fill : it->second;
    }
};
struct AdSimulationSettings {
    AdNetworkSettings admob, max;
};

// Reads the settings file; a missing file keeps the defaults. False with `error` set when the
// file cannot be read as settings (the defaults stand then too).
bool ReadAdSimulationSettings(const std::string& path, AdSimulationSettings& out, std::string& error);

// One thing a simulated network has on screen, in screen pixels (origin top left, y down):
// a full-screen ad with its countdown and close button, a banner or a medium rectangle.
struct AdPanel {
    bool fullScreen = false;
    float x = 0, y = 0, w = 0, h = 0;
    std::string text;
    float closeX = 0, closeY = 0, closeW = 0, closeH = 0;  // full screen only
    float pixelsPerPoint = 1.0f;  // full screen: the screen's pixel ratio, for its text
};

class AdNetworks final : public EngineSystem {
public:
    AdNetworks();
    ~AdNetworks() override;

    admob::AdmobSdk& Admob();
    max::MaxSdk& Max();

    // The simulated networks, with these settings (the default when nothing else was chosen).
    void UseSimulated(const AdSimulationSettings& s);
    // Scripted fakes in place of the networks, for a test to drive.
    admob::ScriptedAdmob& UseAdmobFake();
    max::ScriptedMax& UseMaxFake();
    // The backend in use as its scripted form (simulated ones are scripted too).
    admob::ScriptedAdmob* ScriptedAdmobBackend() const { return scriptedAdmob_; }
    max::ScriptedMax* ScriptedMaxBackend() const { return scriptedMax_; }

    // Read by the simulation every frame, so a script may change them as it runs.
    AdSimulationSettings settings;

    // What the simulated networks show now on a screen of `width` by `height` pixels, bottom
    // first; the window draws these over the game.
    std::vector<AdPanel> Panels(int width, int height) const;
    // The close button: the full-screen ad (or the mediation debugger) on top closes now.
    void CloseFullScreenAd();

    void AfterUpdate() override;
    void FocusChanged(bool hasFocus) override;

    static AdNetworks& Of() { return World::Current().GetSystem<AdNetworks>(); }

private:
    class SimAdmob;
    class SimMax;
    std::shared_ptr<admob::AdmobSdk> admob_;
    std::shared_ptr<max::MaxSdk> max_;
    admob::ScriptedAdmob* scriptedAdmob_ = nullptr;
    max::ScriptedMax* scriptedMax_ = nullptr;
    SimAdmob* simAdmob_ = nullptr;
    SimMax* simMax_ = nullptr;
};

// The simulated networks' settings as a scene or a script sets them
// (`set *:AdNetworkSimulator.admobFill 0`).
class AdNetworkSimulator : public Component {
public:
    static void Describe(Schema<AdNetworkSimulator>& s);
};

void RegisterSdkTypes(TypeRegistry& r);

}  // namespace zk
