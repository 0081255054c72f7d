// The dispatcher: the order of slots of each chain, the fall-through, the routing by region,
// memory and preference, the interstitial counters, app-open ads, banners and rating.
#include "tests/ads/ads_test_util.h"

#include <functional>

#include "engine/ui/canvas.h"
#include "engine/ui/navigation.h"

namespace zk::adstest {
namespace {

using BT = Adds::BannerType;
using Mem = Adds::Memory;
using Pref = Adds::AdPrefKey;

// One row per chain: `name` is also the operation that runs it, `slots` is the order in which it
// tries the full-screen slots, and the flags say which networks it reloads when none of its slots
// is ready.
struct Chain {
    const char* name;
    std::vector<const char*> slots;
    bool reloadAdmob, reloadMax;
};
// ChainRunBy recognises a chain by its first slot and its two reload flags, so that combination
// must stay different for each row. AppLovinAdmobAds and AppLovinAds both begin with
// kMaxInterstitial, and only the first network's reload tells them apart.
const std::vector<Chain> kChains = {
    {"AppLovinAdmobAds",
     {kMaxInterstitial, kAdmobInterstitial, kAdmobSecond, kAdmobRewardedInterstitial, kAdmobRewarded, kMaxRewarded},
     true, true},
    {"AdmobAppLovinAds",
     {kAdmobInterstitial, kAdmobSecond, kAdmobRewardedInterstitial, kAdmobRewarded, kMaxInterstitial, kMaxRewarded},
     true, true},
    {"AdmobAds", {kAdmobInterstitial, kAdmobSecond, kAdmobRewardedInterstitial, kAdmobRewarded}, true, false},
    {"AppLovinAds", {kMaxInterstitial, kMaxRewarded}, false, true},
    {"AppLovinAdmobRewardedAds", {kMaxRewarded, kAdmobRewardedInterstitial, kAdmobRewarded, kMaxInterstitial}, true,
     true},
    {"AdmobAppLovinRewardedAds", {kAdmobRewardedInterstitial, kAdmobRewarded, kMaxRewarded, kMaxInterstitial}, true,
     true},
    {"AppLovinRewardedAds", {kMaxRewarded, kMaxInterstitial}, false, true},
    {"AdmobRewardedAds", {kAdmobRewardedInterstitial, kAdmobRewarded}, true, false},
};
// The union of the slots above. A slot added to a chain belongs here too: ChainRunBy makes this
// set ready, and the fall-through test subtracts a chain's slots from it.
const std::set<std::string> kAllSlots = {kMaxInterstitial,           kAdmobInterstitial, kAdmobSecond,
                                         kAdmobRewardedInterstitial, kAdmobRewarded,     kMaxRewarded};

class Dispatcher : public AdsTest {
protected:
    // Runs the operation by its described name, as a scene or script would, so an operation
    // missing from the description fails here too. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void Call(const std::string& op) {
        Json result;
        std::string why;
        ASSERT_TRUE(CallOp(calling, op, Json(), result, why)) << op << ": " << why;
    }
    // The calls a fall-through makes, in order.
    static std::vector<std::string> FallThrough(bool admobReload, bool maxReload, bool native) {
        // Reloads come first and app-open ads are allowed again last. With (true, false, false)
        // the list is admob LoadAds, InHouseAd ShowAd, admob HideBanner, AppOpenState(true).
        std::vector<std::string> v;
        if (admobReload) v.push_back("admob LoadAds");
        if (maxReload) v.push_back("max LoadAds");
        v.push_back("InHouseAd ShowAd");
        if (native) v.push_back("admob HideNativeBanner");
        v.push_back("admob HideBanner");
        v.push_back("AppOpenState(true)");
        return v;
    }
    // Which chain a request runs: the first slot it shows with every slot ready, and the
    // networks it reloads with none ready. "" when no chain runs.
    std::string ChainRunBy(const std::function<void()>& request) {
        // The request runs twice, so it must be routed both times: a caller whose request
        // alternates or skips would get a mixed answer.
        Ready(kAllSlots);
        calls.Clear();
        request();
        // Read before the second pass, which clears the recorded calls.
        const std::string first = Shown();
        Ready({});
        calls.Clear();
        request();
        const bool a = calls.Has("admob LoadAds"), m = calls.Has("max LoadAds");
        // A chain that ran leaves at least one trace: a slot shown in the first pass or the
        // in-house ad in the second. Neither means the request was not routed.
        if (first.empty() && !calls.Has("InHouseAd ShowAd")) return "";
        // For example, kMaxInterstitial shown first with only the second network reloaded matches
        // AppLovinAds; with both networks reloaded it matches AppLovinAdmobAds.
        for (const Chain& c : kChains)
            if (c.slots[0] == first && c.reloadAdmob == a && c.reloadMax == m) return c.name;
        // Matches no chain name, so the caller's comparison fails and the message tells which slot
        // came first.
        return "unknown chain (first " + first + ")";
    }
};

// --- the chains --------------------------------------------------------------------------------

TEST_F(Dispatcher, EachChainShowsTheFirstReadySlotInItsOrder) {
    Build();
    for (const Chain& c : kChains) {
        for (size_t k = 0; k < c.slots.size(); ++k) {
            SCOPED_TRACE(std::string(c.name) + " from slot " + std::to_string(k));
            // Readies slot k and those after it, so the chain has to pass k unready slots before
            // it shows one. For AppLovinRewardedAds, k = 1 leaves only kMaxInterstitial ready.
            Ready(std::set<std::string>(c.slots.begin() + static_cast<long>(k), c.slots.end()));
            calls.Clear();
            // Switched on before each call, so the false checked below is the chain's own doing
            // and not left over from the previous round.
            admob->CanShowAppOpen = true;
            Call(c.name);
            ASSERT_FALSE(calls.list.empty());
            EXPECT_EQ(calls.list.front(), "AppOpenState(false)");
            EXPECT_EQ(Shown(), c.slots[k]);
            EXPECT_EQ(calls.list.size(), 2u) << "no reload, no in-house ad";
            EXPECT_FALSE(admob->CanShowAppOpen) << "app-open stays off until the network reloads";
        }
    }
}

TEST_F(Dispatcher, AChainFallsThroughWhenOnlySlotsOfOtherChainsAreReady) {
    Build();
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.name);
        // What remains are the slots this chain must ignore even though they are ready. For the
        // two six-slot chains nothing remains, and the case is simply that no slot is ready.
        std::set<std::string> others = kAllSlots;
        for (const char* s : c.slots) others.erase(s);
        for (bool nativeUp : {false, true}) {
            Ready(others);
            admob->nativeShown = nativeUp;
            calls.Clear();
            Call(c.name);
            std::vector<std::string> want = {"AppOpenState(false)"};
            for (auto& s : FallThrough(c.reloadAdmob, c.reloadMax, nativeUp)) want.push_back(s);
            EXPECT_EQ(calls.list, want);
            EXPECT_TRUE(admob->CanShowAppOpen);
            // Holds for both values of nativeUp: a rectangle that was up has been hidden, and one
            // that was down has not been brought up.
            EXPECT_FALSE(admob->nativeShown);
        }
    }
}

// --- routing -----------------------------------------------------------------------------------

struct RouteCase {
    // One routing input and the chains expected for it, by name; an empty name means that no chain
    // runs. `cls` is the memory class set on the policy, and `memoryMB` is the device's memory.
    const char* name;
    int region;
    int memoryMB;
    Mem cls;
    Pref pref;
    const char* interstitial;  // chain of ShowAds and ShowInAppsAdds
    const char* rewarded;      // chain of ShowRewardedAds
};
// Region 1 wins over memory and preference, and low memory wins over preference. With class _2GB,
// 2500 MB still routes by preference while 2499 MB runs AdmobAds, for rewarded requests too. Class
// None is not low even at 100 MB. Regions other than 0 and 1, and an unknown preference, run
// nothing.
const RouteCase kRoutes[] = {
    {"Russia", 1, 4096, Mem::None, Pref::Max, "AppLovinAds", "AppLovinRewardedAds"},
    {"Russia, low memory, first network preferred", 1, 1000, Mem::_2GB, Pref::Admob, "AppLovinAds",
     "AppLovinRewardedAds"},
    {"second network preferred", 0, 4096, Mem::_2GB, Pref::Max, "AppLovinAdmobAds", "AppLovinAdmobRewardedAds"},
    {"first network preferred", 0, 4096, Mem::_2GB, Pref::Admob, "AdmobAppLovinAds", "AdmobAppLovinRewardedAds"},
    {"at the threshold", 0, 2500, Mem::_2GB, Pref::Max, "AppLovinAdmobAds", "AppLovinAdmobRewardedAds"},
    {"low memory", 0, 2499, Mem::_2GB, Pref::Max, "AdmobAds", "AdmobAds"},
    {"low memory, first network preferred", 0, 1499, Mem::_1GB, Pref::Admob, "AdmobAds", "AdmobAds"},
    {"no memory class", 0, 100, Mem::None, Pref::Admob, "AdmobAppLovinAds", "AdmobAppLovinRewardedAds"},
    {"region 2", 2, 4096, Mem::None, Pref::Max, "", ""},
    {"region -1", -1, 4096, Mem::None, Pref::Admob, "", ""},
    {"an unknown preference", 0, 4096, Mem::None, static_cast<Pref>(5), "", ""},
};

TEST_F(Dispatcher, RoutesByRegionMemoryAndPreference) {
    // With both counters already at 1, the two calls ChainRunBy makes through ShowAds reach the
    // routing instead of being spent on the first-opportunity rules.
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    Build();
    for (const RouteCase& r : kRoutes) {
        SCOPED_TRACE(r.name);
        Prefs::SetInt("IsRussia", r.region);
        SetMemory(r.memoryMB);
        adds->LowMemoryDevice = r.cls;
        // Runs after the row's memory size and class are set, so the row is judged by its own
        // values and not by those of the row before.
        adds->GetMemory();
        adds->PrefKey = r.pref;
        EXPECT_EQ(ChainRunBy([&] { calling->ShowAds(); }), r.interstitial);
        EXPECT_EQ(ChainRunBy([&] { calling->ShowInAppsAdds(); }), r.interstitial);
        EXPECT_EQ(ChainRunBy([&] { calling->ShowRewardedAds(); }), r.rewarded);
    }
}

TEST_F(Dispatcher, ALowMemoryRewardedRequestShowsAFirstNetworkInterstitial) {
    SetMemory(1000);
    Build();
    adds->LowMemoryDevice = Mem::_1GB;
    adds->GetMemory();
    // This pair tells the chains apart: both mixed rewarded chains would show kMaxRewarded here,
    // as neither contains kAdmobInterstitial. Only a chain of the first network's slots that
    // includes the interstitial gives the expected result.
    Ready({kAdmobInterstitial, kMaxRewarded});
    calling->ShowRewardedAds();
    EXPECT_EQ(Shown(), kAdmobInterstitial);
}

TEST_F(Dispatcher, InRussiaNoFirstNetworkFullScreenSlotIsTried) {
    Prefs::SetInt("IsRussia", 1);
    Build();
    // Everything the first network has is ready and nothing of the second, so a wrongly routed
    // request would show an ad instead of falling through.
    Ready({kAdmobInterstitial, kAdmobSecond, kAdmobRewardedInterstitial, kAdmobRewarded});
    calling->ShowAds();
    calling->ShowRewardedAds();
    calling->ShowInAppsAdds();
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(calls.Has("admob LoadAds"));
    // One reload for each of the three requests: each one ran a chain of the second network to its
    // end.
    EXPECT_EQ(calls.Starting("max LoadAds").size(), 3u);
}

TEST_F(Dispatcher, RewardedAndInAppRequestsForbidAppOpenBeforeRouting) {
    Build();
    Prefs::SetInt("IsRussia", 7);  // no chain: only the request's own switch shows
    for (const char* op : {"ShowRewardedAds", "ShowInAppsAdds"}) {
        SCOPED_TRACE(op);
        calls.Clear();
        admob->CanShowAppOpen = true;
        Call(op);
        EXPECT_EQ(calls.list, std::vector<std::string>{"AppOpenState(false)"});
        EXPECT_FALSE(admob->CanShowAppOpen);
    }
    // ShowAds makes no call here, since its AppOpenState(false) comes from the chain and region 7
    // has none.
    calls.Clear();
    Call("ShowAds");
    EXPECT_TRUE(calls.list.empty()) << "an interstitial opportunity leaves it to the chain";
}

TEST_F(Dispatcher, NothingReadyWithTheSecondNetworkPreferred) {
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    Build();
    admob->nativeShown = true;
    // Starts off, so the true checked at the end can come only from the fall-through.
    admob->CanShowAppOpen = false;
    calling->ShowAds();
    // The first network is reloaded before the second, although the preferred second network's
    // slots are tried first.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"AppOpenState(false)", "admob LoadAds", "max LoadAds",
                                                     "InHouseAd ShowAd", "admob HideNativeBanner", "admob HideBanner",
                                                     "AppOpenState(true)"}));
    EXPECT_TRUE(admob->CanShowAppOpen);
}

// --- the interstitial counters -----------------------------------------------------------------

struct CountCase {
    // One ShowAds call: the stored counters before it, whether it reached a chain, and the
    // counters after it. `missCount` is the AdsMissCount setting, and `half` selects P50 instead
    // of P100.
    const char* name;
    int missCount;
    int showAds, miss, less;  // stored before; -1 absent
    bool half;
    bool routed;
    int showAfter, missAfter, lessAfter;  // -1 absent
};
// With miss count 0, an opportunity is skipped until Miss_Second_Ad is 1, and the skip itself
// stores that 1. With 2, a fresh install is routed but the key stays absent. Under P50, LessAds
// absent or 0 routes and becomes 1, while 1 skips and becomes 0. A skip for the miss rule leaves
// LessAds untouched, and P100 does not change it either.
const CountCase kCounts[] = {
    {"fresh, miss count 1", 1, -1, -1, -1, false, true, 1, 1, -1},
    {"fresh, miss count 0", 0, -1, -1, -1, false, false, 1, 1, -1},
    {"fresh, miss count 2", 2, -1, -1, -1, false, true, 1, -1, -1},
    {"miss count 0, served", 0, 1, 1, -1, false, true, 1, 1, -1},
    {"miss count 0, shown but not served", 0, 1, 0, -1, false, false, 1, 1, -1},
    {"half, after a skip", 1, 1, 1, 0, true, true, 1, 1, 1},
    {"half, after an ad", 1, 1, 1, 1, true, false, 1, 1, 0},
    {"half, fresh", 1, -1, -1, -1, true, true, 1, 1, 1},
    {"half, miss count 0 fresh: the miss comes first", 0, -1, -1, -1, true, false, 1, 1, -1},
    {"full, alternation flag ignored", 1, 1, 1, 1, false, true, 1, 1, 1},
    {"a later count is left alone", 1, 5, 1, -1, false, true, 5, 1, -1},
};

TEST_F(Dispatcher, ShowAdsKeepsTheMissAndPercentageRules) {
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(c.name);
        Build();
        Prefs::Use(PrefStore::InMemory());  // after the launch task, which seeds its own
        // Set after Build, like the counters below, so the row's values are the ones ShowAds
        // meets.
        AddIds::AdsMissCount = c.missCount;
        if (c.showAds >= 0) Prefs::SetInt("Show_Ads", c.showAds);
        if (c.miss >= 0) Prefs::SetInt("Miss_Second_Ad", c.miss);
        if (c.less >= 0) Prefs::SetInt("LessAds", c.less);
        adds->Ads = c.half ? Adds::AdsPercentage::P50 : Adds::AdsPercentage::P100;
        calling->ShowAds();
        // AppOpenState(false) is the first call a chain makes in this full setup, so its presence
        // shows that the request was routed.
        EXPECT_EQ(calls.Has("AppOpenState(false)"), c.routed);
        // Tells an absent key from a stored number, which GetInt alone would not; the rows write
        // absent as -1.
        auto stored = [](const char* key) { return Prefs::HasKey(key) ? Prefs::GetInt(key) : -1; };
        EXPECT_EQ(stored("Show_Ads"), c.showAfter);
        EXPECT_EQ(stored("Miss_Second_Ad"), c.missAfter);
        EXPECT_EQ(stored("LessAds"), c.lessAfter);
        // The row's objects are gone and a frame has passed before the next row builds its own.
        Destroy(root);
        world.Frames(1);
    }
}

TEST_F(Dispatcher, HalfTheOpportunitiesAfterALaunchAlternateRouteAndSkip) {
    // Stored before Build, so the launch finds an earlier opportunity on record and the
    // alternation is not mixed with the first-install rules.
    Prefs::SetInt("Show_Ads", 1);
    Build();
    adds->Ads = Adds::AdsPercentage::P50;
    std::vector<bool> routed;
    for (int i = 0; i < 5; ++i) {
        calls.Clear();
        calling->ShowAds();
        routed.push_back(calls.Has("AppOpenState(false)"));
    }
    // LessAds starts absent and then reads 1, 0, 1, 0, 1 after the five calls; a call is routed
    // when it leaves 1 behind.
    EXPECT_EQ(routed, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(Dispatcher, TheAlternationIsStoredEvenWhenNoChainRuns) {
    Prefs::SetInt("Show_Ads", 1);
    // Region 3 has no chain, so the flag is the only thing the call can change.
    Prefs::SetInt("IsRussia", 3);
    Build();
    adds->Ads = Adds::AdsPercentage::P50;
    calling->ShowAds();
    EXPECT_TRUE(calls.list.empty());
    // The next P50 opportunity will be skipped even though this one showed nothing.
    EXPECT_EQ(Prefs::GetInt("LessAds"), 1);
}

TEST_F(Dispatcher, WithMissCountZeroTheFirstOpportunityAfterInstallationIsSkipped) {
    Build();
    AddIds::AdsMissCount = 0;
    calling->ShowAds();
    EXPECT_TRUE(calls.list.empty());
    EXPECT_EQ(Prefs::GetInt("Show_Ads"), 1);
    EXPECT_EQ(Prefs::GetInt("Miss_Second_Ad"), 1);
    // The first call left both counters at 1, which satisfies the miss rule, so the second is
    // routed.
    calling->ShowAds();
    EXPECT_TRUE(calls.Has("AppOpenState(false)"));
}

TEST_F(Dispatcher, WithMissCountTwoNoAppOpenAdUntilTheNextLaunch) {
    Build();
    AddIds::AdsMissCount = 2;
    for (int i = 0; i < 3; ++i) {
        calls.Clear();
        calling->ShowAds();
        // The setting does not hold back interstitials: each of the three opportunities is routed,
        // and only app-open ads wait.
        EXPECT_TRUE(calls.Has("AppOpenState(false)"));
    }
    // App-open ads need this key at 1, and under miss count 2 ShowAds does not store it, however
    // many opportunities pass.
    EXPECT_FALSE(Prefs::HasKey("Miss_Second_Ad"));
    calls.Clear();
    calling->ShowAppOpenAd();
    EXPECT_TRUE(calls.list.empty());
    // The next launch serves the rule.
    Destroy(root);
    world.Frames(1);
    // Building again over the same stored preferences stands for a new launch. Show_Ads is already
    // 1 from the calls above, and the other counter has to be 1 by the time the app-open ad is
    // requested.
    Build();
    calling->ShowAppOpenAd();
    EXPECT_TRUE(calls.Has("admob ShowAppOpenAd"));
}

// --- app-open ads ------------------------------------------------------------------------------

struct AppOpenCase {
    // The stored counters and region of one app-open request, with the exact calls expected in
    // order.
    int showAds, miss, region;
    std::vector<std::string> calls;
};
// Both counters must be exactly 1: a 2 in either one blocks the ad as a 0 does. Region 0 hides the
// big in-house ad before the network's ad comes up, region 1 shows the in-house ad instead, and
// region 2 does nothing.
const AppOpenCase kAppOpen[] = {
    {1, 1, 0, {"Big HideInhouseAd", "admob ShowAppOpenAd"}},
    {1, 1, 1, {"Big ShowAd"}},
    {1, 1, 2, {}},
    {0, 0, 0, {}},
    {1, 0, 0, {}},
    {0, 1, 0, {}},
    {2, 1, 0, {}},
    {1, 2, 1, {}},
};

TEST_F(Dispatcher, AppOpenAdsWaitForBothCounters) {
    Build();
    for (const AppOpenCase& c : kAppOpen) {
        SCOPED_TRACE("Show_Ads " + std::to_string(c.showAds) + ", Miss_Second_Ad " + std::to_string(c.miss) +
                     ", IsRussia " + std::to_string(c.region));
        // Written after the single Build, so nothing done at launch can change a row's counters
        // before the request.
        Prefs::SetInt("Show_Ads", c.showAds);
        Prefs::SetInt("Miss_Second_Ad", c.miss);
        Prefs::SetInt("IsRussia", c.region);
        calls.Clear();
        calling->ShowAppOpenAd();
        EXPECT_EQ(calls.list, c.calls);
    }
}

TEST_F(Dispatcher, TheFreshInstallShowsNoAppOpenAdUntilAnOpportunityHasPassed) {
    Build();
    calling->ShowAppOpenAd();
    EXPECT_TRUE(calls.list.empty());
    // This one opportunity brings both counters to 1 under the default miss count, as the first
    // row of kCounts shows.
    calling->ShowAds();
    calls.Clear();
    calling->ShowAppOpenAd();
    EXPECT_TRUE(calls.Has("admob ShowAppOpenAd"));
}

TEST_F(Dispatcher, TheAppOpenAdLetsAFrozenGameRunForHalfARealSecond) {
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    Build();
    Time::timeScale = 0.0f;
    calling->ShowAppOpenAd();
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The two waits bracket the half second: at 0.45 s the game still runs, and at 0.55 s the
    // freeze is back.
    world.Seconds(0.45);
    EXPECT_EQ(Time::timeScale, 1.0f);
    world.Seconds(0.1);
    EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(Dispatcher, SetTimeLeavesARunningGameAsItIs) {
    Build();
    // Only a scale below 1 is raised. 1 and 2 stay as they are throughout, while 0.5 becomes 1 and
    // is back at 0.5 once 0.6 s have passed.
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        Time::timeScale = scale;
        calling->SetTime();
        EXPECT_EQ(Time::timeScale, scale < 1.0f ? 1.0f : scale);
        world.Seconds(0.6);
        EXPECT_EQ(Time::timeScale, scale);
    }
}

TEST_F(Dispatcher, SetTimeLeavesAFreezeMadeDuringItsWait) {
    Build();
    Time::timeScale = 0.5f;
    calling->SetTime();
    // By now the scale is 1 from SetTime, which still holds 0.5 to put back; the change to 0 has
    // to win over that.
    Time::timeScale = 0.0f;  // a panel freezes play during the wait
    world.Seconds(0.6);
    EXPECT_EQ(Time::timeScale, 0.0f) << "the freeze stands: the half speed it found is not put back over it";
    // A further second, to catch a restore that comes late instead of at the half second.
    world.Seconds(1.0);
    EXPECT_EQ(Time::timeScale, 0.0f);
}

// What the half-second run puts back, by what happened while it ran: the pause it found is put
// back only while it is still in force.
TEST_F(Dispatcher, SetTimePutsBackOnlyAPauseStillInForce) {
    // `before` is the scale SetTime finds, `meanwhile` acts during its wait, and `after` is the
    // scale that must hold from then on.
    struct Case {
        const char* name;
        float before;
        bool panel;                        // a menu panel (the pause panel) froze the game
        std::function<void(GameObject*)> meanwhile;  // within the 0.5 s (the panel, or null)
        float after;
    };
    // A scale found below 1 comes back only if nothing else decided the matter during the wait: a
    // half speed found at the start gives way to a quarter set meanwhile, and a pause gives way to
    // a resume.
    const std::vector<Case> cases = {
        {"a pause panel still up", 0.0f, true, [](GameObject*) {}, 0.0f},
        {"a freeze without a panel", 0.0f, false, [](GameObject*) {}, 0.0f},
        {"resumed from the pause panel",
         0.0f, true,
         [](GameObject* p) {
             // SetTime has already raised the scale to 1, so writing 1 again leaves no trace in
             // the scale; the hidden panel is the only sign that the player resumed. Without this
             // line the case would look the same as a pause still in force.
             p->SetActive(false);
             Time::timeScale = 1.0f;
         },
         1.0f},
        {"paused again meanwhile", 0.0f, true, [](GameObject*) { Time::timeScale = 0.0f; }, 0.0f},
        {"a running game paused meanwhile", 1.0f, false, [](GameObject*) { Time::timeScale = 0.0f; }, 0.0f},
        {"slowed to a quarter meanwhile", 0.5f, false, [](GameObject*) { Time::timeScale = 0.25f; }, 0.25f},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* panel = nullptr;
        // The panel is up before SetTime runs, so the freeze is found together with the menu that
        // made it.
        if (c.panel) {
            panel = GameObject::Create("PausePanel");
            panel->AddComponent<Canvas>();
            panel->AddComponent<MenuPanel>();
        }
        Time::timeScale = c.before;
        calling->SetTime();
        EXPECT_EQ(Time::timeScale, c.before < 1.0f ? 1.0f : c.before);
        // The change comes at 0.2 s, inside the half second, and the check at 0.6 s, after it.
        world.Seconds(0.2);
        c.meanwhile(panel);
        world.Seconds(0.4);
        EXPECT_EQ(Time::timeScale, c.after);
        world.Seconds(1.0);
        EXPECT_EQ(Time::timeScale, c.after) << "and nothing comes back later";
        // A panel left over would still be up in the next row, where it could pass for that row's
        // own pause.
        if (panel) Destroy(panel);
        world.Frames(1);
    }
}

// --- banners and the medium rectangle ----------------------------------------------------------

struct BannerCase {
    // `canShow` is the scene's banner switch and `banner` the policy's kind; `call` is the one
    // call expected.
    bool canShow;
    BT banner;
    int region;
    const char* call;  // "" for none
};
// The switch and the kind can each forbid the banner in both regions. When allowed, the top and
// smart kinds make the same call: region 0 asks the network, region 1 shows the in-house banner,
// and region 2 gets none.
const BannerCase kBanners[] = {
    {true, BT::TopBanner, 0, "admob RequestBanner"},   {true, BT::SmartBanner, 0, "admob RequestBanner"},
    {true, BT::TopBanner, 1, "admob ShowInHouseBanner"}, {true, BT::SmartBanner, 1, "admob ShowInHouseBanner"},
    {true, BT::None, 0, ""},                           {true, BT::None, 1, ""},
    {false, BT::TopBanner, 0, ""},                     {false, BT::SmartBanner, 1, ""},
    {true, BT::TopBanner, 2, ""},
};

TEST_F(Dispatcher, TheBannerFollowsTheSwitchTheKindAndTheRegion) {
    Build();
    for (const BannerCase& c : kBanners) {
        SCOPED_TRACE(std::string(c.canShow ? "allowed" : "hidden") + ", kind " +
                     std::to_string(static_cast<int>(c.banner)) + ", IsRussia " + std::to_string(c.region));
        native->CanShowBanner = c.canShow;
        adds->Banner = c.banner;
        Prefs::SetInt("IsRussia", c.region);
        calls.Clear();
        calling->ShowBanner();
        // `*c.call` is the first character, zero for an empty text, so a row without a call
        // expects an empty list and not a list holding one empty entry.
        EXPECT_EQ(calls.list, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

TEST_F(Dispatcher, TheMediumRectangleFollowsTheRegion) {
    Build();
    // As with banners, region 0 asks the network and region 1 uses the in-house one; another
    // region, here 4, gets nothing.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"admob RequestNativeBanner"}}, {1, {"admob ShowNativeInhouse"}}, {4, {}}};
    for (const auto& [region, want] : cases) {
        SCOPED_TRACE(region);
        Prefs::SetInt("IsRussia", region);
        calls.Clear();
        calling->ShowNativeAd();
        EXPECT_EQ(calls.list, want);
    }
}

// --- rating and the small questions ------------------------------------------------------------

TEST_F(Dispatcher, RatingOpensTheAppsOwnStorePage) {
    Build();
    Time::timeScale = 0.0f;
    calling->MoreGames();
    // MoreGames opens the same page as ShowRating but leaves the frozen time scale alone.
    EXPECT_EQ(Time::timeScale, 0.0f);
    calling->ShowRating();
    EXPECT_EQ(Time::timeScale, 1.0f) << "the rating starts the time-scale task";
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.vorlin.Zelkora");
    EXPECT_EQ(opened[1], opened[0]);
    calling->RateAtAppstore();
    calling->RateHere();
    // Still two pages: RateAtAppstore and RateHere opened none here.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(calls.list.empty());
}

TEST_F(Dispatcher, CanShowAdOnceAnOpportunityHasCome) {
    Build();
    // Any stored value other than 0 counts, even -1. The check before the loop covers the absent
    // key, which answers false.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {-1, true}, {4, true}};
    EXPECT_FALSE(calling->CanShowAd());
    for (auto [value, want] : cases) {
        Prefs::SetInt("Show_Ads", value);
        EXPECT_EQ(calling->CanShowAd(), want) << value;
    }
}

TEST_F(Dispatcher, TheDispatcherTakesTheManagersAtTheSceneStart) {
    Build();
    EXPECT_EQ(calling->_AdmobAdsManager.get(), admob);
    EXPECT_EQ(calling->_AppLovinAdsManager.get(), max);
    // The static Instance must be this scene's dispatcher, since callers can reach it that way.
    EXPECT_EQ(AddsCalling::Instance.get(), calling);
}

// --- absent pieces are skipped -----------------------------------------------------------------

TEST_F(Dispatcher, WithoutTheSecondNetworkTheFirstStillServes) {
    Build({.max = false});
    Ready({kAdmobSecond});
    calling->AdmobAppLovinAds();
    // No AppOpenState entry here or below, although both appear when only the first network is
    // missing: that call is recorded by the second network's manager.
    EXPECT_EQ(calls.list, std::vector<std::string>{"show admob second interstitial"});
    calls.Clear();
    Ready({});
    calling->AppLovinAdmobAds();
    // The chain includes slots of both networks, but only the one present is reloaded.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"admob LoadAds", "InHouseAd ShowAd", "admob HideBanner"}));
}

TEST_F(Dispatcher, WithoutTheFirstNetworkTheSecondStillServes) {
    Build({.admob = false});
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    Ready({kMaxRewarded});
    calling->AppLovinAdmobAds();
    // The chain passes the unready kMaxInterstitial and the four slots of the absent manager, and
    // still reaches its last slot.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"AppOpenState(false)", "show max rewarded"}));
    calls.Clear();
    Ready({});
    calling->AdmobAds();
    // The chain has no network left to reload or banner to hide, yet the in-house ad is shown and
    // app-open ads are allowed again.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"AppOpenState(false)", "InHouseAd ShowAd", "AppOpenState(true)"}));
    calls.Clear();
    adds->Banner = BT::TopBanner;
    calling->ShowBanner();
    calling->ShowNativeAd();
    calling->ShowAppOpenAd();
    // The banner and the rectangle make no call at all; the app-open request still hides the big
    // in-house ad, though no network ad follows.
    EXPECT_EQ(calls.list, std::vector<std::string>{"Big HideInhouseAd"});
}

TEST_F(Dispatcher, WithoutTheInHousePlacementsTheNetworksStillServe) {
    Build({.inHouse = false});
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    calling->AppLovinAds();
    // The in-house step drops out of the fall-through and the steps after it still run.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"AppOpenState(false)", "max LoadAds", "admob HideBanner",
                                                     "AppOpenState(true)"}));
    calls.Clear();
    calling->ShowAppOpenAd();
    EXPECT_EQ(calls.list, std::vector<std::string>{"admob ShowAppOpenAd"});
    calls.Clear();
    Prefs::SetInt("IsRussia", 1);
    calling->ShowAppOpenAd();
    // In region 1 the app-open request has only the in-house ad to show, so without it nothing
    // happens.
    EXPECT_TRUE(calls.list.empty());
}

TEST_F(Dispatcher, WithAHolderButAnEmptyPlacementTheFallThroughGoesOn) {
    Build();
    // The holder stays and only its references are emptied, so a check that the holder exists is
    // not enough: each placement needs its own.
    ih->InHouseAd = Ref<CrossPromoController>();
    ih->Big = Ref<CrossPromoController>();
    calling->AdmobAds();
    EXPECT_EQ(calls.list, (std::vector<std::string>{"AppOpenState(false)", "admob LoadAds", "admob HideBanner",
                                                     "AppOpenState(true)"}));
    Prefs::SetInt("Show_Ads", 1);
    Prefs::SetInt("Miss_Second_Ad", 1);
    Prefs::SetInt("IsRussia", 1);
    calls.Clear();
    calling->ShowAppOpenAd();
    EXPECT_TRUE(calls.list.empty());
}

TEST_F(Dispatcher, WithoutTheBannerSwitchNoBannerIsAsked) {
    Build({.native = false});
    // The kind allows a banner, so only the missing switch holds it back; absent counts as not
    // allowed.
    adds->Banner = BT::TopBanner;
    calling->ShowBanner();
    EXPECT_TRUE(calls.list.empty());
}

TEST_F(Dispatcher, WithoutThePolicyOnlyWhatNeedsNoPolicyHappens) {
    Build({.adds = false});
    // The counters are kept; routing in the region that needs no memory or preference goes on.
    calling->ShowAds();
    EXPECT_EQ(Prefs::GetInt("Show_Ads"), 1);
    EXPECT_TRUE(calls.list.empty());
    Prefs::SetInt("IsRussia", 1);
    // Region 1 is routed without asking the policy for memory class or preference, unlike the
    // ShowAds call above in region 0.
    calling->ShowRewardedAds();
    EXPECT_TRUE(calls.Has("max LoadAds"));
    calls.Clear();
    calling->ShowBanner();
    EXPECT_TRUE(calls.list.empty());
    // Without a policy the in-house ads count as not disabled, both for the dispatcher and for the
    // placement.
    EXPECT_FALSE(calling->InhouseDisabled());
    EXPECT_FALSE(ih->Big->Inhouse_Diabled());
}

TEST_F(Dispatcher, ManagersThatGoAreNotReachedAgain) {
    Build();
    // Destroyed after Build, so the dispatcher already holds references to both managers from the
    // scene start; these must read as empty from now on.
    Destroy(admob);
    Destroy(max);
    world.Frames(1);
    calls.Clear();
    calling->AppLovinAdmobAds();
    calling->ShowBanner();
    calling->ShowNativeAd();
    // The in-house placement outlives both managers, so it is the one step of the fall-through
    // still recorded.
    EXPECT_EQ(calls.list, std::vector<std::string>{"InHouseAd ShowAd"});
}

}  // namespace
}  // namespace zk::adstest
