/*
 * Keeps the ad policy of the run, translates text settings into it and starts the first ads of a
 * launch. Awake registers the instance and measures the memory; Start runs LaunchTask, which
 * prepares the stored counters and then asks AddsCalling for a banner and an app-open ad. Those
 * counters are shared with AddsCalling, which reads and changes them at each interstitial
 * opportunity.
 */
#include "ads/adds.h"

#include <cctype>

#include "ads/adds_calling.h"
#include "ads/ads_platform.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {
// The cast to unsigned char is needed: std::tolower is undefined for negative values other than
// EOF, and a signed char is negative for bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// The name tables are written by hand and not derived from the enums, so a new enumerator needs a
// row here too.
template <>
struct EnumNames<Adds::BannerType> {
    static const std::vector<std::pair<Adds::BannerType, const char*>>& List() {
        // Built on the first call and then kept, so the returned reference stays valid and the
        // table does not depend on the order in which static objects of different source files are
        // initialised.
        static const std::vector<std::pair<Adds::BannerType, const char*>> l = {
            {Adds::BannerType::TopBanner, "TopBanner"},
            {Adds::BannerType::SmartBanner, "SmartBanner"},
            {Adds::BannerType::None, "None"}};
        return l;
    }
};

template <>
struct EnumNames<Adds::AdsPercentage> {
    static const std::vector<std::pair<Adds::AdsPercentage, const char*>>& List() {
        static const std::vector<std::pair<Adds::AdsPercentage, const char*>> l = {
            {Adds::AdsPercentage::P100, "P100"}, {Adds::AdsPercentage::P50, "P50"}};
        return l;
    }
};

template <>
struct EnumNames<Adds::AdPrefKey> {
    static const std::vector<std::pair<Adds::AdPrefKey, const char*>>& List() {
        static const std::vector<std::pair<Adds::AdPrefKey, const char*>> l = {{Adds::AdPrefKey::Admob, "Admob"},
                                                                              {Adds::AdPrefKey::Max, "Max"}};
        return l;
    }
};

template <>
struct EnumNames<Adds::InhouseStatus> {
    static const std::vector<std::pair<Adds::InhouseStatus, const char*>>& List() {
        static const std::vector<std::pair<Adds::InhouseStatus, const char*>> l = {
            {Adds::InhouseStatus::Yes, "Yes"}, {Adds::InhouseStatus::No, "No"}};
        return l;
    }
};

// The texts keep the leading underscore of the enumerators: the name is "_2GB", not "2GB".
template <>
struct EnumNames<Adds::Memory> {
    static const std::vector<std::pair<Adds::Memory, const char*>>& List() {
        static const std::vector<std::pair<Adds::Memory, const char*>> l = {
            {Adds::Memory::None, "None"}, {Adds::Memory::_1GB, "_1GB"}, {Adds::Memory::_2GB, "_2GB"},
            {Adds::Memory::_3GB, "_3GB"}, {Adds::Memory::_4GB, "_4GB"}};
        return l;
    }
};

void Adds::Describe(Schema<Adds>& s) {
    s.Field("Banner", &Adds::Banner)
        .Field("Ads", &Adds::Ads)
        .Field("PrefKey", &Adds::PrefKey)
        .Field("DisableInhouse", &Adds::DisableInhouse)
        .Field("LowMemoryDevice", &Adds::LowMemoryDevice)
        .Field("deviceMem", &Adds::deviceMem)
        .Field("deviceMemNeeded", &Adds::deviceMemNeeded)
        .Op("SetPreference", &Adds::SetPreference)
        .Op("SetAdsPercentage", &Adds::SetAdsPercentage)
        .Op("DisableInhouseAds", &Adds::DisableInhouseAds)
        .Op("GetMemory", &Adds::GetMemory)
        .Op("HaveMemory", ArgKind::None, [](Adds& a, const Json&) { return Json(a.HaveMemory()); });
}

void Adds::SetPreference(std::string AdProvider) {
    // Lower-casing turns the build default "Max" of AddIds::PrefKey into "max", which the first
    // branch accepts.
    const std::string p = Lower(std::move(AdProvider));
    if (p == "max" || p == "applovin")
        PrefKey = AdPrefKey::Max;
    else if (p == "admob")
        PrefKey = AdPrefKey::Admob;
    else
        Debug::LogError("NO AD PREF KEY FOUND");
}

void Adds::SetAdsPercentage(std::string Percentage) {
    // The text is compared without trimming, so "50%", " 50" and an empty text all give P100.
    Ads = Percentage == "50" ? AdsPercentage::P50 : AdsPercentage::P100;
}

void Adds::DisableInhouseAds(std::string isActive) {
    DisableInhouse = Lower(std::move(isActive)) == "yes" ? InhouseStatus::Yes : InhouseStatus::No;
}

int32_t Adds::ThresholdOf(Memory m) {
    switch (m) {
        case Memory::None: return 0;
        case Memory::_1GB: return 1500;
        case Memory::_2GB: return 2500;
        case Memory::_3GB: return 3500;
        case Memory::_4GB: return 4500;
    }
    // No class has a negative threshold, so -1 cannot be confused with the 0 of Memory::None,
    // which means that nothing is required.
    return -1;
}

// Refreshes both sides of the comparison in HaveMemory. A later change of LowMemoryDevice has no
// effect there until this runs again.
void Adds::GetMemory() {
    deviceMem = Device::Info().SystemMemoryMB();
    // A class outside the table (a scene may store any number) leaves the threshold alone.
    const int32_t needed = ThresholdOf(LowMemoryDevice);
    if (needed >= 0) deviceMemNeeded = needed;
}

// The limit itself passes: with _2GB the threshold is 2500, so 2500 MB is enough and 2499 MB is
// not.
bool Adds::HaveMemory() const { return deviceMem >= deviceMemNeeded; }

void Adds::Awake() {
    Instance.Register(this);
    GetMemory();
}

void Adds::Start() { StartCoroutine(LaunchTask()); }

void Adds::OnDestroy() { Instance.Clear(this); }

Task Adds::LaunchTask() {
    AdsPlatform& platform = AdsPlatform::Of();
    // From here on the log stays quiet for the whole run, unless a developer asked to keep it.
    if (!platform.keepLog) Debug::SwitchOffForGood();
    platform.screenNeverSleeps = true;
    gameObject()->DontDestroyOnLoad();
    // An installation that has had an opportunity before, or has AdsEnabled stored as 1, gets both
    // counters set to exactly 1, the value AddsCalling::ShowAppOpenAd compares with. Otherwise
    // they are left for AddsCalling::ShowAds to settle.
    if (Prefs::GetInt(StoredKey::ShowAds) > 0 || Prefs::GetInt(StoredKey::AdsEnabled) == 1) {
        Prefs::SetInt(StoredKey::ShowAds, 1);
        Prefs::SetInt(StoredKey::MissSecondAd, 1);
    }
    // With the 50 percent rule, 0 means the next opportunity is used, so a launch does not begin
    // with a skip left over from the last run.
    Prefs::SetInt(StoredKey::LessAds, 0);
    co_await WaitForSeconds(7.0f);
    // The instance is looked up after each wait, because the component may have gone or been
    // replaced while the task slept. The banner is asked for at 7 seconds and the app-open ad at
    // 9.
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowBanner();
    co_await WaitForSeconds(2.0f);
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowAppOpenAd();
}

}  // namespace zk
