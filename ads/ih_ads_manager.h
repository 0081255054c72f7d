// The maker's own cross-promotion: each CrossPromoController is one placement (a window with a
// picture and buttons) of a kind. It downloads the JSON list of the maker's other apps, fetches
// each app's picture into the data directory, leaves installed apps out, shows a random one and
// rotates to another every RefreshTime real seconds while shown. IH_AdsManager holds the
// placements that the dispatcher, the network managers and the ad-visibility screens reach when
// no network ad stands in their place.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace zk {

template <class T> class Schema;
class Button;
class Image;
class Text;
class Texture;
class Sprite;

// One promoted app.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;  // the picture's address
    std::string Id;       // the app's store package identifier; also names its picture file

    static void Describe(Schema<AppItem>& s);
};

// A parsed descriptor: the usable entries of its list, in order.
struct CrossPromoDescriptor {
    int32_t AppsCount = 0;
    std::vector<AppItem> Items;

    static void Describe(Schema<CrossPromoDescriptor>& s);
};

class CrossPromoController : public Component {
public:
    // Kinds of placement; the kind's name is part of its cached file names.
    enum class InHouse : int32_t { TopBanner = 0, SmartBanner = 1, Icon = 2, Big = 3, Native = 4, InhouseAd = 5, AppOpen = 6 };

    // Show an app as soon as the list is ready; with in-house ads off, the placement goes.
    bool ShowAdOnStart = false;
    // Real seconds between rotations.
    float RefreshTime = 5.0f;
    // The descriptor's address; empty: the build's (AppSettings::promoDescriptorUrl), if any.
    std::string DescriptorUrl;
    bool LogOn = false;
    Ref<GameObject> PromoWindow;
    Ref<Button> PlayBtn;
    Ref<Button> OkBtn;
    Ref<Image> PromoImage;
    // The app-open kind shows the game's own name here.
    Ref<Text> AppName;
    // The apps eligible for display: picture fetched and not installed.
    std::vector<AppItem> Apps;
    InHouse inHouse = InHouse::InhouseAd;
    // Open from the cached descriptor of this kind instead of the network. Only the Icon kind
    // ever writes its cache, so the others download whenever there is an address, and open
    // from the cached (at first, the starter) copy only when the download fails or there is
    // no address.
    bool UseOldFile = false;
    // "Scroll": destroyed rather than hidden when in-house ads are off.
    std::string GAString;
    std::string parsedjson;
    CrossPromoDescriptor descriptor;

    void Start() override;

    // Shows a random eligible app in the window and schedules the next rotation. Virtual so
    // that tests can record what the ad layer asks of a placement.
    virtual void ShowAd();
    // Stops the rotation and hides the window.
    virtual void HideInhouseAd();
    // The kinds that come up over the game's screens, beside its controls (the banners and
    // the native panel), rather than taking the whole screen or sitting in a list.
    bool OverTheGame() const;
    // Asks the dispatcher for the regular banner.
    void ShowBanner();
    // True when the dispatcher reports in-house ads switched off; false without a dispatcher.
    bool Inhouse_Diabled() const;
    // Whether the platform reports the app installed; a failed query counts as not installed.
    bool isAppInstalled(const std::string& bundleID) const;
    // The buttons' action for an app: its store page, then the next random app.
    std::function<void()> getBtnAction(const std::string& id);

    // The address the download asks: DescriptorUrl, else the build's setting.
    std::string DescriptorAddress() const;
    // The steps of the opening, as tasks. `downloaded`, when given, says whether the
    // descriptor came.
    Task DownloadTask(bool* downloaded = nullptr);
    Task ResponseHandling(std::string json);
    Task CachedOpening();

    // Where this kind keeps its cached descriptor and an app's picture.
    static std::string KindName(InHouse kind);
    static std::string GetSettingsFilePath(InHouse kind);
    static std::string GetImagePath(InHouse kind, const std::string& id);
    // The file's picture as a texture; nothing when it is missing or does not decode. In the
    // page, where the browser decodes pictures from outside and answers later, nothing: the
    // placement reads its pictures through the browser while it opens (CachedOpening).
    static std::shared_ptr<Texture> LoadPNG(const std::string& path);
    // A sprite over a copy of the whole texture: pivot at the centre, 40 pixels per unit.
    static std::shared_ptr<Sprite> SpriteFromTex2d(const std::shared_ptr<Texture>& texture);
    static std::shared_ptr<Sprite> GetPromoSprite(InHouse kind, const std::string& id);

    // Reads a descriptor: the list under "AppsList-Android"; entries that are not objects, or
    // lack a text Id and IconUrl, or whose Id is not a plain package identifier, are left out.
    static CrossPromoDescriptor Parse(const std::string& json, std::string* error = nullptr);
    // Letters, digits, '.' and '_' only: it names a file and goes into a store address.
    static bool IsPlainPackageId(const std::string& id);

    // Whether the rotation is scheduled (tests, the ads test panel).
    bool rotating() const { return rotation_ != 0 && CoroutineRunning(rotation_); }
    // How many times an app was put in the window, rotations included (tests, the ads test
    // panel): the picture alone does not tell a showing of the same app again.
    int shows() const { return shows_; }

    static void Describe(Schema<CrossPromoController>& s);

private:
    Task DownloadPicture(int index, bool* ok);
    // The app's stored picture decoded by the decoder for outside input, kept for SpriteOf (in
    // the page the browser's, a later frame).
    Task ReadStoredPicture(AppItem app);
    Task Rotate();
    // The app's picture, decoded once (as it was downloaded or read from its file) and kept: a
    // rotation only swaps sprites. Nothing (and nothing kept) while the file is missing or does
    // not decode.
    std::shared_ptr<Sprite> SpriteOf(const AppItem& app);
    // The buttons act on whichever app is shown; bound once, not at every rotation.
    void BindButtons();
    void OnButton();
    TaskId rotation_ = 0;
    double rotateAt_ = 0.0;  // real seconds: when the rotation shows the next app
    size_t shown_ = static_cast<size_t>(-1);  // the index in Apps of the app shown
    bool buttonsBound_ = false;
    int shows_ = 0;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> pictures_;  // decoded, not yet a sprite
    // Which app a rotation shows only has to look random to the player.
    std::mt19937 picker_{std::random_device{}()};
};

class IH_AdsManager : public Component {
public:
    static inline InstanceSlot<IH_AdsManager> Instance;

    Ref<CrossPromoController> Big;          // stands in for the app-open ad
    Ref<CrossPromoController> Native;       // for the medium rectangle
    Ref<CrossPromoController> TopBanner;    // for the fixed top banner
    Ref<CrossPromoController> SmartBanner;  // for the adaptive banner
    Ref<CrossPromoController> InHouseAd;    // the in-house interstitial

    void Awake() override { Instance.Register(this); }
    void OnDestroy() override { Instance.Clear(this); }

    static void Describe(Schema<IH_AdsManager>& s);
};

// Largest descriptor kept or read back, and the largest picture side a promotion may have.
inline constexpr size_t kMaxDescriptorBytes = 1u << 20;
inline constexpr size_t kMaxPromoPictureBytes = 4u << 20;
inline constexpr int kMaxPromoPictureSide = 2048;

}  // namespace zk
