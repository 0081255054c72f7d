#include "ads/ih_ads_manager.h"

#include <exception>

#include "ads/add_ids.h"
#include "ads/adds_calling.h"
#include "ads/ads_platform.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/json_read.h"
#include "engine/picture/picture.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/installed_apps.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"

namespace zk {
namespace {

// The platform whose list the game reads, and the other one's suffix (not read).
constexpr const char* kListKey = "AppsList";
// Parse appends this to kListKey, so the member it looks up is "AppsList-Android".
constexpr const char* kPlatformSuffix = "-Android";

}  // namespace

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

// --- picture operations ----------------------------------------------------------------------

namespace {

// A picture from outside on its way through the decoder made for such input: done once the
// result is in (at once on the desktop, a later frame in the page).
class PictureDecoding final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    bool done = false;
    PictureResult result = PictureError{"not decoded yet"};
};

PictureLimits PromoPictureLimits() {
    PictureLimits limits = PictureLimits::Side(kMaxPromoPictureSide);
    limits.maxBytes = kMaxPromoPictureBytes;
    return limits;
}

std::shared_ptr<PictureDecoding> DecodeFromOutside(std::span<const uint8_t> bytes, const std::string& name) {
    auto decoding = std::make_shared<PictureDecoding>();
    DecodePictureThen(std::vector<uint8_t>(bytes.begin(), bytes.end()), name, PromoPictureLimits(),
                      [decoding](PictureResult r) {
                          decoding->result = std::move(r);
                          decoding->done = true;
                      });
    return decoding;
}

}  // namespace

std::string CrossPromoController::KindName(InHouse kind) {
    switch (kind) {
        case InHouse::TopBanner: return "TopBanner";
        case InHouse::SmartBanner: return "SmartBanner";
        case InHouse::Icon: return "Icon";
        case InHouse::Big: return "Big";
        case InHouse::Native: return "Native";
        case InHouse::InhouseAd: return "InhouseAd";
        case InHouse::AppOpen: return "AppOpen";
    }
    // Reached only for a number outside the enumerators; such a value shares InhouseAd's files.
    return "InhouseAd";
}

std::string CrossPromoController::GetSettingsFilePath(InHouse kind) { return DataPath(KindName(kind) + "_MoreApps.json"); }

// Icon with the id com.a.b gives IconImagecom.a.b.png. SeedPromoStarterCache recognises files by
// the same pattern, so the two must change together.
std::string CrossPromoController::GetImagePath(InHouse kind, const std::string& id) {
    return DataPath(KindName(kind) + "Image" + id + ".png");
}

std::shared_ptr<Texture> CrossPromoController::LoadPNG(const std::string& path) {
    // The page decodes no picture from outside at once: only the browser does, later.
    if (BrowserDecodesPictures()) return nullptr;
    if (!DataFileExists(path)) return nullptr;
    auto bytes = ReadDataFile(path, kMaxPromoPictureBytes);
    if (!bytes) return nullptr;
    PictureResult r = DecodePicture(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), path,
        PromoPictureLimits());
    return PictureTexture(r);
}

std::shared_ptr<Sprite> CrossPromoController::SpriteFromTex2d(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    // The sprite gets its own texture, and the handle is zeroed so that the copy does not carry
    // the original's renderer handle.
    auto copy = std::make_shared<Texture>(*texture);
    copy->rendererHandle = 0;
    return Sprite::Create(std::move(copy), 40.0f, Vector2(0.5f, 0.5f));
}

std::shared_ptr<Sprite> CrossPromoController::GetPromoSprite(InHouse kind, const std::string& id) {
    return SpriteFromTex2d(LoadPNG(GetImagePath(kind, id)));
}

// --- the descriptor --------------------------------------------------------------------------

void AppItem::Describe(Schema<AppItem>& s) {
    s.Field("AppTitle", &AppItem::AppTitle).Field("IconUrl", &AppItem::IconUrl).Field("Id", &AppItem::Id);
}

void CrossPromoDescriptor::Describe(Schema<CrossPromoDescriptor>& s) {
    s.Field("AppsCount", &CrossPromoDescriptor::AppsCount).Field("Items", &CrossPromoDescriptor::Items);
}

bool CrossPromoController::IsPlainPackageId(const std::string& id) {
    // The id becomes part of a file name, hence the length limit; with no slash among the allowed
    // characters it cannot add a directory to the path.
    if (id.empty() || id.size() > 200) return false;
    for (unsigned char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
            return false;
    return true;
}

// A text that is not JSON and a JSON text without the list both give an empty descriptor with
// AppsCount 0, so a caller that must tell them apart has to check the text itself.
CrossPromoDescriptor CrossPromoController::Parse(const std::string& json, std::string* error) {
    CrossPromoDescriptor d;
    auto doc = ParseJsonSafely(json, error);
    if (!doc) return d;
    const nlohmann::json* list = JsonMember(*doc, std::string(kListKey) + kPlatformSuffix);
    if (!list || !list->is_array()) return d;
    for (const nlohmann::json& entry : *list) {
        auto id = JsonStringMember(entry, "Id");
        auto icon = JsonStringMember(entry, "IconUrl");
        if (!id || !icon || !IsPlainPackageId(*id)) continue;
        AppItem item;
        // A missing title does not cost the entry its place; only Id and IconUrl are required.
        item.AppTitle = JsonStringMember(entry, "AppTitle").value_or("");
        item.IconUrl = *icon;
        item.Id = *id;
        d.Items.push_back(std::move(item));
    }
    // Counts the kept entries, not the listed ones: three entries of which one lacks an IconUrl
    // give 2. Loops up to AppsCount therefore stay inside Items.
    d.AppsCount = static_cast<int32_t>(d.Items.size());
    return d;
}

// --- the placement ---------------------------------------------------------------------------

void CrossPromoController::Start() {
    if (PromoWindow) PromoWindow->SetActive(false);
    if (ShowAdOnStart && Inhouse_Diabled()) {
        if (GAString == "Scroll")
            Destroy(gameObject());
        else
            gameObject()->SetActive(false);
        return;
    }
    BindButtons();
    StartCoroutine(UseOldFile ? CachedOpening() : DownloadTask());
}

std::string CrossPromoController::DescriptorAddress() const {
    return DescriptorUrl.empty() ? AppSettings::Current().promoDescriptorUrl : DescriptorUrl;
}

Task CrossPromoController::DownloadTask(bool* downloaded) {
    if (downloaded) *downloaded = false;
    auto request = Http::Of().Get(DescriptorAddress());
    co_await WaitFor(request);
    if (!request->success) {
        if (LogOn) Debug::LogError("CrossPromo: WWW error: " + request->error);
        co_return;
    }
    if (downloaded) *downloaded = true;
    if (LogOn) Debug::Log("CrossPromo: Descriptor downloaded");
    parsedjson = request->text();
    co_await ResponseHandling(parsedjson);
}

Task CrossPromoController::ResponseHandling(std::string json) {
    std::string why;
    const bool readable = ParseJsonSafely(json, &why).has_value();
    descriptor = Parse(json);
    if (inHouse == InHouse::Icon) {
        // A text that is not JSON at all (a cut-off download) would spoil the cache that the
        // next launch opens from, so the cached copy is kept then.
        if (!readable) {
            if (LogOn) Debug::LogError("CrossPromo: descriptor is not JSON, cache kept: " + why);
        } else {
            const std::string path = GetSettingsFilePath(inHouse);
            std::string error;
            if (!WriteDataFileAtomically(path, json, &error) && LogOn)
                Debug::LogError("CrossPromo: cannot store the descriptor: " + error);
        }
    }
    if (descriptor.AppsCount <= 0) co_return;
    for (int i = 0; i < descriptor.AppsCount; ++i) {
        bool ok = false;
        co_await DownloadPicture(i, &ok);
        const AppItem& item = descriptor.Items[static_cast<size_t>(i)];
        if (ok) {
            if (!isAppInstalled(item.Id)) {
                Apps.push_back(item);
                SpriteOf(item);  // read now, while the placement opens, not when it shows
            }
        } else if (LogOn) {
            Debug::LogError("CrossPromo: Failded to load image");
        }
    }
    if (ShowAdOnStart) ShowAd();
}

Task CrossPromoController::DownloadPicture(int index, bool* ok) {
    *ok = false;
    const AppItem item = descriptor.Items[static_cast<size_t>(index)];
    auto request = Http::Of().Get(item.IconUrl);
    co_await WaitFor(request);
    if (!request->success) {
        if (LogOn) Debug::LogError("CrossPromo: WWW error: " + request->error);
        co_return;
    }
    // Checked before it is kept: a page that is not a picture, or one declaring a huge size,
    // never becomes the app's picture.
    auto decoding = DecodeFromOutside(request->bytes(), item.IconUrl);
    co_await WaitFor(decoding);
    if (!PictureOk(decoding->result)) {
        if (LogOn) Debug::LogError("CrossPromo: WWW error: " + PictureFailure(decoding->result));
        co_return;
    }
    std::string error;
    if (!WriteDataFileAtomically(GetImagePath(inHouse, item.Id), request->bytes(), &error)) {
        if (LogOn) Debug::LogError("CrossPromo: WWW error: " + error);
        co_return;
    }
    pictures_[item.Id] = PictureTexture(decoding->result);
    *ok = true;
}

Task CrossPromoController::ReadStoredPicture(AppItem app) {
    const std::string path = GetImagePath(inHouse, app.Id);
    if (!DataFileExists(path)) co_return;
    auto bytes = ReadDataFile(path, kMaxPromoPictureBytes);
    if (!bytes) co_return;
    auto decoding = DecodeFromOutside(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), path);
    co_await WaitFor(decoding);
    if (auto texture = PictureTexture(decoding->result)) pictures_[app.Id] = std::move(texture);
}

Task CrossPromoController::CachedOpening() {
    const std::string path = GetSettingsFilePath(inHouse);
    const bool cached = DataFileExists(path);
    // Only the Icon kind writes its cache: another kind's copy is the starter one, kept for a
    // first run offline, and the list is downloaded whenever there is an address to ask.
    if (!cached || (inHouse != InHouse::Icon && !DescriptorAddress().empty())) {
        bool downloaded = false;
        co_await DownloadTask(&downloaded);
        if (downloaded || !cached || !DataFileExists(path)) co_return;
    }
    descriptor = Parse(ReadDataFile(path, kMaxDescriptorBytes).value_or(""));
    // A copy: in the page the pictures are read over frames, in which a script may download
    // the descriptor again.
    const std::vector<AppItem> items = descriptor.Items;
    for (const AppItem& item : items)
        if (!isAppInstalled(item.Id)) {
            Apps.push_back(item);
            co_await ReadStoredPicture(item);
            SpriteOf(item);
        }
    if (descriptor.AppsCount > 0 && ShowAdOnStart) ShowAd();
}

std::shared_ptr<Sprite> CrossPromoController::SpriteOf(const AppItem& app) {
    auto it = sprites_.find(app.Id);
    if (it != sprites_.end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    if (auto picture = pictures_.find(app.Id); picture != pictures_.end()) {
        sprite = SpriteFromTex2d(picture->second);
        pictures_.erase(picture);
    } else {
        sprite = GetPromoSprite(inHouse, app.Id);
    }
    if (sprite) sprites_.emplace(app.Id, sprite);
    return sprite;
}

void CrossPromoController::BindButtons() {
    if (buttonsBound_) return;
    buttonsBound_ = true;
    if (PlayBtn) PlayBtn->onClick.SetListener(this, [this] { OnButton(); });
    if (OkBtn) OkBtn->onClick.SetListener(this, [this] { OnButton(); });
}

void CrossPromoController::OnButton() {
    if (shown_ >= Apps.size()) return;  // no app shown yet
    getBtnAction(Apps[shown_].Id)();
}

void CrossPromoController::ShowAd() {
    if (Inhouse_Diabled()) return;
    if (Apps.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, Apps.size() - 1);
    const size_t index = pick(picker_);
    BindButtons();
    shown_ = index;
    if (inHouse == InHouse::AppOpen && AppName) AppName->text = AddIds::AppName;
    std::shared_ptr<Sprite> sprite = SpriteOf(Apps[index]);
    if (!sprite) return;
    // A banner or native panel over the game never comes up over one of its controls (a tap
    // meant for Pause would open the store): on such a screen it stays away.
    if (OverTheGame() && PromoWindow && !PromoWindow->activeSelf() && ui::CoversAControl(PromoWindow.get())) {
        if (LogOn) Debug::Log("In-house " + KindName(inHouse) + " left out: it would cover a control");
        return;
    }
    if (PromoImage) PromoImage->sprite = std::move(sprite);
    if (PromoWindow) PromoWindow->SetActive(true);
    ++shows_;
    // The next app comes RefreshTime real seconds after this one, from the rotation that runs
    // already (a click or a call moves it on) or from a new one.
    rotateAt_ = Time::realtimeSinceStartup + static_cast<double>(RefreshTime);
    if (!CoroutineRunning(rotation_)) rotation_ = StartCoroutine(Rotate());
}

Task CrossPromoController::Rotate() {
    for (;;) {
        // At least one wait (a refresh time of 0 rotates once a frame); a showing in between
        // moved the time on.
        do {
            co_await WaitForSecondsRealtime(static_cast<float>(rotateAt_ - Time::realtimeSinceStartup));
        } while (Time::realtimeSinceStartup < rotateAt_);
        const int before = shows_;
        ShowAd();
        // A showing that did not happen (no app, in-house ads off, a picture gone) ends the
        // rotation, as it always has.
        if (shows_ == before) break;
    }
    rotation_ = 0;
}

bool CrossPromoController::OverTheGame() const {
    return inHouse == InHouse::TopBanner || inHouse == InHouse::SmartBanner || inHouse == InHouse::Native;
}

void CrossPromoController::HideInhouseAd() {
    // Stopped as well as hidden, since a pending Rotate would call ShowAd and bring the window
    // back.
    if (rotation_) StopCoroutine(rotation_);
    rotation_ = 0;
    if (PromoWindow) PromoWindow->SetActive(false);
}

void CrossPromoController::ShowBanner() {
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowBanner();
}

bool CrossPromoController::Inhouse_Diabled() const {
    AddsCalling* calling = AddsCalling::Instance;
    return calling && calling->InhouseDisabled();
}

bool CrossPromoController::isAppInstalled(const std::string& bundleID) const {
    if (LogOn) Debug::Log(" ********LaunchOtherApp " + bundleID);
    // Both opening tasks call this in a loop, and an exception let through would end them before
    // the remaining apps were checked.
    try {
        return InstalledApps::IsInstalled(bundleID);
    } catch (const std::exception& e) {
        if (LogOn) Debug::Log(std::string("exception") + e.what());
    } catch (...) {
        if (LogOn) Debug::Log("exception");
    }
    return false;
}

std::function<void()> CrossPromoController::getBtnAction(const std::string& id) {
    // The id is captured by value because ShowAd's local copy is gone by the time of the click.
    // The placement is captured as a bare pointer, so the action must not outlive it.
    return [this, id] {
        AdsPlatform::Of().OpenURL(AdsPlatform::Of().storeAddress + "/store/apps/details?id=" + UrlEncode(id));
        ShowAd();
    };
}

// --- IH_AdsManager -----------------------------------------------------------------------------

void IH_AdsManager::Describe(Schema<IH_AdsManager>& s) {
    s.Field("Big", &IH_AdsManager::Big)
        .Field("Native", &IH_AdsManager::Native)
        .Field("TopBanner", &IH_AdsManager::TopBanner)
        .Field("SmartBanner", &IH_AdsManager::SmartBanner)
        .Field("InHouseAd", &IH_AdsManager::InHouseAd);
}

}  // namespace zk
