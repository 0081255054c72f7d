// The ad layer in a fresh world: one persistent-looking object carrying the policy, the
// dispatcher, recording fakes of both network managers, the banner switch and the in-house
// holder with five recording placements; a fresh in-memory store and a device of known memory.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads.h"
#include "ads/ads_platform.h"
#include "ads/applovin_ads_manager.h"
#include "ads/ih_ads_manager.h"
#include "ads/native_ads_manager.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/sdk/ad_networks.h"
#include "tests/support/register_rooms.h"

namespace zk::adstest {

// What the ad layer asked of the managers and placements, in order.
struct Calls {
    std::vector<std::string> list;
    void Add(std::string c) { list.push_back(std::move(c)); }
    bool Has(const std::string& c) const { return std::find(list.begin(), list.end(), c) != list.end(); }
    // The calls that start with `prefix`, in order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : list)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    void Clear() { list.clear(); }
};

// Slot names as the tests write them; the shows record "show " + name.
inline const char* kMaxInterstitial = "max interstitial";
inline const char* kAdmobInterstitial = "admob interstitial";
inline const char* kAdmobSecond = "admob second interstitial";
inline const char* kAdmobRewardedInterstitial = "admob rewarded interstitial";
inline const char* kAdmobRewarded = "admob rewarded";
inline const char* kMaxRewarded = "max rewarded";

class FakeAdmob final : public AdmobAdsManager {
public:
    explicit FakeAdmob(Calls* calls) : calls_(calls) {}
    std::set<std::string> ready;
    bool nativeShown = false;

    // The rewarded flags are fields the dispatcher reads; the fake keeps them in step with `ready`.
    void SetReady(std::set<std::string> r) {
        ready = std::move(r);
        RewardedAdLoaded = ready.count(kAdmobRewarded) > 0;
        RewardedInterstitialAdLoaded = ready.count(kAdmobRewardedInterstitial) > 0;
    }
    bool isInterstitialLoaded() override { return ready.count(kAdmobInterstitial) > 0; }
    bool isSecondInterstitialLoaded() override { return ready.count(kAdmobSecond) > 0; }
    void ShowInterstitial() override { calls_->Add(std::string("show ") + kAdmobInterstitial); }
    void ShowSecondInterstitial() override { calls_->Add(std::string("show ") + kAdmobSecond); }
    void ShowRewardedAd() override { calls_->Add(std::string("show ") + kAdmobRewarded); }
    void ShowRewardedInterstitial() override { calls_->Add(std::string("show ") + kAdmobRewardedInterstitial); }
    void LoadAds() override { calls_->Add("admob LoadAds"); }
    void RequestBanner() override { calls_->Add("admob RequestBanner"); }
    void HideBanner() override { calls_->Add("admob HideBanner"); }
    void RequestNativeBanner() override { calls_->Add("admob RequestNativeBanner"); }
    bool NativeStatus() override { return nativeShown; }
    void HideNativeBanner() override {
        calls_->Add("admob HideNativeBanner");
        nativeShown = false;
    }
    Task ShowInHouseBanner() override {
        calls_->Add("admob ShowInHouseBanner");
        co_return;
    }
    Task ShowNativeInhouse() override {
        calls_->Add("admob ShowNativeInhouse");
        co_return;
    }
    void ShowAppOpenAd() override { calls_->Add("admob ShowAppOpenAd"); }

private:
    Calls* calls_;
};

class FakeAppLovin final : public AppLovinAdsManager {
public:
    explicit FakeAppLovin(Calls* calls) : calls_(calls) {}
    std::set<std::string> ready;
    bool isInterstitialLoaded() override { return ready.count(kMaxInterstitial) > 0; }
    bool isRewardedLoaded() override { return ready.count(kMaxRewarded) > 0; }
    void ShowInterstitial() override { calls_->Add(std::string("show ") + kMaxInterstitial); }
    void ShowRewardedAd() override { calls_->Add(std::string("show ") + kMaxRewarded); }
    void LoadAds() override { calls_->Add("max LoadAds"); }
    void AppOpenState(bool status) override {
        calls_->Add(status ? "AppOpenState(true)" : "AppOpenState(false)");
        AppLovinAdsManager::AppOpenState(status);
    }

private:
    Calls* calls_;
};

class FakePlacement final : public CrossPromoController {
public:
    FakePlacement(Calls* calls, std::string label) : calls_(calls), label_(std::move(label)) {}
    void ShowAd() override { calls_->Add(label_ + " ShowAd"); }
    void HideInhouseAd() override { calls_->Add(label_ + " HideInhouseAd"); }

private:
    Calls* calls_;
    std::string label_;
};

// Which pieces the ad object carries.
struct Parts {
    bool adds = true, admob = true, max = true, native = true, inHouse = true;
};

class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(int memoryMB = 4096) {
        testsupport::RegisterRooms({RegisterAdsTypes});
        Debug::ClearHistory();
        Prefs::Use(PrefStore::InMemory());
        AddIds::ResetToBuild();
        SetMemory(memoryMB);
        AdsPlatform::Of().keepLog = true;
        AdsPlatform::Of().openUrl = [this](const std::string& url) { opened.push_back(url); };
        // The networks answer nothing unless a test says so.
        admobSdk = &AdNetworks::Of().UseAdmobFake();
        maxSdk = &AdNetworks::Of().UseMaxFake();
    }
    ~AdsTest() override {
        AddIds::ResetToBuild();
        Device::UseDesktop();
        Debug::ResetForTests();
    }

    static void SetMemory(int mb) {
        auto info = std::make_unique<FakeDeviceInfo>();
        info->systemMemoryMB = mb;
        Device::Use(std::move(info));
    }

    // Builds the ad object; pieces can be left out to show that absent ones are skipped. The
    // first frame runs the scene start (the dispatcher takes the managers, the launch task runs).
    void Build(Parts p = Parts()) {
        root = GameObject::Create("Ads");
        if (p.adds) adds = root->AddComponent<Adds>();
        calling = root->AddComponent<AddsCalling>();
        if (p.admob) admob = root->AddComponent<FakeAdmob>(&calls);
        if (p.max) max = root->AddComponent<FakeAppLovin>(&calls);
        if (p.native) native = root->AddComponent<NativeAdsManager>();
        if (p.inHouse) {
            ih = root->AddComponent<IH_AdsManager>();
            ih->Big = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "Big"));
            ih->Native = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "Native"));
            ih->TopBanner = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "TopBanner"));
            ih->SmartBanner = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "SmartBanner"));
            ih->InHouseAd = Ref<CrossPromoController>(root->AddComponent<FakePlacement>(&calls, "InHouseAd"));
        }
        world.Frames(1);
        calls.Clear();
    }
    void Ready(std::set<std::string> slots) {
        std::set<std::string> a, m;
        for (const auto& s : slots) (s.rfind("max", 0) == 0 ? m : a).insert(s);
        if (admob) admob->SetReady(a);
        if (max) max->ready = m;
    }
    // The one slot shown since the calls were cleared, or "" for none.
    std::string Shown() const {
        auto shows = calls.Starting("show ");
        EXPECT_LE(shows.size(), 1u);
        return shows.empty() ? "" : shows[0].substr(5);
    }

    Calls calls;  // before the world: the world's teardown still reaches the fakes
    std::vector<std::string> opened;
    World world;
    admob::ScriptedAdmob* admobSdk = nullptr;
    max::ScriptedMax* maxSdk = nullptr;
    GameObject* root = nullptr;
    Adds* adds = nullptr;
    AddsCalling* calling = nullptr;
    FakeAdmob* admob = nullptr;
    FakeAppLovin* max = nullptr;
    NativeAdsManager* native = nullptr;
    IH_AdsManager* ih = nullptr;
};

}  // namespace zk::adstest
