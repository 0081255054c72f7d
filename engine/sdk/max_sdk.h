// The second ad network (AppLovin MAX) as the game uses it: its SDK's operations and events,
// and a scripted backend that serves as the test fake and under the simulated network.
// Events may come on any thread; the manager sends them through the main-thread queue.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/inline_function.h"

namespace zk::max {

enum class AdViewPosition { TopCenter, BottomCenter, CenterLeft, Centered };
enum class Format { Interstitial, Rewarded, Banner, MRec };
const char* FormatName(Format f);

struct ErrorInfo {
    int code = 0;
    std::string message;
};
struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    double revenue = 0.0;
};
struct Reward {
    std::string label;
    int amount = 0;
};

// The events of one kind of unit; a kind registers those it uses.
struct AdEvents {
    InlineFunction<void(const std::string&, const AdInfo&)> OnAdLoadedEvent;
    InlineFunction<void(const std::string&, const ErrorInfo&)> OnAdLoadFailedEvent;
    InlineFunction<void(const std::string&, const AdInfo&)> OnAdDisplayedEvent;
    InlineFunction<void(const std::string&, const AdInfo&)> OnAdClickedEvent;
    InlineFunction<void(const std::string&, const AdInfo&)> OnAdHiddenEvent;
    InlineFunction<void(const std::string&, const ErrorInfo&, const AdInfo&)> OnAdDisplayFailedEvent;
    InlineFunction<void(const std::string&, const AdInfo&)> OnAdRevenuePaidEvent;
    InlineFunction<void(const std::string&, const Reward&, const AdInfo&)> OnAdReceivedRewardEvent;
    InlineFunction<void(const std::string&, const AdInfo&)> OnAdExpandedEvent;
    InlineFunction<void(const std::string&, const AdInfo&)> OnAdCollapsedEvent;
};

class MaxSdk {
public:
    virtual ~MaxSdk() = default;
    // Registered on the main thread before the loads and shows that fire them.
    InlineFunction<void()> OnSdkInitializedEvent;
    AdEvents Interstitial, Rewarded, Banner, MRec;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInterstitialReady(const std::string& unit) = 0;
    virtual bool IsRewardedAdReady(const std::string& unit) = 0;
    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual void ShowInterstitial(const std::string& unit) = 0;
    virtual void ShowRewardedAd(const std::string& unit) = 0;
    virtual void CreateBanner(const std::string& unit, AdViewPosition position) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    virtual void CreateMRec(const std::string& unit, AdViewPosition position) = 0;
    virtual void ShowMRec(const std::string& unit) = 0;
    virtual void HideMRec(const std::string& unit) = 0;
    virtual void ShowMediationDebugger() = 0;
    // The SDK's bookkeeping for `unit` made now, while the scene loads, so that the first load
    // or show of it costs its frame nothing extra. Asks the network for nothing.
    virtual void PrepareUnit(const std::string& unit) { (void)unit; }
};

// Records what the game asks and lets a test (or the simulation) decide each result.
class ScriptedMax : public MaxSdk {
public:
    struct Unit {
        Format format = Format::Interstitial;
        bool ready = false;      // loaded and not yet shown
        bool loading = false;
        bool onScreen = false;   // a banner or medium rectangle shown
        bool viewLoaded = false; // and its ad loaded
        int loads = 0, shows = 0;
        std::string lastEvent;
        AdInfo info;  // what its events carry, made once with the unit
        bool asked = false;  // the game has used it (a unit only prepared is not listed)
    };

    // Showings recorded before that list grows.
    static constexpr size_t kShownRoom = 256;
    ScriptedMax() { shown.reserve(kShownRoom); }

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    bool IsInterstitialReady(const std::string& unit) override { return Ready(unit); }
    bool IsRewardedAdReady(const std::string& unit) override { return Ready(unit); }
    void LoadInterstitial(const std::string& unit) override { StartLoad(unit, Format::Interstitial); }
    void LoadRewardedAd(const std::string& unit) override { StartLoad(unit, Format::Rewarded); }
    void ShowInterstitial(const std::string& unit) override { StartShow(unit, Format::Interstitial); }
    void ShowRewardedAd(const std::string& unit) override { StartShow(unit, Format::Rewarded); }
    void CreateBanner(const std::string& unit, AdViewPosition position) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    void CreateMRec(const std::string& unit, AdViewPosition position) override;
    void ShowMRec(const std::string& unit) override;
    void HideMRec(const std::string& unit) override;
    void ShowMediationDebugger() override;
    void PrepareUnit(const std::string& unit) override;

    // --- what the game asked -------------------------------------------------------------
    bool KeyIsSet() const;
    int initializeCalls = 0;
    int debuggerShown = 0;
    std::map<std::string, AdViewPosition> positions;
    Unit UnitState(const std::string& unit) const;
    std::vector<std::string> Units() const;
    // The units shown, in order.
    std::vector<std::string> Shown() const;
    // One line per unit: its format, state and last event (what the debugger screen lists).
    std::vector<std::string> DebuggerLines() const;

    // --- what the test decides -----------------------------------------------------------
    // Answers the oldest load waiting of `format` (loaded, or failed with `error`); false when
    // none waits. Events run on the calling thread.
    bool Complete(Format format, bool fill, const std::string& error = "No fill");
    void FireSdkInitialized();
    // The events of a shown full-screen ad.
    void FireDisplayed(const std::string& unit);
    void FireHidden(const std::string& unit);
    void FireDisplayFailed(const std::string& unit, const std::string& error);
    void FireReward(const std::string& unit, int amount);

    // `unit` is the name this SDK keeps for the unit: it stays put as long as the SDK does.
    virtual void OnShow(const std::string& unit, Format) { (void)unit; }

protected:
    bool Ready(const std::string& unit) const;
    void StartLoad(const std::string& unit, Format format);
    void StartShow(const std::string& unit, Format format);
    AdEvents& EventsOf(Format f);
    void Note(const std::string& unit, const std::string& event);
    // The entry of `unit`, made on first use unless prepared (under the lock). Entries are never
    // removed, so their names and event data are kept once and pointed at, not copied per load
    // or show.
    std::pair<const std::string, Unit>& UnitOf(const std::string& unit);
    std::pair<const std::string, Unit>& EntryOf(const std::string& unit);
    const AdInfo& InfoOf(const std::string& unit);
    struct Waiting {
        const std::string* unit;  // the name kept in `units`
        Format format;
        double requestedAt;
    };
    mutable std::mutex mutex;
    std::map<std::string, Unit> units;
    std::vector<Waiting> waiting;
    std::vector<const std::string*> shown;  // names kept in `units`
    std::string sdkKey;  // never logged, never listed
    bool initializeRequested = false;
    double initializeAt = 0.0;
};

}  // namespace zk::max
