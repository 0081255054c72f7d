// What scene files, button bindings and scripts reach of the ad layer, under its own names.
#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads.h"
#include "ads/ads_platform.h"
#include "ads/ads_provider.h"
#include "ads/applovin_ads_manager.h"
#include "ads/ih_ads_manager.h"
#include "ads/native_ads_manager.h"
#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/net/json_read.h"
#include "engine/picture/picture.h"
#include "engine/ui/widgets.h"

namespace zk {

template <>
struct EnumNames<Adds::BannerType> {
    static const std::vector<std::pair<Adds::BannerType, const char*>>& List() {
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
template <>
struct EnumNames<Adds::Memory> {
    static const std::vector<std::pair<Adds::Memory, const char*>>& List() {
        static const std::vector<std::pair<Adds::Memory, const char*>> l = {
            {Adds::Memory::None, "None"}, {Adds::Memory::_1GB, "_1GB"}, {Adds::Memory::_2GB, "_2GB"},
            {Adds::Memory::_3GB, "_3GB"}, {Adds::Memory::_4GB, "_4GB"}};
        return l;
    }
};
template <>
struct EnumNames<CrossPromoController::InHouse> {
    using E = CrossPromoController::InHouse;
    static const std::vector<std::pair<E, const char*>>& List() {
        static const std::vector<std::pair<E, const char*>> l = {
            {E::TopBanner, "TopBanner"}, {E::SmartBanner, "SmartBanner"}, {E::Icon, "Icon"},   {E::Big, "Big"},
            {E::Native, "Native"},       {E::InhouseAd, "InhouseAd"},     {E::AppOpen, "AppOpen"}};
        return l;
    }
};

void AdsPlatform::OpenURL(const std::string& url) const {
    if (openUrl)
        openUrl(url);
    else
        Debug::Log("Open URL: " + url);
}

namespace {
// A class-level value of AddIds, read and written through any AddIds component.
template <class V>
void Static(Schema<AddIds>& s, const char* name, V* value) {
    s.Property<V>(name, [value](const AddIds&) { return *value; }, [value](AddIds&, V v) { *value = std::move(v); });
}
}  // namespace

// Every value but the second network's SDK key, which is never shown.
void AddIds::Describe(Schema<AddIds>& s) {
    Static(s, "PrefKey", &AddIds::PrefKey);
    Static(s, "AdmobAOId", &AddIds::AdmobAOId);
    Static(s, "AdmobAOIdStatic", &AddIds::AdmobAOIdStatic);
    Static(s, "AdmobBannerId", &AddIds::AdmobBannerId);
    Static(s, "AdmobInterstitialId", &AddIds::AdmobInterstitialId);
    Static(s, "AdmobInterstitialIdStatic", &AddIds::AdmobInterstitialIdStatic);
    Static(s, "AdmobNativeBannerId", &AddIds::AdmobNativeBannerId);
    Static(s, "AdmobRVInt", &AddIds::AdmobRVInt);
    Static(s, "AdmobRVId", &AddIds::AdmobRVId);
    Static(s, "AdmobAppId", &AddIds::AdmobAppId);
    Static(s, "AppLovinInterstitialId", &AddIds::AppLovinInterstitialId);
    Static(s, "AppLovinRVId", &AddIds::AppLovinRVId);
    Static(s, "AppName", &AddIds::AppName);
    Static(s, "Package", &AddIds::Package);
    Static(s, "Version", &AddIds::Version);
    Static(s, "Bundle", &AddIds::Bundle);
    Static(s, "JsonLink", &AddIds::JsonLink);
    Static(s, "AdsMissCount", &AddIds::AdsMissCount);
}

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

void AddsCalling::Describe(Schema<AddsCalling>& s) {
    s.Field("_AdmobAdsManager", &AddsCalling::_AdmobAdsManager)
        .Field("_AppLovinAdsManager", &AddsCalling::_AppLovinAdsManager)
        .Op("ShowAds", &AddsCalling::ShowAds)
        .Op("ShowRewardedAds", &AddsCalling::ShowRewardedAds)
        .Op("ShowInAppsAdds", &AddsCalling::ShowInAppsAdds)
        .Op("ShowBanner", &AddsCalling::ShowBanner)
        .Op("ShowNativeAd", &AddsCalling::ShowNativeAd)
        .Op("ShowAppOpenAd", &AddsCalling::ShowAppOpenAd)
        .Op("ShowRating", &AddsCalling::ShowRating)
        .Op("MoreGames", &AddsCalling::MoreGames)
        .Op("RateAtAppstore", &AddsCalling::RateAtAppstore)
        .Op("RateHere", &AddsCalling::RateHere)
        .Op("CanShowAd", ArgKind::None, [](AddsCalling& a, const Json&) { return Json(a.CanShowAd()); })
        .Op("InhouseDisabled", ArgKind::None, [](AddsCalling& a, const Json&) { return Json(a.InhouseDisabled()); })
        .Op("SetTime", &AddsCalling::SetTime)
        .Op("AppLovinAdmobAds", &AddsCalling::AppLovinAdmobAds)
        .Op("AdmobAppLovinAds", &AddsCalling::AdmobAppLovinAds)
        .Op("AdmobAds", &AddsCalling::AdmobAds)
        .Op("AppLovinAds", &AddsCalling::AppLovinAds)
        .Op("AppLovinAdmobRewardedAds", &AddsCalling::AppLovinAdmobRewardedAds)
        .Op("AdmobAppLovinRewardedAds", &AddsCalling::AdmobAppLovinRewardedAds)
        .Op("AppLovinRewardedAds", &AddsCalling::AppLovinRewardedAds)
        .Op("AdmobRewardedAds", &AddsCalling::AdmobRewardedAds);
}

void AdmobAdsManager::Describe(Schema<AdmobAdsManager>& s) {
    s.Field("ShowDebug", &AdmobAdsManager::ShowDebug)
        .Field("CanShowAppOpen", &AdmobAdsManager::CanShowAppOpen)
        .Field("BannerShowing", &AdmobAdsManager::BannerShowing)
        .Field("RewardedAdLoaded", &AdmobAdsManager::RewardedAdLoaded)
        .Field("RewardedInterstitialAdLoaded", &AdmobAdsManager::RewardedInterstitialAdLoaded)
        .Op("isInterstitialLoaded", &AdmobAdsManager::isInterstitialLoaded)
        .Op("isSecondInterstitialLoaded", &AdmobAdsManager::isSecondInterstitialLoaded)
        .Op("ShowInterstitial", &AdmobAdsManager::ShowInterstitial)
        .Op("ShowSecondInterstitial", &AdmobAdsManager::ShowSecondInterstitial)
        .Op("ShowRewardedAd", &AdmobAdsManager::ShowRewardedAd)
        .Op("ShowRewardedInterstitial", &AdmobAdsManager::ShowRewardedInterstitial)
        .Op("LoadAds", &AdmobAdsManager::LoadAds)
        .Op("RequestBanner", &AdmobAdsManager::RequestBanner)
        .Op("HideBanner", &AdmobAdsManager::HideBanner)
        .Op("RequestNativeBanner", &AdmobAdsManager::RequestNativeBanner)
        .Op("NativeStatus", &AdmobAdsManager::NativeStatus)
        .Op("HideNativeBanner", &AdmobAdsManager::HideNativeBanner)
        .Op("ShowInHouseBanner", ArgKind::None,
            [](AdmobAdsManager& m, const Json&) {
                m.StartCoroutine(m.ShowInHouseBanner());
                return Json();
            })
        .Op("ShowNativeInhouse", ArgKind::None,
            [](AdmobAdsManager& m, const Json&) {
                m.StartCoroutine(m.ShowNativeInhouse());
                return Json();
            })
        .Op("ShowAppOpenAd", &AdmobAdsManager::ShowAppOpenAd);
}

void AppLovinAdsManager::Describe(Schema<AppLovinAdsManager>& s) {
    s.Field("ShowDebug", &AppLovinAdsManager::ShowDebug)
        .Op("isInterstitialLoaded", &AppLovinAdsManager::isInterstitialLoaded)
        .Op("isRewardedLoaded", &AppLovinAdsManager::isRewardedLoaded)
        .Op("ShowInterstitial", &AppLovinAdsManager::ShowInterstitial)
        .Op("ShowRewardedAd", &AppLovinAdsManager::ShowRewardedAd)
        .Op("LoadAds", &AppLovinAdsManager::LoadAds)
        .Op("AppOpenState", &AppLovinAdsManager::AppOpenState);
}

void AppItem::Describe(Schema<AppItem>& s) {
    s.Field("AppTitle", &AppItem::AppTitle).Field("IconUrl", &AppItem::IconUrl).Field("Id", &AppItem::Id);
}

void CrossPromoDescriptor::Describe(Schema<CrossPromoDescriptor>& s) {
    s.Field("AppsCount", &CrossPromoDescriptor::AppsCount).Field("Items", &CrossPromoDescriptor::Items);
}

void CrossPromoController::Describe(Schema<CrossPromoController>& s) {
    using C = CrossPromoController;
    s.Field("ShowAdOnStart", &C::ShowAdOnStart)
        .Field("RefreshTime", &C::RefreshTime)
        .Field("DescriptorUrl", &C::DescriptorUrl)
        .Field("LogOn", &C::LogOn)
        .Field("PromoWindow", &C::PromoWindow)
        .Field("PlayBtn", &C::PlayBtn)
        .Field("OkBtn", &C::OkBtn)
        .Field("PromoImage", &C::PromoImage)
        .Field("AppName", &C::AppName)
        .Field("Apps", &C::Apps)
        .Field("inHouse", &C::inHouse)
        .Field("UseOldFile", &C::UseOldFile)
        .Field("GAString", &C::GAString)
        .Field("parsedjson", &C::parsedjson)
        .Field("descriptor", &C::descriptor)
        .Op("ShowAd", &C::ShowAd)
        .Op("HideInhouseAd", &C::HideInhouseAd)
        .Op("ShowBanner", &C::ShowBanner)
        .Op("Inhouse_Diabled", ArgKind::None, [](C& c, const Json&) { return Json(c.Inhouse_Diabled()); })
        .Op("isAppInstalled", ArgKind::String,
            [](C& c, const Json& id) { return Json(c.isAppInstalled(id.get<std::string>())); })
        // Runs the action the buttons get for that app: its store page, then the next app.
        .Op("getBtnAction", ArgKind::String,
            [](C& c, const Json& id) {
                c.getBtnAction(id.get<std::string>())();
                return Json();
            })
        .Op("DownloadTask", ArgKind::None,
            [](C& c, const Json&) {
                c.StartCoroutine(c.DownloadTask());
                return Json();
            })
        .Op("CachedOpening", ArgKind::None,
            [](C& c, const Json&) {
                c.StartCoroutine(c.CachedOpening());
                return Json();
            })
        // The picture operations, for this placement's kind.
        .Op("GetSettingsFilePath", ArgKind::None, [](C& c, const Json&) { return Json(C::GetSettingsFilePath(c.inHouse)); })
        .Op("GetImagePath", ArgKind::String,
            [](C& c, const Json& id) { return Json(C::GetImagePath(c.inHouse, id.get<std::string>())); })
        // True when the file's picture decodes.
        .Op("LoadPNG", ArgKind::String,
            [](C&, const Json& path) { return Json(C::LoadPNG(path.get<std::string>()) != nullptr); })
        // True when the app's cached picture makes a sprite.
        .Op("GetPromoSprite", ArgKind::String,
            [](C& c, const Json& id) { return Json(C::GetPromoSprite(c.inHouse, id.get<std::string>()) != nullptr); });
}

void AdsProvider::Describe(Schema<AdsProvider>& s) {
    s.Field("AdIdsJson", &AdsProvider::AdIdsJson)
        .Property<std::string>("KEY_IOS", [](const AdsProvider&) { return std::string(KEY_IOS); }, nullptr)
        .Property<std::string>("KEY_ANDROID", [](const AdsProvider&) { return std::string(KEY_ANDROID); }, nullptr)
        .Op("DownloadAdIdsFile", ArgKind::None,
            [](AdsProvider& p, const Json&) {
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

void IH_AdsManager::Describe(Schema<IH_AdsManager>& s) {
    s.Field("Big", &IH_AdsManager::Big)
        .Field("Native", &IH_AdsManager::Native)
        .Field("TopBanner", &IH_AdsManager::TopBanner)
        .Field("SmartBanner", &IH_AdsManager::SmartBanner)
        .Field("InHouseAd", &IH_AdsManager::InHouseAd);
}

void NativeAdsManager::Describe(Schema<NativeAdsManager>& s) { s.Field("CanShowBanner", &NativeAdsManager::CanShowBanner); }

void RegisterAdsTypes(TypeRegistry& r) {
    r.Register<AddIds>("AddIds");
    r.Register<Adds>("Adds");
    r.Register<AddsCalling>("AddsCalling");
    r.Register<AdmobAdsManager>("AdmobAdsManager");
    r.Register<AppLovinAdsManager>("AppLovinAdsManager");
    r.Register<IH_AdsManager>("IH_AdsManager");
    r.Register<CrossPromoController>("CrossPromoController");
    r.Register<AdsProvider>("AdsProvider");
    r.Register<NativeAdsManager>("NativeAdsManager");
}

}  // namespace zk
