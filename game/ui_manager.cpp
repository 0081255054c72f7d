/*
 * Runs a level's panels and the game freeze behind them, mostly by switching objects on and off
 * and writing Time::timeScale. Both endings pass through EndLevel, whose levelEnded flag lets just
 * the first one take effect and also keeps the garage from opening afterwards. OpenShop records
 * what was visible and the time scale, and ShopClosed reads that record back in the same order.
 * Update moves the coin count along, holds the freeze under the garage and turns the bound keys
 * into button presses. Leaving the level goes through LoadNextScene, a coroutine that unfreezes
 * time, waits and then follows the scene load.
 */
#include "game/ui_manager.h"

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/bindings.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/widgets.h"
#include "game/ads_hook.h"
#include "game/car_functionality.h"
#include "game/feedback.h"
#include "game/game_controller.h"
#include "game/level_detail.h"
#include "game/level_manager.h"
#include "game/menu_hook.h"
#include "game/timer_manager.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
void SetText(const Ref<Text>& t, std::string s) {
    if (t) t->text = std::move(s);
}
// The cast to int matters: callers subtract 1 or 2, and with no LevelManager the count is 0, which
// as an unsigned size would wrap to a huge number instead of going negative.
int LevelCount() { return LevelManager::instance ? static_cast<int>(LevelManager::instance->Levels.size()) : 0; }
}  // namespace

void UI_manager::Describe(Schema<UI_manager>& s) {
    s.Field("FadeAnimation", &UI_manager::FadeAnimation)
        .Field("flashImg", &UI_manager::flashImg)
        .Field("PausePanel", &UI_manager::PausePanel)
        .Field("LevelCompletePanel", &UI_manager::LevelCompletePanel)
        .Field("LevelFailedPanel", &UI_manager::LevelFailedPanel)
        .Field("LoadingPanel", &UI_manager::LoadingPanel)
        .Field("outofFuelPanel", &UI_manager::outofFuelPanel)
        .Field("FuelFillSlider", &UI_manager::FuelFillSlider)
        .Field("continueBtn", &UI_manager::continueBtn)
        .Field("fillSlider", &UI_manager::fillSlider)
        .Field("fuelAvailable", &UI_manager::fuelAvailable)
        .Field("FlyToggleBtn", &UI_manager::FlyToggleBtn)
        .Field("CarControls", &UI_manager::CarControls)
        .Field("FlyControls", &UI_manager::FlyControls)
        .Field("ExtraUI", &UI_manager::ExtraUI)
        .Field("GrabBtn", &UI_manager::GrabBtn)
        .Field("PauseBtn", &UI_manager::PauseBtn)
        .Field("GarageBtn", &UI_manager::GarageBtn)
        .Field("ObjectivePanel", &UI_manager::ObjectivePanel)
        .Field("objectiveTxt", &UI_manager::objectiveTxt)
        .Field("LevelHud", &UI_manager::LevelHud)
        .Field("SpeedTarget", &UI_manager::SpeedTarget)
        .Field("speedTxt", &UI_manager::speedTxt)
        .Field("noticeTxt", &UI_manager::noticeTxt)
        .Field("noticeSeconds", &UI_manager::noticeSeconds)
        .Field("CompleteCoinsTxt", &UI_manager::CompleteCoinsTxt)
        .Field("CompleteTotalTxt", &UI_manager::CompleteTotalTxt)
        .Field("FailTotalTxt", &UI_manager::FailTotalTxt)
        .Field("LoadingFill", &UI_manager::LoadingFill)
        .Field("rateUsId", &UI_manager::rateUsId)
        .Field("levelEnded", &UI_manager::levelEnded)
        .Field("shopOpen", &UI_manager::shopOpen)
        .Property<int>("coinsShown", [](const UI_manager& u) { return u.coinCount.shown; }, nullptr)
        .Property<bool>("countingCoins", [](const UI_manager& u) { return u.coinCount.running; }, nullptr)
        .Op("LevelComplete", &UI_manager::LevelComplete)
        .Op("LevelFailed", &UI_manager::LevelFailed)
        .Op("OutofFuel", &UI_manager::OutofFuel)
        .Op("OnFuelFilled", &UI_manager::OnFuelFilled)
        .Op("FuelFillYes", &UI_manager::FuelFillYes)
        .Op("PauseGame", &UI_manager::PauseGame)
        .Op("UnPauseGame", &UI_manager::UnPauseGame)
        .Op("OpenShop", &UI_manager::OpenShop)
        .Op("ShopClosed", &UI_manager::ShopClosed)
        .Op("ChangeVehicle", &UI_manager::ChangeVehicle)
        .Op("SpeedFlash", &UI_manager::SpeedFlash)
        .Op("ShowNotice", &UI_manager::ShowNotice)
        .Op("DisableFlash", &UI_manager::DisableFlash)
        .Op("NextBtn", &UI_manager::NextBtn)
        .Op("RestartLevel", &UI_manager::RestartLevel)
        .Op("HomeBtn", &UI_manager::HomeBtn)
        .Op("RateUs", &UI_manager::RateUs)
        .Op("LoadNextScene", &UI_manager::LoadNextScene);
}

void UI_manager::Awake() {
    instance.Register(this);
    Feedback::Prepare();
}
void UI_manager::OnDestroy() { instance.Clear(this); }

void UI_manager::Start() {
    if (FadeAnimation) FadeAnimation->gameObject()->SetActive(true);
    // Loaded beside the level, not in place of it, so the garage can open over a level in
    // progress. The load takes time, and OpenShop does nothing until MenuHook reports the garage
    // ready.
    SceneManager::LoadSceneAsync("Garage", LoadSceneMode::Additive);
}

bool UI_manager::PanelShown() const {
    // The list holds pointers to the Refs, so no Ref is copied. An unset panel counts as not
    // shown.
    for (const Ref<GameObject>* g : {&PausePanel, &LevelCompletePanel, &LevelFailedPanel, &outofFuelPanel, &LoadingPanel})
        if (*g && (*g)->activeSelf()) return true;
    return false;
}

void UI_manager::Update() {
    if (shopOpen) Time::timeScale = 0.0f;
    if (coinCount.running) {
        // Unscaled time, because LevelComplete sets the time scale to 0 and the count has to run
        // on that frozen panel. A negative result leaves the texts alone, 0 redraws them silently,
        // and a positive one redraws them with the coin sound.
        const int ticks = Advance(coinCount, Time::unscaledDeltaTime);
        if (ticks >= 0) ShowCoins();
        if (ticks > 0) Feedback::Sound("coin");
    }
    // This return comes after the coin count on purpose: the complete panel makes PanelShown true,
    // and returning earlier would stop the count it displays.
    if (shopOpen || PanelShown() || closedFrame_ == Time::frameCount) return;
    const Bindings& b = InputBindings();
    // At most one button is pressed per frame. When both controls go down together, pause wins as
    // long as PauseBtn is set.
    if (PauseBtn && b.Down("Pause")) PauseBtn->Press();
    else if (GarageBtn && b.Down("Garage")) GarageBtn->Press();
}

void UI_manager::ShowCoins() {
    SetText(CompleteCoinsTxt, std::to_string(coinCount.shown));
    SetText(CompleteTotalTxt, std::to_string(coinCount.totalShown()));
}

void UI_manager::EndLevel() {
    // Set before the controller check, so a second ending is refused even in a scene without a
    // GameController.
    levelEnded = true;
    GameController* gc = GameController::instance;
    if (!gc) return;
    // An ad closing behind the end panel sets the game running again: the countdown must not
    // go on to fail a level that is over.
    if (gc->timer) gc->timer->timerIsRunning = false;
}

void UI_manager::LevelComplete() {
    if (levelEnded) return;
    EndLevel();
    AdsHook::ShowAds();
    const int level = Prefs::GetInt(StoredKey::Level, 0);
    // Levels 0 and 1 store tutorials 1 and 2. The unsigned cast turns a negative level into a very
    // large number, so it fails the same single test.
    if (static_cast<unsigned>(level) <= 1u) Prefs::SetInt(StoredKey::TutorialPassed(level + 1), 1);
    // The last entry is reached only with -1, and the one before it unlocks nothing.
    if (level < LevelCount() - 2) Prefs::SetInt(StoredKey::LevelOpen(level + 1), 1);
    // The whole award is stored before the count-up starts, so leaving the panel halfway loses
    // nothing. With 350 coins, 550 is stored at once, and the count receives the award of 200 and
    // the old total of 350.
    const int before = Prefs::GetInt(StoredKey::Coins, 0);
    Prefs::SetInt(StoredKey::Coins, before + 200);
    Begin(coinCount, 200, before);
    ShowCoins();
    Feedback::Sound("complete");

    GameController* gc = GameController::instance;
    if (gc && gc->currentLevel) gc->currentLevel->gameObject()->SetActive(false);
    Show(LevelCompletePanel, true);
    if (gc && gc->Player) gc->Player->gameObject()->SetActive(false);
    // Frozen last, so a time scale written during the calls above does not leave the game running
    // behind the panel.
    Time::timeScale = 0.0f;
}

void UI_manager::LevelFailed() {
    // Shares its guard with LevelComplete. This ending writes no coins or progress; it only reads
    // the stored total for the panel.
    if (levelEnded) return;
    EndLevel();
    AdsHook::ShowAds();
    GameController* gc = GameController::instance;
    if (gc && gc->currentLevel) gc->currentLevel->gameObject()->SetActive(false);
    Show(LevelFailedPanel, true);
    if (gc && gc->Player) gc->Player->gameObject()->SetActive(false);
    SetText(FailTotalTxt, std::to_string(Prefs::GetInt(StoredKey::Coins, 0)));
    Feedback::Sound("failed");
    Time::timeScale = 0.0f;
}

void UI_manager::OutofFuel() {
    // fuelAvailable doubles as a latch: it drops to false here, so repeated calls for the same
    // empty tank do not reopen the panel or restart the bar. FuelFillYes sets it again.
    if (!fuelAvailable) return;
    Time::timeScale = 0.0f;
    fuelAvailable = false;
    Feedback::Sound("fuel");
    Show(outofFuelPanel, true);
    // The continue button stays hidden until the bar is full; OnFuelFilled brings it back. Without
    // a bar there is no tween to wait for, so the button returns at once and the player is not
    // stuck on the panel.
    Show(continueBtn, false);
    if (!FuelFillSlider) {
        OnFuelFilled();
        return;
    }
    FuelFillSlider->fillAmount = 0.0f;
    // Real time: the bar fills while the game is frozen behind the panel.
    DOFillAmount(FuelFillSlider, 1.0f, 2.0f).SetUpdate(true).SetLink(this).OnComplete(this, [this] { OnFuelFilled(); });
}

void UI_manager::OnFuelFilled() { Show(continueBtn, true); }

void UI_manager::FuelFillYes() {
    Show(outofFuelPanel, false);
    fuelAvailable = true;
    // Time runs again before the ad call, so a scale that call sets is not overwritten here. The
    // refill below does not depend on any result from the ad.
    Time::timeScale = 1.0f;
    AdsHook::ShowAds();
    GameController* gc = GameController::instance;
    if (gc && gc->carFunc) gc->carFunc->currFuel = gc->carFunc->maxFuel;
}

void UI_manager::PauseGame() {
    // Under the garage there is nothing to pause: resuming would set the level running behind it.
    if (shopOpen) return;
    AdsHook::ShowAds();
    // Comes after the ad call, so that a time scale set inside it cannot undo the pause.
    Time::timeScale = 0.0f;
    Show(PausePanel, true);
    MenuHook::ClickSound();
}

void UI_manager::UnPauseGame() {
    if (shopOpen) return;
    // Resuming always sets full speed, whereas ShopClosed puts back the scale it saved.
    Time::timeScale = 1.0f;
    Show(PausePanel, false);
    // Update compares this with the current frame and ignores the pause and garage controls until
    // the next one.
    closedFrame_ = Time::frameCount;
    MenuHook::ClickSound();
}

void UI_manager::OpenShop(int id) {
    if (!MenuHook::GarageReady()) return;
    // Once open it stays one garage; over an ended level there is no car to change.
    if (shopOpen || levelEnded) return;
    shopOpen = true;
    // Must be read before the next line sets the scale to 0, or closing the garage would restore a
    // frozen game every time.
    timeScaleBeforeShop_ = Time::timeScale;
    Time::timeScale = 0.0f;
    shownBeforeShop_.clear();
    auto hide = [this](const Ref<GameObject>& g) {
        // The state is recorded before the object is hidden. An unset Ref still adds a false,
        // which keeps later entries at their right index: controls shown, extra UI hidden and no
        // flight set give true, false, false, and ShopClosed then shows the controls alone.
        shownBeforeShop_.push_back(g && g->activeSelf());
        Show(g, false);
    };
    hide(CarControls);
    hide(ExtraUI);
    // The flight set too: flying, it would show (and take presses) through the garage.
    hide(FlyControls);
    for (const auto& g : LevelHud) hide(g);
    // Called once the flag, the saved scale and the hidden list are complete, so a ShopClosed
    // arriving from inside this call would find a full record.
    MenuHook::OpenShop(id);
}

void UI_manager::ShopClosed() {
    if (!shopOpen) {
        // A close with no open before it: the level's controls and play, as ever.
        Show(CarControls, true);
        Show(ExtraUI, true);
        Time::timeScale = 1.0f;
        return;
    }
    shopOpen = false;
    closedFrame_ = Time::frameCount;
    size_t i = 0;
    // Walks the list by position, so the calls below must keep the order used in OpenShop. Only
    // objects that were visible are switched on; the rest are left as they are. The size check
    // covers a LevelHud that grew in the meantime.
    auto restore = [this, &i](const Ref<GameObject>& g) {
        if (i < shownBeforeShop_.size() && shownBeforeShop_[i]) Show(g, true);
        ++i;
    };
    restore(CarControls);
    restore(ExtraUI);
    restore(FlyControls);
    for (const auto& g : LevelHud) restore(g);
    shownBeforeShop_.clear();
    // A tutorial step or a panel that froze play before the garage keeps it frozen.
    Time::timeScale = timeScaleBeforeShop_;
}

void UI_manager::ChangeVehicle(int id) {
    GameController* gc = GameController::instance;
    // Picking the car already in use does nothing, so it is not changed for itself.
    if (gc && id != gc->carId) gc->ChangeCar(id);
}

void UI_manager::SpeedFlash(float fadeAmnt) {
    if (flashImg) {
        // Switched on before the fade, since DisableFlash left it inactive after the last one. The
        // tween's completion calls DisableFlash again after 0.2 seconds.
        flashImg->gameObject()->SetActive(true);
        DOFade(flashImg, fadeAmnt, 0.2f)
            .SetLoops(1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine)
            .SetLink(this)
            .OnComplete(this, [this] { DisableFlash(); });
    }
    // The click doubles as the checkpoint chime.
    MenuHook::ClickSound();
}

void UI_manager::ShowNotice(std::string text) {
    if (!noticeTxt) return;
    noticeTxt->text = std::move(text);
    noticeTxt->gameObject()->SetActive(true);
    // The earlier wait must be stopped first, or it would hide the new text too soon. With
    // noticeSeconds at 2, a second notice 1.5 seconds after the first would vanish after half a
    // second instead of its full 2.
    if (notice_) StopCoroutine(notice_);
    notice_ = StartCoroutine(NoticeTask());
}

Task UI_manager::NoticeTask() {
    // Real seconds: a panel that freezes the game meanwhile does not keep it up.
    co_await WaitForSecondsRealtime{noticeSeconds};
    // 0 means no wait is pending, so the next ShowNotice does not try to stop a task that has
    // finished. The text is checked again below because it may have gone during the wait.
    notice_ = 0;
    if (noticeTxt) noticeTxt->gameObject()->SetActive(false);
}

void UI_manager::DisableFlash() {
    if (!flashImg) return;
    flashImg->gameObject()->SetActive(false);
    DORewind(flashImg);
}

void UI_manager::NextBtn() {
    const int level = Prefs::GetInt(StoredKey::Level, 0);
    Prefs::SetInt(StoredKey::Level, level + 1);
    // Uses the same end of the list as LevelComplete. With 10 entries, finishing level 7 stores 8
    // and plays on, while finishing level 8 stores 9, the last entry, and goes to the level
    // selection instead.
    if (level + 1 == LevelCount() - 1)
        LoadNextScene("LevelSelection");
    else
        LoadNextScene("Controller");
    MenuHook::ClickSound();
}

void UI_manager::RestartLevel() {
    LoadNextScene("Controller");
    MenuHook::ClickSound();
}

void UI_manager::HomeBtn() {
    LoadNextScene("MainMenu");
    MenuHook::ClickSound();
}

void UI_manager::RateUs() {
    MenuHook::ClickSound();
    MenuHook::OpenURL("https://play.google.com/store/apps/details?id=" + rateUsId);
}

void UI_manager::LoadNextScene(std::string sceneName) { StartCoroutine(LoadNextSceneTask(std::move(sceneName))); }

// The name is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle once the caller returns during the wait.
Task UI_manager::LoadNextSceneTask(std::string sceneName) {
    // The end and pause panels leave the scale at 0, and as a static value it would otherwise stay
    // that way through the load.
    Time::timeScale = 1.0f;
    Show(LoadingPanel, true);
    if (LoadingFill) LoadingFill->fillAmount = 0.0f;
    // Real seconds: a panel that freezes the game in these 2 seconds (the countdown, a
    // tutorial step, an empty tank) must not keep the loading panel up for ever.
    co_await WaitForSecondsRealtime{2.0f};
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(sceneName);
    // A null operation skips the loop. Waiting a frame on each pass lets the load advance and the
    // bar redraw.
    while (op && !op->IsDone()) {
        if (LoadingFill) LoadingFill->fillAmount = op->Progress();
        co_await NextFrame{};
    }
}

}  // namespace zk
