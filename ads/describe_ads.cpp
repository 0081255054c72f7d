// What scene files, button bindings and scripts reach of the ad layer, under its own names.
#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads.h"
#include "ads/ads_test_panel.h"
#include "ads/ads_platform.h"
#include "ads/ads_provider.h"
#include "ads/applovin_ads_manager.h"
#include "ads/ih_ads_manager.h"
#include "ads/native_ads_manager.h"
#include "engine/core/log.h"
#include "engine/net/json_read.h"
#include "engine/picture/picture.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"

namespace zk {

// Ties text names to the C++ members of the ad classes, so that data can read fields, write
// settings and run operations without knowing the types. The enum tables come first, because a
// template specialization has to be declared before the code that would instantiate it. After them
// the Describe functions fill a Schema with fields, computed properties and operations, using
// small helpers for class-level values, held handles and coroutines. RegisterAdsTypes at the end
// gives the component classes their registry names. Operations that start a coroutine return a
// null Json at once, so their caller does not learn how the work ends.
template <>
struct EnumNames<Adds::BannerType> {
    // The table is a function-local static: it is built on the first call and lives until the
    // program ends, so the returned reference stays valid for callers that keep it.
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
    // The table is written by hand and the compiler does not compare it with the enum. An
    // enumerator added to AdsPercentage has no text until a pair is added here.
    static const std::vector<std::pair<Adds::AdsPercentage, const char*>>& List() {
        static const std::vector<std::pair<Adds::AdsPercentage, const char*>> l = {
            {Adds::AdsPercentage::P100, "P100"}, {Adds::AdsPercentage::P50, "P50"}};
        return l;
    }
};
template <>
struct EnumNames<Adds::AdPrefKey> {
    // Pairs the enumerator with its text for fields of this type, such as a stored "Max". Changing
    // a text here changes what already saved data has to contain.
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
    // The texts keep the leading underscore that the enumerators need, since a C++ name cannot
    // start with a digit. Two gigabytes is therefore written "_2GB", not "2GB".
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
    // The same seven texts are returned by CrossPromoController::KindName, which is a separate
    // switch. There they also become the start of cache file names: Icon gives
    // "Icon_MoreApps.json". Keep the two lists in step when a kind is added or renamed, and
    // remember that a new text in KindName leaves files stored under the old one unread.
    static const std::vector<std::pair<E, const char*>>& List() {
        static const std::vector<std::pair<E, const char*>> l = {
            {E::TopBanner, "TopBanner"}, {E::SmartBanner, "SmartBanner"}, {E::Icon, "Icon"},   {E::Big, "Big"},
            {E::Native, "Native"},       {E::InhouseAd, "InhouseAd"},     {E::AppOpen, "AppOpen"}};
        return l;
    }
};

// Opening an address goes through the openUrl hook when one is set; with an empty hook the address
// is only logged, so a build or run without a browser still gets through the call. The store
// buttons of CrossPromoController arrive here by way of getBtnAction.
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
    // The address of a static member is an ordinary pointer, not a pointer to member, so V is
    // deduced from it and the component argument goes unused. The lambdas copy that pointer, which
    // stays valid because statics live as long as the program. A write through one component is
    // therefore seen through every other one.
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
    // CrossPromoController::ShowAd copies this value into its AppName text on an AppOpen
    // placement, each time it gets past its checks for disabled ads and an empty app list. A new
    // name written here appears with the next such call, not in a panel already on screen.
    Static(s, "AppName", &AddIds::AppName);
    Static(s, "Package", &AddIds::Package);
    Static(s, "Version", &AddIds::Version);
    Static(s, "Bundle", &AddIds::Bundle);
    Static(s, "JsonLink", &AddIds::JsonLink);
    Static(s, "AdsMissCount", &AddIds::AdsMissCount);
}

// Member functions are handed to Op directly, while HaveMemory goes through a lambda that wraps
// its answer in Json for the caller. ArgKind::None marks an operation that takes no argument.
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

// Two of these members also serve the in-house placements through AddsCalling::Instance:
// CrossPromoController::ShowBanner forwards to ShowBanner, and its Inhouse_Diabled asks
// InhouseDisabled. Without an instance the controller's forward does nothing and its question is
// answered with false, meaning in-house ads are allowed.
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

namespace {
// A handle the manager holds, read as whether it holds one.
template <class C, class H>
void Held(Schema<C>& s, const char* name, H C::*member) {
    // The null setter leaves the property with nothing to write through, so data can see that a
    // handle exists but cannot replace it. The explicit cast is needed for smart pointers, whose
    // conversion to bool does not happen implicitly in a return. The word template is required
    // because the type of s depends on C.
    s.template Property<bool>(name, [member](const C& c) { return static_cast<bool>(c.*member); }, nullptr);
}
template <class C>
Json Started(C& c, Task t) {
    // The task is moved into the component's own StartCoroutine, so it runs as a coroutine of that
    // component. The null Json returned next says only that it was started, not that a banner came
    // up.
    c.StartCoroutine(std::move(t));
    return Json();
}
// Gives the device type as text, so that callers compare with "Tablet" and do not depend on the
// enum's numeric order.
const char* DeviceTypeName(DeviceTypeChecker::ENUM_Device_Type t) {
    // There is no default case on purpose of checking: compilers that warn about unhandled
    // enumerators can then point here when one is added.
    switch (t) {
        case DeviceTypeChecker::ENUM_Device_Type::Tablet: return "Tablet";
        case DeviceTypeChecker::ENUM_Device_Type::Phone: return "Phone";
        case DeviceTypeChecker::ENUM_Device_Type::other: return "other";
    }
    // Reached only by a value that matches no enumerator, for example one cast from an integer. It
    // reads as "other", and the function never runs off its end without a result.
    return "other";
}
}  // namespace

// Both functions are static, so the component argument is unused and the answer does not depend on
// which DeviceTypeChecker is asked.
void DeviceTypeChecker::Describe(Schema<DeviceTypeChecker>& s) {
    s.Op("DeviceDiagonalSizeInInches", ArgKind::None,
         [](DeviceTypeChecker&, const Json&) { return Json(DeviceTypeChecker::DeviceDiagonalSizeInInches()); })
        .Op("GetDeviceType", ArgKind::None,
            [](DeviceTypeChecker&, const Json&) { return Json(DeviceTypeName(DeviceTypeChecker::GetDeviceType())); });
}

void AdmobAdsManager::Describe(Schema<AdmobAdsManager>& s) {
    using A = AdmobAdsManager;
    s.Field("ShowDebug", &A::ShowDebug).Field("CanShowAppOpen", &A::CanShowAppOpen);
    // The stored task value is compared with 0 and only the yes or no is given out; with no
    // setter, data cannot overwrite the value.
    s.Property<bool>("LoadingTask", [](const A& m) { return m.LoadingTask != 0; }, nullptr);
    s.Field("BannerShowing", &A::BannerShowing);
    // The views and ads are shown through Held, which yields true or false in place of the object.
    // A script can test whether bannerView is there, but has to use the operations below to
    // request or hide a banner.
    Held(s, "bannerView", &A::bannerView);
    Held(s, "AdaptivebannerView", &A::AdaptivebannerView);
    Held(s, "NativebannerView", &A::NativebannerView);
    Held(s, "interstitial", &A::interstitial);
    Held(s, "secondinterstitial", &A::secondinterstitial);
    // This flag is a member of its own, separate from the rewardedAd handle on the next line. The
    // two are read independently, so one being true does not prove the other.
    s.Field("RewardedAdLoaded", &A::RewardedAdLoaded);
    Held(s, "rewardedAd", &A::rewardedAd);
    Held(s, "rewardedInterstitialAd", &A::rewardedInterstitialAd);
    s.Field("RewardedInterstitialAdLoaded", &A::RewardedInterstitialAdLoaded)
        .Field("appOpenExpireTime", &A::appOpenExpireTime)
        .Field("APPOPEN_TIMEOUT", &A::APPOPEN_TIMEOUT);
    Held(s, "appOpenAd", &A::appOpenAd);
    // The in-house operations in this chain return a Task and so pass through Started, which runs
    // it on the manager. The others are plain member functions that Op takes as they are.
    s.Op("RequestBanner", &A::RequestBanner)
        .Op("RequestAdaptiveBanner", &A::RequestAdaptiveBanner)
        .Op("HideBanner", &A::HideBanner)
        .Op("RequestNativeBanner", &A::RequestNativeBanner)
        .Op("HideNativeBanner", &A::HideNativeBanner)
        .Op("NativeStatus", &A::NativeStatus)
        .Op("ShowInHouseBanner", ArgKind::None, [](A& m, const Json&) { return Started(m, m.ShowInHouseBanner()); })
        .Op("ShowInHouseAdaptiveBanner", ArgKind::None,
            [](A& m, const Json&) { return Started(m, m.ShowInHouseAdaptiveBanner()); })
        .Op("ShowNativeInhouse", ArgKind::None, [](A& m, const Json&) { return Started(m, m.ShowNativeInhouse()); })
        .Op("LoadInterstitial", &A::LoadInterstitial)
        .Op("LoadSecondInterstitial", &A::LoadSecondInterstitial)
        .Op("LoadRewardedAd", &A::LoadRewardedAd)
        .Op("LoadRewardedInterstitial", &A::LoadRewardedInterstitial)
        .Op("ShowInterstitial", &A::ShowInterstitial)
        .Op("ShowSecondInterstitial", &A::ShowSecondInterstitial)
        .Op("ShowRewardedAd", &A::ShowRewardedAd)
        .Op("ShowRewardedInterstitial", &A::ShowRewardedInterstitial)
        .Op("isInterstitialLoaded", &A::isInterstitialLoaded)
        .Op("isSecondInterstitialLoaded", &A::isSecondInterstitialLoaded)
        .Op("isRewardedLoaded", &A::isRewardedLoaded)
        .Op("isRewardedInterstitialLoaded", &A::isRewardedInterstitialLoaded);
    // A method read as a property: it is evaluated anew at each read, so the answer can change
    // between two reads without any write.
    s.Property<bool>("IsAppOpenAdAvailable", [](const A& m) { return m.IsAppOpenAdAvailable(); }, nullptr);
    s.Op("LoadAppOpenAd", &A::LoadAppOpenAd)
        .Op("ShowAppOpenAd", &A::ShowAppOpenAd)
        .Op("DestroyAppOpenAd", &A::DestroyAppOpenAd)
        .Op("LoadAds", &A::LoadAds)
        .Op("AdmobLog", &A::AdmobLog)
        .Op("ClearMemory", &A::ClearMemory)
        .Op("CreateRequest", ArgKind::None, [](A&, const Json&) { return Json(); });
}

void AppLovinAdsManager::Describe(Schema<AppLovinAdsManager>& s) {
    using A = AppLovinAdsManager;
    s.Field("ShowDebug", &A::ShowDebug);
    s.Property<bool>("LoadingTask", [](const A& m) { return m.LoadingTask != 0; }, nullptr);
    // The banner and mrec unit ids are described as members of the manager itself, while AddIds
    // describes this network's interstitial and rewarded ids as class-level values. Look in both
    // places when changing ids.
    s.Field("bannerAdUnitId", &A::bannerAdUnitId)
        .Field("mrecAdUnitId", &A::mrecAdUnitId)
        .Field("NativeState", &A::NativeState)
        .Op("isInterstitialLoaded", &A::isInterstitialLoaded)
        .Op("ShowInterstitial", &A::ShowInterstitial)
        .Op("LoadInterstitial", &A::LoadInterstitial)
        .Op("isRewardedLoaded", &A::isRewardedLoaded)
        .Op("ShowRewardedAd", &A::ShowRewardedAd)
        .Op("LoadRewardedAd", &A::LoadRewardedAd)
        .Op("LoadAds", &A::LoadAds)
        .Op("AppOpenState", &A::AppOpenState)
        .Op("ShowBanner", &A::ShowBanner)
        .Op("HideBanner", &A::HideBanner)
        .Op("ShowNativeBanner", &A::ShowNativeBanner)
        .Op("HideNativeBanner", &A::HideNativeBanner)
        .Op("NativeStatus", &A::NativeStatus)
        .Op("ShowInHouseBanner", ArgKind::None, [](A& m, const Json&) { return Started(m, m.ShowInHouseBanner()); })
        .Op("ShowInHouseNative", ArgKind::None, [](A& m, const Json&) { return Started(m, m.ShowInHouseNative()); })
        .Op("OpenDebugger", &A::OpenDebugger)
        .Op("Logger", &A::Logger)
        .Op("ClearMemory", &A::ClearMemory)
        .Op("GetIds", &A::GetIds);
}

// CrossPromoController::Parse drops entries without an Id or IconUrl, and those whose Id is not 1
// to 200 letters, digits, dots or underscores. The Id becomes part of a file name: "com.a.b" on an
// Icon placement is stored as "IconImagecom.a.b.png". A missing AppTitle is accepted and becomes
// empty text.
void AppItem::Describe(Schema<AppItem>& s) {
    s.Field("AppTitle", &AppItem::AppTitle).Field("IconUrl", &AppItem::IconUrl).Field("Id", &AppItem::Id);
}

// Parse sets AppsCount to the size of Items after filtering, so a list of three entries with one
// lacking its IconUrl gives 2. ResponseHandling counts up to AppsCount and indexes Items with it,
// so AppsCount must never be larger than the list.
void CrossPromoDescriptor::Describe(Schema<CrossPromoDescriptor>& s) {
    s.Field("AppsCount", &CrossPromoDescriptor::AppsCount).Field("Items", &CrossPromoDescriptor::Items);
}

// The picture and path functions are static and take a kind; the operations pass this placement's
// inHouse, so changing that field changes which files they look at. LoadPNG gives no texture where
// the browser does the decoding, so there the LoadPNG operation answers false even for a good
// file.
void CrossPromoController::Describe(Schema<CrossPromoController>& s) {
    using C = CrossPromoController;
    // Start reads ShowAdOnStart, GAString and UseOldFile once, so they must be set before it runs.
    // UseOldFile chooses CachedOpening over DownloadTask. An empty DescriptorUrl falls back to the
    // address in AppSettings. RefreshTime is in real seconds, counted from the latest showing:
    // with 10, an app shown at 100 is due to change at 110, but a click at 105 shows another and
    // moves the change to 115.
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
                // The first call builds the action, the trailing parentheses run it at once, while
                // the controller it captured is certainly alive. The id is URL-encoded into the
                // store address. The following ShowAd picks at random from the whole list, so the
                // same app may come up again, and must when it is the only one.
                c.getBtnAction(id.get<std::string>())();
                return Json();
            })
        .Op("DownloadTask", ArgKind::None,
            [](C& c, const Json&) {
                // Called without the downloaded pointer, so success or failure is not reported
                // back. A failed request ends the task before parsedjson and descriptor are
                // touched, and both keep their earlier contents.
                c.StartCoroutine(c.DownloadTask());
                return Json();
            })
        .Op("CachedOpening", ArgKind::None,
            [](C& c, const Json&) {
                // What happens depends on the kind and the stored file. An Icon placement with a
                // settings file opens from it without asking for the list. Other kinds with an
                // address download first and turn to the file only if that fails. With no file at
                // all, a failed download ends the task with nothing shown.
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
    // The two keys are copied into strings for reading and have no setter, so only AdIdsJson can
    // be changed among these three.
    s.Field("AdIdsJson", &AdsProvider::AdIdsJson)
        .Property<std::string>("KEY_IOS", [](const AdsProvider&) { return std::string(KEY_IOS); }, nullptr)
        .Property<std::string>("KEY_ANDROID", [](const AdsProvider&) { return std::string(KEY_ANDROID); }, nullptr)
        .Op("DownloadAdIdsFile", ArgKind::None,
            [](AdsProvider& p, const Json&) {
                // The operation returns as soon as the coroutine is started; ids read right after
                // it may still be the previous ones.
                p.StartCoroutine(p.DownloadAdIdsFile());
                return Json();
            })
        // An entry's JSON text in, the record's JSON text out (members without a value: null).
        .Op("parseIDs", ArgKind::String,
            [](AdsProvider&, const Json& node) {
                // Text that cannot be parsed leaves doc empty, and parseIDs then receives a null
                // Json in place of an entry.
                auto doc = ParseJsonSafely(node.get<std::string>());
                // The result is dumped to text, so the caller gets a Json string that contains
                // JSON and has to parse it once more to reach the members. That same string can be
                // passed to AssignIds unchanged.
                return Json(parseIDs(doc ? *doc : Json()).ToJson().dump());
            })
        // A record's JSON text, as parseIDs gives it.
        .Op("AssignIds", ArgKind::String,
            [](AdsProvider& p, const Json& record) {
                // The argument is text, not a Json object, and is parsed here. Unreadable text
                // becomes a null Json that still goes on through FromJson to AssignIds, so the
                // operation's null result does not tell whether the text was good.
                auto doc = ParseJsonSafely(record.get<std::string>());
                p.AssignIds(AdIdsData::FromJson(doc ? *doc : Json()));
                return Json();
            })
        // A whole file's text, applied as a download of it would be.
        .Op("ApplyFile", ArgKind::String, [](AdsProvider& p, const Json& body) {
            // The text is handed over unparsed, unlike in the two operations above, so that
            // ApplyFile sees exactly what a downloaded body would contain.
            p.ApplyFile(body.get<std::string>());
            return Json();
        });
}

// The field names nearly match the InHouse kinds, with differences to watch: this one is spelled
// InHouseAd while the enum text is "InhouseAd", and the kinds Icon and AppOpen have no field here.
void IH_AdsManager::Describe(Schema<IH_AdsManager>& s) {
    s.Field("Big", &IH_AdsManager::Big)
        .Field("Native", &IH_AdsManager::Native)
        .Field("TopBanner", &IH_AdsManager::TopBanner)
        .Field("SmartBanner", &IH_AdsManager::SmartBanner)
        .Field("InHouseAd", &IH_AdsManager::InHouseAd);
}

void NativeAdsManager::Describe(Schema<NativeAdsManager>& s) {
    s.Field("CheckBanner", &NativeAdsManager::CheckBanner)
        .Field("CheckNative", &NativeAdsManager::CheckNative)
        .Field("CanShowBanner", &NativeAdsManager::CanShowBanner);
    // Whether the reset task runs.
    s.Property<bool>("co", [](const NativeAdsManager& m) { return m.co != 0; }, nullptr);
    s.Op("Reset", &NativeAdsManager::Reset);
}

// An empty description is still needed: the class is registered below and can be named, it just
// offers no fields or operations.
void NativeAdsController::Describe(Schema<NativeAdsController>&) {}
// This HideBanner is a class of its own. The operations of the same name on the two network
// managers are member functions, reached there through the qualified A::HideBanner.
void HideBanner::Describe(Schema<HideBanner>&) {}
void TimelineAdsController::Describe(Schema<TimelineAdsController>&) {}
void AdmobNativeAds::Describe(Schema<AdmobNativeAds>& s) { s.Field("NativeAds", &AdmobNativeAds::NativeAds); }

void PauseOnShow::Describe(Schema<PauseOnShow>& s) {
    s.Field("currentTimeScale", &PauseOnShow::currentTimeScale).Op("PauseApp", &PauseOnShow::PauseApp);
}

void LevelsAdsHandler::Describe(Schema<LevelsAdsHandler>& s) {
    s.Field("m_ScrollRect", &LevelsAdsHandler::m_ScrollRect)
        .Field("m_ScrollViewAdd", &LevelsAdsHandler::m_ScrollViewAdd)
        .Field("c", &LevelsAdsHandler::c);
    // Still detached, waiting for its window.
    s.Property<bool>("waiting", [](const LevelsAdsHandler& h) { return h.waiting(); }, nullptr);
}

void AdsManager::Describe(Schema<AdsManager>& s) {
    using A = AdsManager;
    // Adapts a static function without arguments to the handler form of Op. The pointer is
    // captured by value because the inner lambda outlives this call; a reference to fn would
    // dangle as soon as forward returned.
    auto forward = [](void (*fn)()) {
        return [fn](A&, const Json&) {
            fn();
            return Json();
        };
    };
    // The functions fit a plain function pointer because they are static, so the AdsManager
    // component serves only as a target for bindings. Analytics needs a string and therefore has
    // its own lambda.
    s.Op("Interstitial_Ad", ArgKind::None, forward(&A::Interstitial_Ad))
        .Op("Rewarded_Ad", ArgKind::None, forward(&A::Rewarded_Ad))
        .Op("Analytics", ArgKind::String,
            [](A&, const Json& str) {
                A::Analytics(str.get<std::string>());
                return Json();
            })
        .Op("Rate_Us", ArgKind::None, forward(&A::Rate_Us))
        .Op("MoreGames", ArgKind::None, forward(&A::MoreGames))
        .Op("Unload_Resources", ArgKind::None, forward(&A::Unload_Resources));
}

void AdsTestPanel::Describe(Schema<AdsTestPanel>& s) {
    using P = AdsTestPanel;
    // The member NativeAdsController shares its name with a class in this namespace; the P::
    // qualifier makes sure that the member is meant.
    s.Field("NativeAdsController", &P::NativeAdsController)
        .Field("NativeAdsControllerState", &P::NativeAdsControllerState)
        .Field("AdmobLoggerState", &P::AdmobLoggerState)
        .Field("BannerState", &P::BannerState)
        .Field("InterstitialState", &P::InterstitialState)
        .Field("RewardedState", &P::RewardedState)
        .Field("RewardedInterstitialState", &P::RewardedInterstitialState)
        .Field("NativeState", &P::NativeState)
        .Field("AdmobNativeState", &P::AdmobNativeState)
        .Field("AppOpenButton", &P::AppOpenButton)
        .Field("BannerButton", &P::BannerButton)
        .Field("InterstitialButton", &P::InterstitialButton)
        .Field("RewardedButton", &P::RewardedButton)
        .Field("RewardedInterstitialButton", &P::RewardedInterstitialButton)
        .Field("NativeButton", &P::NativeButton)
        .Field("AdmobNativeButton", &P::AdmobNativeButton)
        .Field("ShowTopBanner", &P::ShowTopBanner)
        .Field("ShowSmartBanner", &P::ShowSmartBanner)
        .Field("DisableBanner", &P::DisableBanner)
        .Op("ToggleAppOpenID", &P::ToggleAppOpenID)
        .Op("ToggleBannerID", &P::ToggleBannerID)
        .Op("ToggleInterstitialID", &P::ToggleInterstitialID)
        .Op("ToggleRewardedID", &P::ToggleRewardedID)
        .Op("ToggleRewardedInterID", &P::ToggleRewardedInterID)
        .Op("ToggleNativeBannerID", &P::ToggleNativeBannerID)
        .Op("ToggleAdmobNativeID", &P::ToggleAdmobNativeID)
        .Op("ToggleBanner", &P::ToggleBanner)
        .Op("ToggleNativeAdsController", &P::ToggleNativeAdsController)
        .Op("ToggleAdmobLogger", &P::ToggleAdmobLogger)
        .Op("ShowInhouse", &P::ShowInhouse)
        .Op("RateUs", &P::RateUs)
        .Op("CheckAOstatus", &P::CheckAOstatus)
        .Op("CheckBannerStatus", &P::CheckBannerStatus);
}

void AdsTestMenuItem::Describe(Schema<AdsTestMenuItem>&) {}

void AdsTestPanelKey::Describe(Schema<AdsTestPanelKey>& s) {
    s.Field("Panel", &AdsTestPanelKey::Panel)
        .Field("Key", &AdsTestPanelKey::Key)
        .Field("NeedControl", &AdsTestPanelKey::NeedControl)
        .Field("NeedShift", &AdsTestPanelKey::NeedShift);
}

// A new component needs both a Describe function and a line here. AppItem and CrossPromoDescriptor
// are described but not registered, as they are plain values reached through the Apps and
// descriptor fields of CrossPromoController. The strings are the names that data uses, so renaming
// a C++ class does not require changing them, while changing a string cuts off data that uses the
// old one.
void RegisterAdsTypes(TypeRegistry& r) {
    r.Register<AddIds>("AddIds");
    r.Register<Adds>("Adds");
    r.Register<AddsCalling>("AddsCalling");
    r.Register<AdmobAdsManager>("AdmobAdsManager");
    r.Register<DeviceTypeChecker>("DeviceTypeChecker");
    r.Register<AppLovinAdsManager>("AppLovinAdsManager");
    r.Register<IH_AdsManager>("IH_AdsManager");
    r.Register<CrossPromoController>("CrossPromoController");
    r.Register<AdsProvider>("AdsProvider");
    r.Register<NativeAdsManager>("NativeAdsManager");
    r.Register<NativeAdsController>("NativeAdsController");
    r.Register<HideBanner>("HideBanner");
    r.Register<TimelineAdsController>("TimelineAdsController");
    r.Register<AdmobNativeAds>("AdmobNativeAds");
    r.Register<PauseOnShow>("PauseOnShow");
    r.Register<LevelsAdsHandler>("LevelsAdsHandler");
    r.Register<AdsManager>("AdsManager");
    r.Register<AdsTestPanel>("AdsTestPanel");
    r.Register<AdsTestMenuItem>("AdsTestMenuItem");
    r.Register<AdsTestPanelKey>("AdsTestPanelKey");
}

}  // namespace zk
