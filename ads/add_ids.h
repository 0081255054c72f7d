// AddIds: the class-level configuration every ad call reads: the unit ids of both networks,
// the default network preference, the interstitial miss count, the remote id file's address
// and the app's identity. The remote id file and the ads test panel overwrite them at run time.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace zk {

template <class T> class Schema;

// A component only so that a scene or a script can set and read the class-level values
// (`set *:AddIds.AdsMissCount 0`); every instance sees the same values.
class AddIds : public Component {
public:
    // Network preference used when no remote file applies (passed to Adds::SetPreference).
    static inline std::string PrefKey = "Max";
    // First-network unit ids; the "Static" ones serve low-memory devices.
    static std::string AdmobAOId;
    static std::string AdmobAOIdStatic;
    static std::string AdmobBannerId;
    static std::string AdmobInterstitialId;
    static std::string AdmobInterstitialIdStatic;
    static std::string AdmobNativeBannerId;
    static std::string AdmobRVInt;
    static std::string AdmobRVId;
    // Kept in step with the remote file; nothing at run time reads it.
    static std::string AdmobAppId;
    // Second-network unit ids.
    static std::string AppLovinInterstitialId;
    static std::string AppLovinRVId;
    // The second network's SDK key: a setting of the build, passed once at initialisation.
    // It is never described, logged or shown.
    static std::string ApplovinSdkKey;
    static inline std::string AppName = "Zelkora";
    // The build's own identity; no run-time operation reads these.
    static inline std::string Package = "com.vorlin.Zelkora";
    static inline std::string Version = "2.7";
    static inline int32_t Bundle = 21;
    // Where the remote id file lives; empty means no download.
    static inline std::string JsonLink;
    // The interstitial skip rule of AddsCalling::ShowAds: 0 skips the first opportunity after
    // installation, 1 uses every one; the remote file overwrites it.
    static inline int32_t AdsMissCount = 1;

    // Puts every value back to the build's own (tests; a fresh start of the ad layer).
    static void ResetToBuild();

    static void Describe(Schema<AddIds>& s);
};

}  // namespace zk
