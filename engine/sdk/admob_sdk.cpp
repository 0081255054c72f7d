#include "engine/sdk/admob_sdk.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "engine/core/time.h"

namespace zk::admob {

const char* AppStateName(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

// The names are spelled like the first network's format keys in the settings file, so the two must
// stay in step.
const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded interstitial";
        case AdFormat::AppOpen: return "app open";
    }
    return "";
}

void ScriptedFullScreenAd::Show() {
    ++shows;
    // Find swaps the raw pointer for the shared one in `ads`. An ad that isn't listed there only
    // has its show counted.
    if (std::shared_ptr<ScriptedFullScreenAd> self = owner_->Find(this)) {
        {
            std::lock_guard<std::mutex> lock(owner_->mutex);
            owner_->shown.push_back(self);
        }
        owner_->OnShow(self);
    }
}

void ScriptedFullScreenAd::Show(std::function<void(Reward)> reward) {
    // Stored before the show so that OnShow already finds the handler in place; showing does not
    // itself grant the reward.
    onReward = std::move(reward);
    Show();
}

void ScriptedBannerView::LoadAd(const AdRequest&) {
    ScriptedAdmob::Load l{AdFormat::Banner, keptId, ScreenOrientation::Landscape, nullptr, nullptr};
    {
        std::lock_guard<std::mutex> lock(owner_->mutex);
        for (const auto& b : owner_->banners)
            if (b.get() == this) l.banner = b;
    }
    owner_->AddLoad(std::move(l));
}

void ScriptedAdmob::Initialize(std::function<void()> onComplete) {
    ++initializeCalls;
    std::lock_guard<std::mutex> lock(mutex);
    // A later call replaces the callback of an earlier one.
    initialized = std::move(onComplete);
}

void ScriptedAdmob::SubscribeAppStateChanged(std::function<void(AppState)> handler) {
    std::lock_guard<std::mutex> lock(mutex);
    appState.push_back(std::move(handler));
}

void ScriptedAdmob::ExecuteInUpdate(std::function<void()> action) {
    // Without an executor the action has finished by the time this returns, rather than running in
    // a later frame.
    if (executor)
        executor(std::move(action));
    else
        action();
}

namespace {
// The blocks banner views (each with its count) were made in, kept when a view goes so the next
// view is built in one of them: a banner refreshes by making a new view each time. Shared by
// every scripted SDK, as a view may outlive the SDK that made it, and never torn down, as one may
// go after the program's own statics.
class ViewBlocks {
public:
    static ViewBlocks& Get() { return *gBlocks; }
    ViewBlocks() { free_.reserve(kKept); }
    void* Take(std::size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (bytes == size_ && !free_.empty()) {
                void* p = free_.back();
                free_.pop_back();
                return p;
            }
        }
        return ::operator new(bytes);
    }
    std::size_t Kept() {
        std::lock_guard<std::mutex> lock(mutex_);
        return free_.size();
    }
    void Give(void* p, std::size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (size_ == 0) size_ = bytes;
            if (bytes == size_ && free_.size() < kKept) {
                free_.push_back(p);
                return;
            }
        }
        ::operator delete(p);
    }

private:
    static constexpr std::size_t kKept = 8;
    std::mutex mutex_;
    std::vector<void*> free_;
    std::size_t size_ = 0;  // the one size kept (a view with its count)
    static ViewBlocks* const gBlocks;
};
// Made as the program starts, not by the first banner of a level.
ViewBlocks* const ViewBlocks::gBlocks = new ViewBlocks;

template <class T>
struct ViewAllocator {
    using value_type = T;
    ViewAllocator() = default;
    template <class U>
    ViewAllocator(const ViewAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(ViewBlocks::Get().Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { ViewBlocks::Get().Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ViewAllocator<U>&) const {
        return true;
    }
};

// The unit names, kept once for every scripted SDK and never torn down (see ViewBlocks).
class KeptIds {
public:
    const std::string& Keep(const std::string& id) {
        std::lock_guard<std::mutex> lock(mutex_);
        return *ids_.insert(id).first;  // a name already kept makes no new entry
    }
    static KeptIds* const gIds;

private:
    std::mutex mutex_;
    std::set<std::string> ids_;
};
KeptIds* const KeptIds::gIds = new KeptIds;
}  // namespace

const std::string& ScriptedAdmob::KeptUnitId(const std::string& unitId) { return KeptIds::gIds->Keep(unitId); }

void ScriptedAdmob::PrepareUnit(const std::string& unitId) {
    KeptUnitId(unitId);
    // Blocks for the views to come, kept while the scene loads: views made and dropped leave
    // theirs behind. Two, as a new view is built before the one it replaces goes.
    if (ViewBlocks::Get().Kept() < 2) {
        auto a = std::allocate_shared<ScriptedBannerView>(ViewAllocator<ScriptedBannerView>(), this);
        auto b = std::allocate_shared<ScriptedBannerView>(ViewAllocator<ScriptedBannerView>(), this);
    }
}

std::shared_ptr<BannerView> ScriptedAdmob::CreateBannerView(const std::string& unitId, AdSize size,
                                                            AdPosition position) {
    auto v = std::allocate_shared<ScriptedBannerView>(ViewAllocator<ScriptedBannerView>(), this);
    v->keptId = &KeptUnitId(unitId);
    v->unitId = *v->keptId;
    v->size = size;
    v->position = position;
    std::lock_guard<std::mutex> lock(mutex);
    // A destroyed view shows and reports nothing again: it goes, so that the list holds the
    // views that may still come up rather than every one ever made.
    std::erase_if(banners, [](const std::shared_ptr<ScriptedBannerView>& b) { return b->destroyed.load(); });
    banners.push_back(v);
    return v;
}

// Anchored adaptive banners are as wide as asked and a little taller on wide screens.
AdSize ScriptedAdmob::CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const {
    // A width of 728 gives a height of 90, while 727 gives 50.
    return {width, width >= 728 ? 90 : 50, true};
}

void ScriptedAdmob::LoadInterstitial(const std::string& unitId, const AdRequest&, LoadCallback done) {
    AddLoad({AdFormat::Interstitial, &KeptUnitId(unitId), ScreenOrientation::Landscape, nullptr, std::move(done)});
}
void ScriptedAdmob::LoadRewarded(const std::string& unitId, const AdRequest&, LoadCallback done) {
    AddLoad({AdFormat::Rewarded, &KeptUnitId(unitId), ScreenOrientation::Landscape, nullptr, std::move(done)});
}
void ScriptedAdmob::LoadRewardedInterstitial(const std::string& unitId, const AdRequest&, LoadCallback done) {
    AddLoad({AdFormat::RewardedInterstitial, &KeptUnitId(unitId), ScreenOrientation::Landscape, nullptr, std::move(done)});
}
void ScriptedAdmob::LoadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                                LoadCallback done) {
    AddLoad({AdFormat::AppOpen, &KeptUnitId(unitId), orientation, nullptr, std::move(done)});
}

void ScriptedAdmob::AddLoad(Load load) {
    load.requestedAt = Time::realtimeSinceStartup;
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(std::move(load));
}

std::vector<ScriptedAdmob::Load> ScriptedAdmob::Pending() const {
    std::lock_guard<std::mutex> lock(mutex);
    return pending;
}

size_t ScriptedAdmob::PendingCount(AdFormat f) const {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<size_t>(std::count_if(pending.begin(), pending.end(), [f](const Load& l) { return l.format == f; }));
}

std::vector<std::string> ScriptedAdmob::RequestedUnits(AdFormat f) const {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(mutex);
    for (const Load& l : pending)
        if (l.format == f) out.push_back(*l.unitId);
    return out;
}

std::shared_ptr<ScriptedFullScreenAd> ScriptedAdmob::Find(const ScriptedFullScreenAd* ad) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& a : ads)
        if (a.get() == ad) return a;
    return nullptr;
}

bool ScriptedAdmob::Complete(AdFormat format, bool fill, const std::string& error, bool noAd) {
    Load load;
    std::shared_ptr<ScriptedFullScreenAd> ad;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = std::find_if(pending.begin(), pending.end(), [format](const Load& l) { return l.format == format; });
        if (it == pending.end()) return false;
        load = std::move(*it);
        pending.erase(it);
        ++loadsAnswered;
        if (fill && format != AdFormat::Banner) {
            ad = std::make_shared<ScriptedFullScreenAd>(this);
            ad->format = format;
            ad->unitId = *load.unitId;
            ads.push_back(ad);
        }
    }
    if (load.banner) {
        if (load.banner->destroyed) return true;  // a destroyed view reports nothing
        load.banner->loaded = fill;
        if (fill) {
            if (load.banner->OnBannerAdLoaded) load.banner->OnBannerAdLoaded();
        } else if (load.banner->OnBannerAdLoadFailed) {
            load.banner->OnBannerAdLoadFailed(AdError{error});
        }
        return true;
    }
    if (!load.done) return true;
    if (fill)
        load.done(ad, std::nullopt);
    else if (noAd)
        load.done(nullptr, std::nullopt);
    else
        load.done(nullptr, AdError{error});
    return true;
}

void ScriptedAdmob::FireInitialized() {
    std::function<void()> cb;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Copied rather than moved, so firing again calls it again.
        cb = initialized;
    }
    if (cb) cb();
}

void ScriptedAdmob::SetAppState(AppState state) {
    std::vector<std::function<void(AppState)>> handlers;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Iterating over a copy lets a handler subscribe another one while it runs; the newcomer
        // first hears the next change.
        handlers = appState;
    }
    for (auto& h : handlers) h(state);
}

}  // namespace zk::admob
