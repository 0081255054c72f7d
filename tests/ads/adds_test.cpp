// The ad policy: the three setters' texts, the memory gate, and the launch task.
#include "tests/ads/ads_test_util.h"

namespace zk::adstest {
namespace {

using BT = Adds::BannerType;
using Mem = Adds::Memory;
using Pref = Adds::AdPrefKey;

class Policy : public AdsTest {};

// A text given to SetPreference, the preference before and after it, and whether the error line is
// expected.
struct PrefCase {
    const char* text;
    Pref before;
    Pref after;
    bool error;
};
// The accepted rows start from the other network, so the result proves a change. The rejected rows
// keep what was there, and the empty text is tried from both sides to show that there is no fixed
// fallback. A leading space is enough to be rejected.
const PrefCase kPrefCases[] = {
    {"max", Pref::Admob, Pref::Max, false},
    {"MAX", Pref::Admob, Pref::Max, false},
    {"applovin", Pref::Admob, Pref::Max, false},
    {"AppLovin", Pref::Admob, Pref::Max, false},
    {"aPpLoViN", Pref::Admob, Pref::Max, false},
    {"admob", Pref::Max, Pref::Admob, false},
    {"AdMob", Pref::Max, Pref::Admob, false},
    {"", Pref::Admob, Pref::Admob, true},
    {"", Pref::Max, Pref::Max, true},
    {" max", Pref::Admob, Pref::Admob, true},
    {"unity", Pref::Max, Pref::Max, true},
};

TEST_F(Policy, SetPreferenceReadsTheTextInAnyCaseAndKeepsTheOldOneOnAnythingElse) {
    Build();
    for (const PrefCase& c : kPrefCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The history is cleared for each row, as an error logged by an earlier one would
        // otherwise count for this one.
        Debug::ClearHistory();
        adds->PrefKey = c.before;
        adds->SetPreference(c.text);
        EXPECT_EQ(adds->PrefKey, c.after);
        bool logged = false;
        for (const LogLine& l : Debug::History())
            logged |= l.level == LogLevel::Error && l.text == "NO AD PREF KEY FOUND";
        EXPECT_EQ(logged, c.error);
    }
}

// The text is compared as it stands, not read as a number: "50.0" and "50 " both mean all
// interstitials. Unlike SetPreference, an unknown text here does not keep the old value but sets
// P100.
TEST_F(Policy, OnlyExactlyFiftyHalvesTheInterstitials) {
    Build();
    const std::pair<const char*, Adds::AdsPercentage> cases[] = {
        {"50", Adds::AdsPercentage::P50},   {"50.0", Adds::AdsPercentage::P100}, {"50 ", Adds::AdsPercentage::P100},
        {" 50", Adds::AdsPercentage::P100}, {"50%", Adds::AdsPercentage::P100},  {"100", Adds::AdsPercentage::P100},
        {"", Adds::AdsPercentage::P100},
    };
    for (auto [text, want] : cases) {
        SCOPED_TRACE(text);
        // Starts from the opposite of the expected value, so a setter that did nothing would fail.
        adds->Ads = want == Adds::AdsPercentage::P50 ? Adds::AdsPercentage::P100 : Adds::AdsPercentage::P50;
        adds->SetAdsPercentage(text);
        EXPECT_EQ(adds->Ads, want);
    }
}

// Only the word yes in any case switches in-house ads off; "true", "1" and "yes " with a trailing
// space all set No. The dispatcher's InhouseDisabled is checked as well, since it has to follow
// the policy.
TEST_F(Policy, InhouseAdsGoOffOnlyForYesInAnyCase) {
    Build();
    const std::pair<const char*, Adds::InhouseStatus> cases[] = {
        {"yes", Adds::InhouseStatus::Yes}, {"YES", Adds::InhouseStatus::Yes}, {"Yes", Adds::InhouseStatus::Yes},
        {"true", Adds::InhouseStatus::No}, {"1", Adds::InhouseStatus::No},    {"no", Adds::InhouseStatus::No},
        {"", Adds::InhouseStatus::No},     {"yes ", Adds::InhouseStatus::No},
    };
    for (auto [text, want] : cases) {
        SCOPED_TRACE(text);
        adds->DisableInhouse = want == Adds::InhouseStatus::Yes ? Adds::InhouseStatus::No : Adds::InhouseStatus::Yes;
        adds->DisableInhouseAds(text);
        EXPECT_EQ(adds->DisableInhouse, want);
        EXPECT_EQ(calling->InhouseDisabled(), want == Adds::InhouseStatus::Yes);
    }
}

struct MemCase {
    Mem cls;
    int deviceMB;
    int needed;
    bool has;
};
// The thresholds are 1500, 2500, 3500 and 4500 MB, and reaching one exactly is enough. A device
// with 1024 MB therefore fails class _1GB. Class None needs 0, so even a reported 0 MB passes.
const MemCase kMemCases[] = {
    {Mem::None, 0, 0, true},        {Mem::_1GB, 1499, 1500, false}, {Mem::_1GB, 1500, 1500, true},
    {Mem::_1GB, 1024, 1500, false}, {Mem::_2GB, 2499, 2500, false}, {Mem::_2GB, 2500, 2500, true},
    {Mem::_3GB, 3499, 3500, false}, {Mem::_3GB, 3500, 3500, true},  {Mem::_4GB, 4499, 4500, false},
    {Mem::_4GB, 4500, 4500, true},
};

// GetMemory must run after both the device size and the class have changed, because HaveMemory
// compares the two numbers it stored.
TEST_F(Policy, TheMemoryGateComparesTheDeviceWithTheClassThreshold) {
    Build();
    for (const MemCase& c : kMemCases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.cls)) + " at " + std::to_string(c.deviceMB) + " MB");
        SetMemory(c.deviceMB);
        adds->LowMemoryDevice = c.cls;
        adds->GetMemory();
        EXPECT_EQ(adds->deviceMem, c.deviceMB);
        EXPECT_EQ(adds->deviceMemNeeded, c.needed);
        EXPECT_EQ(adds->HaveMemory(), c.has);
    }
}

// GetMemory has no threshold for the value 7 and keeps the old one, 0 here, so 1000 MB passes.
TEST_F(Policy, AMemoryClassOutsideTheTableLeavesTheThresholdAlone) {
    Build();
    SetMemory(1000);
    adds->LowMemoryDevice = static_cast<Mem>(7);
    adds->deviceMemNeeded = 0;
    adds->GetMemory();
    EXPECT_EQ(adds->deviceMemNeeded, 0);
    EXPECT_TRUE(adds->HaveMemory());
}

// The size is kept from creation, and later frames do not read it again. A changed device size
// takes effect only through a call of GetMemory.
TEST_F(Policy, TheDeviceMemoryIsReadWhenThePolicyIsCreated) {
    SetMemory(2048);
    Build();
    EXPECT_EQ(adds->deviceMem, 2048);
    SetMemory(8192);
    world.Frames(3);
    EXPECT_EQ(adds->deviceMem, 2048);
}

// A second policy does not take over Instance, neither when it is made nor when the first is
// destroyed. The second still exists at the end, yet Instance is empty.
TEST_F(Policy, TheFirstPolicyMadeIsTheInstance) {
    Build();
    auto* second = GameObject::Create("More")->AddComponent<Adds>();
    EXPECT_EQ(Adds::Instance.get(), adds);
    Destroy(root);
    world.Frames(1);
    EXPECT_FALSE(Adds::Instance);
    (void)second;
}

// --- the launch task ---------------------------------------------------------------------------

class Launch : public AdsTest {};

// What is stored before a launch, and whether the launch task then stores both counters as 1.
struct LaunchCase {
    const char* name;
    int showAds;     // -1: absent
    int adsEnabled;  // -1: absent
    bool promoted;   // "Show_Ads" and "Miss_Second_Ad" stored as 1
};
// The counters are promoted by a Show_Ads above 0 or an AdsEnabled of exactly 1. A Show_Ads of 3
// is brought back to 1, the value that app-open ads need, while an AdsEnabled of 2 does nothing.
const LaunchCase kLaunchCases[] = {
    {"first launch", -1, -1, false},
    {"after an opportunity", 1, -1, true},
    {"a larger count", 3, -1, true},
    {"ads enabled", -1, 1, true},
    {"ads enabled but 2", -1, 2, false},
};

TEST_F(Launch, SeedsTheCountersAndResetsTheAlternation) {
    for (const LaunchCase& c : kLaunchCases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, so that counters written by one launch do not promote the
        // next.
        Prefs::Use(PrefStore::InMemory());
        if (c.showAds >= 0) Prefs::SetInt("Show_Ads", c.showAds);
        if (c.adsEnabled >= 0) Prefs::SetInt("AdsEnabled", c.adsEnabled);
        Prefs::SetInt("LessAds", 1);
        Build();
        EXPECT_EQ(Prefs::GetInt("LessAds"), 0);
        EXPECT_TRUE(Prefs::HasKey("LessAds"));
        EXPECT_EQ(Prefs::HasKey("Miss_Second_Ad"), c.promoted);
        if (c.promoted) {
            EXPECT_EQ(Prefs::GetInt("Show_Ads"), 1);
            EXPECT_EQ(Prefs::GetInt("Miss_Second_Ad"), 1);
        } else {
            // Without promotion the task must not create Show_Ads, since a stored value would look
            // like a past opportunity.
            EXPECT_EQ(Prefs::HasKey("Show_Ads"), c.showAds >= 0);
        }
        Destroy(root);
        world.Frames(1);
    }
}

// The launch task wants a count above 0, so -1 is left as it is and Miss_Second_Ad is not stored.
TEST_F(Launch, ANegativeCountIsNotAPastOpportunity) {
    Prefs::SetInt("Show_Ads", -1);
    Build();
    EXPECT_EQ(Prefs::GetInt("Show_Ads"), -1);
    EXPECT_FALSE(Prefs::HasKey("Miss_Second_Ad"));
}

TEST_F(Launch, TheBannerComesAfterSevenGameSecondsAndTheAppOpenAdTwoLater) {
    // With this counter stored, the launch task sets both to 1, without which the app-open ad at
    // the end would not come.
    Prefs::SetInt("Show_Ads", 1);
    Build();
    // Set after Build and still in time, because the task reads the banner kind only when its
    // first wait is over. The checks at 6.9 and 7.1 seconds, then 8.9 and 9.1, stand on either
    // side of the two moments.
    adds->Banner = BT::TopBanner;
    world.Seconds(6.9);
    EXPECT_FALSE(calls.Has("admob RequestBanner"));
    world.Seconds(0.2);
    EXPECT_TRUE(calls.Has("admob RequestBanner"));
    EXPECT_FALSE(calls.Has("admob ShowAppOpenAd"));
    world.Seconds(1.8);
    EXPECT_FALSE(calls.Has("admob ShowAppOpenAd"));
    world.Seconds(0.2);
    EXPECT_TRUE(calls.Has("admob ShowAppOpenAd"));
    EXPECT_EQ(calls.list.size(), 3u) << "banner, Big hidden, app-open ad";
    world.Seconds(10);
    EXPECT_EQ(calls.list.size(), 3u) << "the task has ended";
}

// Twenty seconds at scale 0 add nothing to the wait; the full seven seconds are still to come once
// the scale is 1.
TEST_F(Launch, ItsWaitsCountGameTime) {
    Prefs::SetInt("Show_Ads", 1);
    Build();
    adds->Banner = BT::TopBanner;
    Time::timeScale = 0.0f;
    world.Seconds(20);
    EXPECT_TRUE(calls.list.empty());
    Time::timeScale = 1.0f;
    world.Seconds(7.1);
    EXPECT_TRUE(calls.Has("admob RequestBanner"));
}

// Lines logged before the launch stay in the history; those after it are not recorded.
TEST_F(Launch, SwitchesTheLogOffUnlessAskedToKeepIt) {
    AdsPlatform::Of().keepLog = false;
    Debug::Log("before");
    Build();
    Debug::Log("after the launch");
    EXPECT_TRUE(Debug::HistoryContains("before"));
    EXPECT_FALSE(Debug::HistoryContains("after the launch"));
    EXPECT_FALSE(Debug::Enabled());
}

// The refused preference text serves as a log line written after the launch, which can be found
// only if the log is still on.
TEST_F(Launch, KeepsTheLogOnWhenAsked) {
    AdsPlatform::Of().keepLog = true;
    Build();
    adds->SetPreference("nope");
    EXPECT_TRUE(Debug::HistoryContains("NO AD PREF KEY FOUND"));
}

// A Single load replaces the scene, so the ad object survives only because the launch marked it to
// be kept. Both Instance references must still point to the same objects.
TEST_F(Launch, KeepsTheScreenAwakeAndTheAdObjectAcrossScenes) {
    world.RegisterScene("Next", [](Scene&, std::string&) { return true; });
    Build();
    EXPECT_TRUE(AdsPlatform::Of().screenNeverSleeps);
    ASSERT_TRUE(world.LoadSceneNow("Next", LoadSceneMode::Single));
    world.Frames(1);
    EXPECT_EQ(Adds::Instance.get(), adds);
    EXPECT_EQ(AddsCalling::Instance.get(), calling);
    EXPECT_FALSE(root->destroyRequested());
}

}  // namespace
}  // namespace zk::adstest
