#include "ads/adds.h"

#include <cctype>

#include "ads/adds_calling.h"
#include "ads/ads_platform.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"

namespace zk {

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void Adds::SetPreference(std::string AdProvider) {
    const std::string p = Lower(std::move(AdProvider));
    if (p == "max" || p == "applovin")
        PrefKey = AdPrefKey::Max;
    else if (p == "admob")
        PrefKey = AdPrefKey::Admob;
    else
        Debug::LogError("NO AD PREF KEY FOUND");
}

void Adds::SetAdsPercentage(std::string Percentage) {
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
    return -1;
}

void Adds::GetMemory() {
    deviceMem = Device::Info().SystemMemoryMB();
    // A class outside the table (a scene may store any number) leaves the threshold alone.
    const int32_t needed = ThresholdOf(LowMemoryDevice);
    if (needed >= 0) deviceMemNeeded = needed;
}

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
    if (Prefs::GetInt("Show_Ads") > 0 || Prefs::GetInt("AdsEnabled") == 1) {
        Prefs::SetInt("Show_Ads", 1);
        Prefs::SetInt("Miss_Second_Ad", 1);
    }
    Prefs::SetInt("LessAds", 0);
    co_await WaitForSeconds(7.0f);
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowBanner();
    co_await WaitForSeconds(2.0f);
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowAppOpenAd();
}

}  // namespace zk
