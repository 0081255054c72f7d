// AdsProvider: the remote ad-id file. When its scene starts it downloads the small JSON file at
// AddIds::JsonLink and copies each Android entry's values into AddIds and Adds: the unit ids of
// both networks, the network preference, the miss count, the percentage rule and the in-house
// switch; then the second network reloads with the new ids. Without a link only the built-in
// network preference is applied.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/task.h"

namespace zk {

template <class T> class Schema;

class AdsProvider : public Component {
public:
    // One entry of the file. A member that is absent, null or not a string has no value, which
    // is not the same as an empty string (an empty string replaces an id with nothing).
    struct AdIdsData {
        std::optional<std::string> AdmobAOId, AdmobBannerId, AdmobInterstitialId, AdmobNativeBannerId, AdmobRVInt,
            AdmobRVId, AdmobAppId, AppLovinInterstitialId, AppLovinRVId, ad_provider, ad_miss_count, AdsPercentage,
            DisableInhouse, DisableAds, AdmobAOIdStatic, AdmobInterstitialIdStatic;

        // The record as a JSON object (members without a value are null).
        nlohmann::json ToJson() const;
        static AdIdsData FromJson(const nlohmann::json& record);
    };

    static constexpr const char* KEY_IOS = "iOS";
    static constexpr const char* KEY_ANDROID = "Android";

    // The address in use, copied from AddIds::JsonLink when the scene starts.
    std::string AdIdsJson;

    void Start() override;

    Task DownloadAdIdsFile();
    // Applies a downloaded file's text: every entry of its Android list in order. A text that
    // is not JSON, or has no Android list, changes nothing.
    void ApplyFile(const std::string& body);
    static AdIdsData parseIDs(const nlohmann::json& node);
    void AssignIds(const AdIdsData& data);

    // "ad_miss_count" as the miss rule takes it: a 32-bit decimal integer, else 0.
    static int32_t MissCountOf(const std::optional<std::string>& text);

    static void Describe(Schema<AdsProvider>& s);
};

}  // namespace zk
