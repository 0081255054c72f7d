/*
 * Turns a downloaded JSON file into live ad settings. Start picks the address and runs the
 * download; ApplyFile then parses the body, walks the array under KEY_ANDROID and applies its
 * objects in order. An entry first becomes a record of optional texts, then AssignIds copies it
 * into the static AddIds values and the policy texts go to Adds. The described operations enter
 * the same path at later points, so a record or a whole body can be applied without a network.
 */
#include "ads/ads_provider.h"

#include <charconv>
#include <limits>

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/applovin_ads_manager.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/json_read.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {
namespace {

// The members of an entry and the record fields they fill, in the file's order.
using Member = std::optional<std::string> AdsProvider::AdIdsData::*;
// Pairs a JSON key with a pointer to the record member it fills, so that one loop can serve
// reading and another writing.
struct MemberName {
    const char* key;
    Member field;
};
// Both parseIDs and ToJson walk this table, so a row added here is read and written alike; a new
// id also needs its own line in AssignIds to take effect. Keys may differ from field names, as
// Ads_Percentage fills AdsPercentage.
const MemberName kMembers[] = {
    {"AdmobAOId", &AdsProvider::AdIdsData::AdmobAOId},
    {"AdmobBannerId", &AdsProvider::AdIdsData::AdmobBannerId},
    {"AdmobInterstitialId", &AdsProvider::AdIdsData::AdmobInterstitialId},
    {"AdmobNativeBannerId", &AdsProvider::AdIdsData::AdmobNativeBannerId},
    {"AdmobRVInt", &AdsProvider::AdIdsData::AdmobRVInt},
    {"AdmobRVId", &AdsProvider::AdIdsData::AdmobRVId},
    {"AdmobAppId", &AdsProvider::AdIdsData::AdmobAppId},
    {"AppLovinInterstitialId", &AdsProvider::AdIdsData::AppLovinInterstitialId},
    {"AppLovinRVId", &AdsProvider::AdIdsData::AppLovinRVId},
    {"ad_provider", &AdsProvider::AdIdsData::ad_provider},
    {"ad_miss_count", &AdsProvider::AdIdsData::ad_miss_count},
    {"Ads_Percentage", &AdsProvider::AdIdsData::AdsPercentage},
    {"Disable_Inhouse_Ads", &AdsProvider::AdIdsData::DisableInhouse},
    {"Disable_Ads", &AdsProvider::AdIdsData::DisableAds},
    {"AdmobAOIdStatic", &AdsProvider::AdIdsData::AdmobAOIdStatic},
    {"AdmobInterstitialIdStatic", &AdsProvider::AdIdsData::AdmobInterstitialIdStatic},
};

// An absent value keeps the id already stored, while a present but empty text replaces it.
void SetIfValue(std::string& id, const std::optional<std::string>& v) {
    if (v) id = *v;
}

}  // namespace

void AdsProvider::Describe(Schema<AdsProvider>& s) {
    s.Field("AdIdsJson", &AdsProvider::AdIdsJson)
        .Property<std::string>("KEY_IOS", [](const AdsProvider&) { return std::string(KEY_IOS); }, nullptr)
        .Property<std::string>("KEY_ANDROID", [](const AdsProvider&) { return std::string(KEY_ANDROID); }, nullptr)
        .Op("DownloadAdIdsFile", ArgKind::None,
            [](AdsProvider& p, const Json&) {
                // The operation returns without waiting for the download to finish.
                p.StartCoroutine(p.DownloadAdIdsFile());
                return Json();
            })
        // An entry's JSON text in, the record's JSON text out (members without a value: null).
        .Op("parseIDs", ArgKind::String,
            [](AdsProvider&, const Json& node) {
                auto doc = ParseJsonSafely(node.get<std::string>());
                return Json(parseIDs(doc ? *doc : Json()).ToJson().dump());
            })
        // A record's JSON text, as parseIDs gives it.
        .Op("AssignIds", ArgKind::String,
            [](AdsProvider& p, const Json& record) {
                auto doc = ParseJsonSafely(record.get<std::string>());
                p.AssignIds(AdIdsData::FromJson(doc ? *doc : Json()));
                return Json();
            })
        // A whole file's text, applied as a download of it would be.
        .Op("ApplyFile", ArgKind::String, [](AdsProvider& p, const Json& body) {
            p.ApplyFile(body.get<std::string>());
            return Json();
        });
}

nlohmann::json AdsProvider::AdIdsData::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (const MemberName& m : kMembers) {
        const auto& v = this->*m.field;
        j[m.key] = v ? nlohmann::json(*v) : nlohmann::json(nullptr);
    }
    return j;
}

AdsProvider::AdIdsData AdsProvider::AdIdsData::FromJson(const nlohmann::json& record) { return parseIDs(record); }

AdsProvider::AdIdsData AdsProvider::parseIDs(const nlohmann::json& node) {
    AdIdsData d;
    for (const MemberName& m : kMembers) {
        d.*m.field = JsonStringMember(node, m.key);
        // The miss count may come as a JSON whole number as well as its text.
        if (!(d.*m.field) && std::string_view(m.key) == "ad_miss_count") {
            const nlohmann::json* n = JsonMember(node, m.key);
            // A JSON 3 becomes the text "3" and later goes through MissCountOf like a quoted one;
            // 3.0 is a float, so the member stays without a value.
            if (n && n->is_number_integer()) d.*m.field = n->dump();
        }
    }
    return d;
}

// Gives 0 for absent, malformed or out-of-range text, so a caller cannot tell these from a real 0.
int32_t AdsProvider::MissCountOf(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::string_view s = *text;
    // Blanks around the number are allowed, as the usual integer parse allows them.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus, so a leading plus is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be consumed: " +5 " gives 5, while "12a" stops at the a and
    // "99999999999" overflows int32_t, so both give 0.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
    return value;
}

void AdsProvider::Start() {
    // Replaces whatever address the field held before.
    AdIdsJson = AddIds::JsonLink;
    if (AdIdsJson.empty()) {
        // Without an address nothing is downloaded, so the preference comes from PrefKey and the
        // ids keep their present values.
        if (Adds* adds = Adds::Instance) adds->SetPreference(AddIds::PrefKey);
        return;
    }
    StartCoroutine(DownloadAdIdsFile());
}

Task AdsProvider::DownloadAdIdsFile() {
    auto request = Http::Of().Get(AdIdsJson);
    // Suspends until the request is done; its success flag, error and text are read only after
    // this.
    co_await WaitFor(request);
    if (!request->success) {
        if (Adds* adds = Adds::Instance) adds->SetPreference(AddIds::PrefKey);
        Debug::LogError("Error downloading JSON file: " + request->error);
        co_return;
    }
    ApplyFile(request->text());
}

// Unparsable text is logged and a body without an array under KEY_ANDROID is passed over silently;
// either way the ids and the preference stay as they were.
void AdsProvider::ApplyFile(const std::string& body) {
    std::string why;
    auto doc = ParseJsonSafely(body, &why);
    if (!doc) {
        Debug::LogError("Error reading JSON file: " + why);
        return;
    }
    const nlohmann::json* list = JsonMember(*doc, KEY_ANDROID);
    if (!list || !list->is_array()) return;
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) continue;
        AdIdsData data = parseIDs(entry);
        Debug::Log(data.ad_miss_count.value_or(""));
        // Entries write to the same statics, so the later one wins: an id given by the first and
        // omitted by the second stays, but a provider omitted by the second reaches Adds as an
        // empty text.
        AssignIds(data);
        if (Adds* adds = Adds::Instance) {
            adds->SetPreference(data.ad_provider.value_or(""));
            adds->SetAdsPercentage(data.AdsPercentage.value_or(""));
            adds->DisableInhouseAds(data.DisableInhouse.value_or(""));
        }
    }
}

void AdsProvider::AssignIds(const AdIdsData& data) {
    SetIfValue(AddIds::AdmobAOId, data.AdmobAOId);
    SetIfValue(AddIds::AdmobBannerId, data.AdmobBannerId);
    SetIfValue(AddIds::AdmobInterstitialId, data.AdmobInterstitialId);
    SetIfValue(AddIds::AdmobNativeBannerId, data.AdmobNativeBannerId);
    SetIfValue(AddIds::AdmobRVInt, data.AdmobRVInt);
    SetIfValue(AddIds::AdmobRVId, data.AdmobRVId);
    SetIfValue(AddIds::AdmobAppId, data.AdmobAppId);
    SetIfValue(AddIds::AppLovinInterstitialId, data.AppLovinInterstitialId);
    SetIfValue(AddIds::AppLovinRVId, data.AppLovinRVId);
    // Unlike the ids, the count is written even when absent: an entry without ad_miss_count sets
    // it back to 0.
    AddIds::AdsMissCount = MissCountOf(data.ad_miss_count);
    SetIfValue(AddIds::AdmobAOIdStatic, data.AdmobAOIdStatic);
    SetIfValue(AddIds::AdmobInterstitialIdStatic, data.AdmobInterstitialIdStatic);
    // Comes after the ids are stored, so that the new ones are in place when loading starts; it
    // runs once for each applied entry.
    if (AppLovinAdsManager* max = AppLovinAdsManager::Instance) max->LoadAds();
}

}  // namespace zk
