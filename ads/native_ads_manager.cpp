#include "ads/native_ads_manager.h"

#include <exception>

#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads_platform.h"
#include "ads/ih_ads_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace zk {

namespace {

bool NoBannerKind() {
    Adds* adds = Adds::Instance;
    return adds && adds->Banner == Adds::BannerType::None;
}

// Takes a pointer to member so that one null-checked lookup serves every placement; null means no
// manager is registered or its slot is empty.
CrossPromoController* Placement(Ref<CrossPromoController> IH_AdsManager::*which) {
    IH_AdsManager* ih = IH_AdsManager::Instance;
    return ih ? (ih->*which).get() : nullptr;
}

void HidePlacement(Ref<CrossPromoController> IH_AdsManager::*which) {
    if (CrossPromoController* p = Placement(which)) p->HideInhouseAd();
}

void ShowPlacement(Ref<CrossPromoController> IH_AdsManager::*which) {
    if (CrossPromoController* p = Placement(which)) p->ShowAd();
}

void RequestBanner() {
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowBanner();
}

void HideNetworkBanner() {
    if (AdmobAdsManager* admob = AdmobAdsManager::Instance) admob->HideBanner();
}

}  // namespace

// --- NativeAdsManager ------------------------------------------------------------------------

void NativeAdsManager::Describe(Schema<NativeAdsManager>& s) {
    s.Field("CheckBanner", &NativeAdsManager::CheckBanner)
        .Field("CheckNative", &NativeAdsManager::CheckNative)
        .Field("CanShowBanner", &NativeAdsManager::CanShowBanner);
    // Whether the reset task runs.
    s.Property<bool>("co", [](const NativeAdsManager& m) { return m.co != 0; }, nullptr);
    s.Op("Reset", &NativeAdsManager::Reset);
}

bool NativeAdsManager::OnScreen(const CrossPromoController* placement) {
    return placement && placement->PromoWindow && placement->PromoWindow->activeInHierarchy();
}

void NativeAdsManager::Update() {
    if (CheckBanner && NoBannerKind()) {
        CrossPromoController* smart = Placement(&IH_AdsManager::SmartBanner);
        if (OnScreen(smart)) {
            smart->HideInhouseAd();
            CheckBanner = false;
        }
    }
    if (CheckNative) {
        CrossPromoController* native = Placement(&IH_AdsManager::Native);
        if (OnScreen(native)) {
            native->HideInhouseAd();
            CheckNative = false;
        }
    }
}

void NativeAdsManager::Reset() {
    // The old countdown must go first. If screens close at 10 s and 14 s, the first task would
    // otherwise lower the flags at 15 s, leaving the second closing 1 second of cover instead of
    // 5.
    if (co) StopCoroutine(co);
    co = 0;
    // A hidden manager runs no task: the checks then stay as they are.
    if (isActiveAndEnabled()) co = StartCoroutine(ResetTask());
}

Task NativeAdsManager::ResetTask() {
    // Real time, so a paused or nearly frozen game does not stretch the wait.
    co_await WaitForSecondsRealtime(5.0f);
    CheckBanner = false;
    CheckNative = false;
    // Marks the task as ended, so the "co" property reads false and the next Reset has nothing to
    // stop.
    co = 0;
}

// --- NativeAdsController ---------------------------------------------------------------------

void NativeAdsController::Describe(Schema<NativeAdsController>&) {}

void NativeAdsController::OnEnable() {
    if (NativeAdsManager* m = NativeAdsManager::Instance) {
        // Lowered before anything is shown: on a screen reopened within the 5 seconds, Update
        // would otherwise take the new medium rectangle for a late one and hide it.
        m->CheckBanner = false;
        m->CheckNative = false;
    }
    HideNetworkBanner();
    HidePlacement(&IH_AdsManager::TopBanner);
    HidePlacement(&IH_AdsManager::SmartBanner);
    if (AddsCalling* calling = AddsCalling::Instance) calling->ShowNativeAd();
    // Shown again after the hiding above, so with no banner kind the in-house smart banner
    // accompanies the medium rectangle; with a kind set it stays hidden.
    if (NoBannerKind()) ShowPlacement(&IH_AdsManager::SmartBanner);
}

void NativeAdsController::OnDisable() {
    NativeAdsManager* m = NativeAdsManager::Instance;
    if (m) {
        m->CheckBanner = true;
        m->CheckNative = true;
    }
    RequestBanner();
    HidePlacement(&IH_AdsManager::Native);
    if (AdmobAdsManager* admob = AdmobAdsManager::Instance)
        if (admob->NativeStatus()) admob->HideNativeBanner();
    if (NoBannerKind()) HidePlacement(&IH_AdsManager::SmartBanner);
    if (m) m->Reset();
}

// --- HideBanner ------------------------------------------------------------------------------

void HideBanner::Describe(Schema<HideBanner>&) {}

void HideBanner::OnEnable() {
    // Hiding alone would only remove the present banner; the flag also keeps the dispatcher from
    // requesting another while this screen is open.
    if (NativeAdsManager* m = NativeAdsManager::Instance) m->CanShowBanner = false;
    HideNetworkBanner();
    HidePlacement(&IH_AdsManager::TopBanner);
    HidePlacement(&IH_AdsManager::SmartBanner);
}

void HideBanner::OnDisable() {
    // One flag for all such screens: the first to close lets the banner back.
    if (NativeAdsManager* m = NativeAdsManager::Instance) m->CanShowBanner = true;
    // Must follow the flag, since the dispatcher requests nothing while it is off.
    RequestBanner();
}

// --- TimelineAdsController -------------------------------------------------------------------

void TimelineAdsController::Describe(Schema<TimelineAdsController>&) {}

void TimelineAdsController::OnEnable() {
    if (!NoBannerKind()) return;
    if (AdmobAdsManager* admob = AdmobAdsManager::Instance) admob->RequestAdaptiveBanner();
}

void TimelineAdsController::OnDisable() {
    // The same condition as in OnEnable, so a regular banner of a chosen kind is not hidden by a
    // cut-scene that never asked for one.
    if (NoBannerKind()) HideNetworkBanner();
}

// --- AdmobNativeAds --------------------------------------------------------------------------

void AdmobNativeAds::Describe(Schema<AdmobNativeAds>& s) { s.Field("NativeAds", &AdmobNativeAds::NativeAds); }

void AdmobNativeAds::Start() { StartCoroutine(ShowLater()); }

Task AdmobNativeAds::ShowLater() {
    // Game time, unlike the reset task's wait: at PauseOnShow's scale of 0.0001 these 0.1 seconds
    // would last 1000 real ones.
    co_await WaitForSeconds(0.1f);
    if (NativeAds) NativeAds->SetActive(true);
}

// --- PauseOnShow -----------------------------------------------------------------------------

void PauseOnShow::Describe(Schema<PauseOnShow>& s) {
    s.Field("currentTimeScale", &PauseOnShow::currentTimeScale).Op("PauseApp", &PauseOnShow::PauseApp);
}

void PauseOnShow::PauseApp(bool state) {
    if (state) {
        // An in-house ad screen takes the screen as a network's full-screen ad does.
        if (!paused_) AdTakesTheScreen();
        AudioListener::SetPause(true);
        // Read before the scale is overwritten below. From a scale of 1, a first pause stores 1
        // and sets 0.0001; a repeated one skips this line and the 1 survives for the resume.
        if (!paused_) currentTimeScale = Time::timeScale;
        paused_ = true;
        Time::timeScale = kPausedScale;
    } else {
        AudioListener::SetPause(false);
        // Someone else set the scale meanwhile (the pause panel's 0, a resume's 1): theirs
        // stands.
        if (paused_ && Time::timeScale == kPausedScale) Time::timeScale = currentTimeScale;
        // A repeated resume then finds no pause in force and leaves the time scale alone.
        paused_ = false;
    }
}

// --- LevelsAdsHandler ------------------------------------------------------------------------

void LevelsAdsHandler::Describe(Schema<LevelsAdsHandler>& s) {
    s.Field("m_ScrollRect", &LevelsAdsHandler::m_ScrollRect)
        .Field("m_ScrollViewAdd", &LevelsAdsHandler::m_ScrollViewAdd)
        .Field("c", &LevelsAdsHandler::c);
    // Still detached, waiting for its window.
    s.Property<bool>("waiting", [](const LevelsAdsHandler& h) { return h.waiting(); }, nullptr);
}

void LevelsAdsHandler::Awake() {
    Transform* self = transform();
    Transform* parent = self->parent();
    // Searched from the parent while the tile still has one; after the detaching below, the list
    // could no longer be found this way.
    m_ScrollRect = Ref<ScrollRect>(parent ? parent->GetComponentInParent<ScrollRect>() : nullptr);
    m_ScrollViewAdd = Ref<CrossPromoController>(GetComponent<CrossPromoController>());
    // Hidden before the wait starts, because WaitForWindow ends as soon as it finds the window on
    // screen.
    if (m_ScrollViewAdd && m_ScrollViewAdd->PromoWindow) m_ScrollViewAdd->PromoWindow->SetActive(false);
    // Taken before detaching, which loses the position. A tile at index 3 leaves, its later
    // siblings move up, and inserting it at 3 again puts it back in front of them.
    c = self->GetSiblingIndex();
    self->SetParent(nullptr, false);
    task_ = StartCoroutine(WaitForWindow());
}

// Polls once a frame. While detached, the tile's window does not depend on the list being visible.
// A tile without a CrossPromoController never passes the test and stays detached.
Task LevelsAdsHandler::WaitForWindow() {
    while (!NativeAdsManager::OnScreen(m_ScrollViewAdd.get())) co_await NextFrame{};
    // Cleared ahead of the early return, so waiting() also turns false for a tile that has no list
    // to go back to.
    task_ = 0;
    ScrollRect* list = m_ScrollRect.get();
    // A tile outside any scroll list (or one whose list lost its content) stays where it is.
    if (!list || !list->content) co_return;
    Transform* self = transform();
    // The tile goes under the list's content, whichever parent it left; the index c was counted
    // among that earlier parent's children.
    self->SetParent(list->content->transform(), false);
    self->SetSiblingIndex(c);
    self->SetLocalScale(Vector3(1.0f));
}

// --- AdsManager ------------------------------------------------------------------------------

namespace {
// Runs the call at once and drops whatever it throws, so a failing ad or logging call cannot break
// the button press that led to it.
template <class F>
void Swallowed(F&& call) {
    try {
        call();
    } catch (...) {
    }
}
}  // namespace

void AdsManager::Describe(Schema<AdsManager>& s) {
    using A = AdsManager;
    // Wraps a plain static function as an operation handler that ignores the component and the
    // argument and returns an empty Json. The pointer is captured by value because the handler
    // outlives this call.
    auto forward = [](void (*fn)()) {
        return [fn](A&, const Json&) {
            fn();
            return Json();
        };
    };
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

void AdsManager::Interstitial_Ad() {
    Swallowed([] {
        if (AddsCalling* calling = AddsCalling::Instance) calling->ShowAds();
    });
}

void AdsManager::Rewarded_Ad() {
    Swallowed([] {
        if (AddsCalling* calling = AddsCalling::Instance) calling->ShowRewardedAds();
    });
}

void AdsManager::Analytics(const std::string& str) {
    Swallowed([&str] {
        // With no world, no AdsPlatform system or no logScreen set, the screen name is dropped
        // silently.
        if (!World::Exists()) return;
        if (auto* platform = World::Current().FindSystem<AdsPlatform>(); platform && platform->logScreen)
            platform->logScreen(str);
    });
}

void AdsManager::Rate_Us() {
    Swallowed([] {
        if (AddsCalling* calling = AddsCalling::Instance) calling->ShowRating();
    });
}

void AdsManager::MoreGames() {
    Swallowed([] {
        if (AddsCalling* calling = AddsCalling::Instance) calling->MoreGames();
    });
}

// Pictures, sounds and scenes are freed as soon as nothing holds them, so there is nothing
// left over to collect.
void AdsManager::Unload_Resources() {}

}  // namespace zk
