// Adds: the ad policy of the whole run: which banner the game shows, whether only every second
// interstitial opportunity is used, which network is asked first, whether in-house ads are off,
// and whether the device has the memory for the richer formats. Its launch task seeds the
// stored ad counters and shows the first banner and app-open ad of each launch.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/instance.h"

namespace zk {

template <class T> class Schema;

class Adds : public Component {
public:
    enum class BannerType : int32_t { TopBanner = 0, SmartBanner = 1, None = 2 };
    enum class AdsPercentage : int32_t { P100 = 0, P50 = 1 };
    enum class AdPrefKey : int32_t { Admob = 0, Max = 1 };
    enum class InhouseStatus : int32_t { Yes = 0, No = 1 };
    enum class Memory : int32_t { None = 0, _1GB = 1, _2GB = 2, _3GB = 3, _4GB = 4 };

    static inline InstanceSlot<Adds> Instance;

    BannerType Banner = BannerType::None;
    AdsPercentage Ads = AdsPercentage::P100;
    AdPrefKey PrefKey = AdPrefKey::Max;
    InhouseStatus DisableInhouse = InhouseStatus::No;
    // The memory class a device must reach for the richer formats.
    Memory LowMemoryDevice = Memory::None;
    // Installed system memory in megabytes, read once at creation.
    int32_t deviceMem = 0;
    // The threshold in megabytes that LowMemoryDevice stands for.
    int32_t deviceMemNeeded = 0;

    // "max" or "applovin" selects Max, "admob" Admob, in any case; any other text keeps the
    // preference and logs the error "NO AD PREF KEY FOUND".
    void SetPreference(std::string AdProvider);
    // Exactly "50" halves the interstitials; anything else uses them all.
    void SetAdsPercentage(std::string Percentage);
    // "yes" in any case switches in-house ads off; anything else keeps them on.
    void DisableInhouseAds(std::string isActive);
    void GetMemory();
    bool HaveMemory() const;

    // The megabytes each memory class needs: 1500 for the 1 GB class, then a thousand more a class.
    static int32_t ThresholdOf(Memory m);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(Schema<Adds>& s);

private:
    Task LaunchTask();
};

}  // namespace zk
