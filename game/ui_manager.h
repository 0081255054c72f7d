// The in-level screens and the moments that end or interrupt a level: level complete (coins,
// the next level and the tutorial flags stored), level failed, pause, out of fuel and its free
// refuel, the garage, the checkpoint flash, and the scene loads that leave the level.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "game/coin_count_up.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class Button;
class Image;
class Slider;
class Text;
class TweenAnimation;

class UI_manager final : public Component {
public:
    static inline InstanceSlot<UI_manager> instance;
    static void Describe(Schema<UI_manager>& s);

    Ref<TweenAnimation> FadeAnimation;
    Ref<Image> flashImg;
    Ref<GameObject> PausePanel, LevelCompletePanel, LevelFailedPanel, LoadingPanel, outofFuelPanel;
    Ref<Image> FuelFillSlider;
    Ref<GameObject> continueBtn;
    Ref<Slider> fillSlider;
    bool fuelAvailable = true;
    Ref<GameObject> FlyToggleBtn;
    Ref<GameObject> CarControls, FlyControls;
    Ref<GameObject> ExtraUI;
    Ref<GameObject> GrabBtn;
    // The on-screen pause and garage buttons, which the player's "Pause" and "Garage" controls
    // (Escape and Start, G and Back unless moved) press while the level is in play, as a click
    // would.
    Ref<Button> PauseBtn, GarageBtn;
    Ref<GameObject> ObjectivePanel;
    Ref<Text> objectiveTxt;
    // The rest of the level's screen outside CarControls and ExtraUI (fuel gauge, countdown,
    // objective, speed target, fill bar, markers, pause and garage buttons, tutorial arrows):
    // hidden while the garage is open and given back as each was.
    std::vector<Ref<GameObject>> LevelHud;
    Ref<GameObject> SpeedTarget;
    Ref<Text> speedTxt;
    // A line of news over the level for a moment (a speed trap passed too slowly).
    Ref<Text> noticeTxt;
    float noticeSeconds = 2.0f;  // real seconds it stays
    Ref<Text> CompleteCoinsTxt, CompleteTotalTxt;
    // The complete panel's coins count up to the award and the new total (stored at once).
    CoinCountUp coinCount;
    Ref<Text> FailTotalTxt;
    // The loading panel's bar: the progress of the scene load (optional).
    Ref<Image> LoadingFill;
    // The app whose store page the rate button opens.
    std::string rateUsId = "com.zelkora.racing";
    // Set by whichever of LevelComplete and LevelFailed runs first; the other then does
    // nothing, so a level pays once and one end panel shows.
    bool levelEnded = false;
    // The garage is open over the level: play stays frozen and nothing of the level takes input.
    bool shopOpen = false;

    // Whether a screen covers the level so that its controls and keys must not act (the garage).
    bool LevelCovered() const { return shopOpen; }
    // Whether one of the level's own panels is up (pause, complete, failed, out of fuel, loading).
    bool PanelShown() const;

    void LevelComplete();
    void LevelFailed();
    void OutofFuel();
    void OnFuelFilled();
    void FuelFillYes();
    void PauseGame();
    void UnPauseGame();
    void OpenShop(int id);
    // The garage has closed (ShopManager.CloseShop): the level's screen and its time scale come
    // back as they were when it opened.
    void ShopClosed();
    void ChangeVehicle(int id);
    void SpeedFlash(float fadeAmnt);
    // Shows `text` in noticeTxt for noticeSeconds (a later notice replaces it and starts over).
    void ShowNotice(std::string text);
    void DisableFlash();
    void NextBtn();
    void RestartLevel();
    void HomeBtn();
    void RateUs();
    void LoadNextScene(std::string sceneName);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // While the garage is open play stays frozen, whatever else sets the time scale.
    void Update() override;

private:
    Task LoadNextSceneTask(std::string sceneName);
    // What the garage hid, as it was: CarControls, ExtraUI, FlyControls, then LevelHud in order.
    std::vector<bool> shownBeforeShop_;
    float timeScaleBeforeShop_ = 1.0f;
    // The frame a panel of the level or the garage went away: the key that closed it (Escape is
    // also the menus' back) must not open the pause panel again in that frame.
    int closedFrame_ = -1;
    Task NoticeTask();
    void ShowCoins();
    TaskId notice_ = 0;
    // Stops the countdown and hides the level and the car: what both ends share.
    void EndLevel();
};

}  // namespace zk
