// The first ad network (AdMob) as the game uses it: the operations, events and results of its
// SDK, and a scripted backend that serves as the test fake and under the simulated network.
// Callbacks may come on any thread; the managers send them through the main-thread queue.
// Handlers are assigned on the main thread before the load or show that fires them.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/inline_function.h"

namespace zk::admob {

enum class AppState { Foreground, Background };
const char* AppStateName(AppState s);
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class ScreenOrientation { Portrait, Landscape };
enum class TagForChildDirectedTreatment { Unspecified, False, True };
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* AdFormatName(AdFormat f);

struct AdSize {
    int width = 0;
    int height = 0;
    bool adaptive = false;
    bool operator==(const AdSize&) const = default;
    static constexpr AdSize Banner() { return {320, 50, false}; }
    static constexpr AdSize MediumRectangle() { return {300, 250, false}; }
};

struct AdRequest {};  // the game sends no keywords or extras
struct AdError {
    std::string message;
};
struct AdValue {
    std::string currencyCode;
    int64_t value = 0;  // micros of the currency
};
struct Reward {
    std::string type;
    double amount = 0.0;
};
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    InlineFunction<void()> OnBannerAdLoaded;
    InlineFunction<void(AdError)> OnBannerAdLoadFailed;
    InlineFunction<void()> OnAdFullScreenContentOpened;
    InlineFunction<void()> OnAdFullScreenContentClosed;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;

    std::string_view unitId;  // the name the SDK keeps for the unit, for as long as the program runs
    AdSize size;
    AdPosition position = AdPosition::Top;
};

// An interstitial, rewarded, rewarded-interstitial or app-open ad.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    InlineFunction<void()> OnAdFullScreenContentOpened;
    InlineFunction<void()> OnAdFullScreenContentClosed;
    InlineFunction<void()> OnAdImpressionRecorded;
    InlineFunction<void()> OnAdClicked;
    InlineFunction<void(AdError)> OnAdFullScreenContentFailed;
    InlineFunction<void(AdValue)> OnAdPaid;
    virtual bool CanShowAd() const = 0;
    // Interstitial and app-open ads.
    virtual void Show() = 0;
    // Rewarded formats: `onReward` gets the reward when it is earned.
    virtual void Show(std::function<void(Reward)> onReward) = 0;
    virtual void Destroy() = 0;

    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
};

// Either an ad or an error; neither is the "no ad" result.
using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

class AdmobSdk {
public:
    virtual ~AdmobSdk() = default;
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // App-state changes (the window's focus on the desktop).
    virtual void SubscribeAppStateChanged(std::function<void(AppState)> handler) = 0;
    // The SDK's next-frame executor: runs `action` on the main thread in the next frame.
    virtual void ExecuteInUpdate(std::function<void()> action) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    // The anchored adaptive size for the current orientation at `width` pixels.
    virtual AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const = 0;
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request, LoadCallback done) = 0;
    virtual void LoadRewarded(const std::string& unitId, const AdRequest& request, LoadCallback done) = 0;
    virtual void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                          LoadCallback done) = 0;
    virtual void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                             LoadCallback done) = 0;
    // The SDK's bookkeeping for `unitId` made now, while the scene loads, so that the first
    // view or load of it costs its frame nothing extra. Asks the network for nothing.
    virtual void PrepareUnit(const std::string& unitId) { (void)unitId; }
};

class ScriptedAdmob;

class ScriptedFullScreenAd final : public FullScreenAd {
public:
    explicit ScriptedFullScreenAd(ScriptedAdmob* owner) : owner_(owner) {}
    bool CanShowAd() const override { return canShow && !destroyed; }
    void Show() override;
    void Show(std::function<void(Reward)> onReward) override;
    void Destroy() override { destroyed = true; }

    std::atomic<bool> canShow{true};
    std::atomic<bool> destroyed{false};
    std::atomic<int> shows{0};
    std::function<void(Reward)> onReward;  // from the last rewarded show

private:
    ScriptedAdmob* owner_;
};

class ScriptedBannerView final : public BannerView {
public:
    explicit ScriptedBannerView(ScriptedAdmob* owner) : owner_(owner) {}
    void LoadAd(const AdRequest& request) override;
    void Destroy() override { destroyed = true; }
    std::atomic<bool> destroyed{false};
    std::atomic<bool> loaded{false};
    const std::string* keptId = nullptr;  // what `unitId` looks at

private:
    ScriptedAdmob* owner_;
};

// Records what the game asks and lets a test (or the simulation) decide each result, on the
// thread it calls from.
class ScriptedAdmob : public AdmobSdk {
public:
    struct Load {
        AdFormat format;
        const std::string* unitId = nullptr;  // the name the SDK keeps, never copied per load
        ScreenOrientation orientation = ScreenOrientation::Landscape;
        std::shared_ptr<ScriptedBannerView> banner;  // for a banner view's load
        LoadCallback done;
        double requestedAt = 0.0;  // real seconds, for the simulation
    };

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
    void SetRequestConfiguration(const RequestConfiguration& c) override { configuration = c; }
    void Initialize(std::function<void()> onComplete) override;
    void SubscribeAppStateChanged(std::function<void(AppState)> handler) override;
    void ExecuteInUpdate(std::function<void()> action) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const override;
    void LoadInterstitial(const std::string& unitId, const AdRequest&, LoadCallback done) override;
    void LoadRewarded(const std::string& unitId, const AdRequest&, LoadCallback done) override;
    void LoadRewardedInterstitial(const std::string& unitId, const AdRequest&, LoadCallback done) override;
    void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback done) override;
    void PrepareUnit(const std::string& unitId) override;
    // The one copy of `unitId` every scripted SDK points at: made at its first use and kept for
    // the program's life, as a view may outlive the SDK that made it.
    static const std::string& KeptUnitId(const std::string& unitId);

    // --- what the game asked -------------------------------------------------------------
    bool pauseOnBackground = false;
    RequestConfiguration configuration;
    int initializeCalls = 0;
    std::vector<std::shared_ptr<ScriptedBannerView>> banners;  // the views created and not destroyed, oldest first
    std::vector<std::shared_ptr<ScriptedFullScreenAd>> ads;     // every ad handed out
    std::vector<std::shared_ptr<ScriptedFullScreenAd>> shown;   // in the order shown
    // Loads not answered yet, oldest first (any thread may look, under `mutex`).
    std::vector<Load> Pending() const;
    // Each load not answered yet, oldest first, under `mutex`, while `fn` returns true: a look
    // that copies nothing.
    template <class Fn>
    void ForEachPending(Fn&& fn) const {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Load& l : pending)
            if (!fn(l)) return;
    }
    size_t PendingCount(AdFormat f) const;
    std::vector<std::string> RequestedUnits(AdFormat f) const;

    // --- what the test decides -----------------------------------------------------------
    // Answers the oldest load of `format`: an ad (fill), an error with `error`, or, with
    // `noAd`, neither. False when none waits. Callbacks run on the calling thread.
    bool Complete(AdFormat format, bool fill, const std::string& error = "No fill", bool noAd = false);
    void FireInitialized();
    void SetAppState(AppState state);
    // Where ExecuteInUpdate hands its actions (the main-thread queue); runs them at once when
    // unset.
    std::function<void(std::function<void()>)> executor;

    // Called when the game shows an ad (the simulation plays it).
    virtual void OnShow(const std::shared_ptr<ScriptedFullScreenAd>&) {}

protected:
    friend class ScriptedFullScreenAd;
    friend class ScriptedBannerView;
    void AddLoad(Load load);
    std::shared_ptr<ScriptedFullScreenAd> Find(const ScriptedFullScreenAd* ad);
    mutable std::mutex mutex;
    std::vector<Load> pending;
    std::function<void()> initialized;
    std::vector<std::function<void(AppState)>> appState;
    int64_t loadsAnswered = 0;
};

}  // namespace zk::admob
