/*
 * Runs the garage around currentVehicle, the index of the model on the stand. OpenShop takes it
 * from the level, Step moves it, and SelectVehicle hands it to UI_manager before closing. Level
 * play gets in through the two functions Awake puts into MenuHook, and CloseShop gives control
 * back through UI_manager. The index is the only record of which model is visible, so the old
 * model must be hidden before the index changes.
 */
#include "menus/shop_manager.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "game/menu_hook.h"
#include "game/ui_manager.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
void Put(const Ref<Slider>& s, float v) {
    if (s) s->SetValue(v);
}
}  // namespace

void ShopManager::CarDetails::Describe(Schema<CarDetails>& s) {
    s.Field("CarObj", &CarDetails::CarObj)
        .Field("TopSpeed", &CarDetails::TopSpeed)
        .Field("Handling", &CarDetails::Handling)
        .Field("Acceleration", &CarDetails::Acceleration);
}

void ShopManager::Describe(Schema<ShopManager>& s) {
    s.Field("coins", &ShopManager::coins)
        .Field("carDetails", &ShopManager::carDetails)
        .Field("ShopPanel", &ShopManager::ShopPanel)
        .Field("SelectBtn", &ShopManager::SelectBtn)
        .Field("TopSpeed", &ShopManager::TopSpeed)
        .Field("Handling", &ShopManager::Handling)
        .Field("Acceleration", &ShopManager::Acceleration)
        .Field("ShopCam", &ShopManager::ShopCam)
        .Field("currentVehicle", &ShopManager::currentVehicle)
        .Op("OpenShop", &ShopManager::OpenShop)
        .Op("SetStats", &ShopManager::SetStats)
        .Op("NextVehicle", &ShopManager::NextVehicle)
        .Op("PreviousVehicle", &ShopManager::PreviousVehicle)
        .Op("SelectVehicle", &ShopManager::SelectVehicle)
        .Op("CloseShop", &ShopManager::CloseShop);
}

void ShopManager::Awake() {
    // A component that does not get the instance slot leaves the hook untouched.
    if (!instance.Register(this)) return;
    // Level play opens the garage through the menu hook.
    MenuHook& h = MenuHook::Of();
    // Both functions capture nothing and look the instance up at each call, so they can stay in
    // the hook after this component is destroyed: with the slot empty, garageReady gives false and
    // openShop does nothing.
    h.garageReady = [] { return static_cast<bool>(ShopManager::instance); };
    h.openShop = [](int id) {
        if (ShopManager* shop = ShopManager::instance) shop->OpenShop(id);
    };
}

void ShopManager::OnDestroy() { instance.Clear(this); }

void ShopManager::ShowModel(int i, bool on) {
    // An index with no entry is ignored, which lets OpenShop hide a currentVehicle from the scene
    // file that matches no vehicle.
    if (Valid(i)) Show(carDetails[static_cast<size_t>(i)].CarObj, on);
}

void ShopManager::OpenShop(int vehicleid) {
    if (!Valid(vehicleid)) {
        // The level has already frozen and hidden its controls: give them back rather than
        // leave the player on a frozen level with no garage.
        Debug::LogWarning("ShopManager: no vehicle " + std::to_string(vehicleid) + " in the garage");
        CloseShop();
        return;
    }
    // With vehicle 0 on the stand and 2 asked for, 0 is hidden, the index becomes 2, and 2 is
    // shown. If both are the same, the model is hidden and shown again.
    ShowModel(currentVehicle, false);
    Show(ShopCam, true);
    currentVehicle = vehicleid;
    ShowModel(currentVehicle, true);
    Show(ShopPanel, true);
    SetStats(vehicleid);
    // The balance is read only on opening; a change made while the garage is open does not reach
    // this label.
    if (coins) coins->text = std::to_string(Prefs::GetInt(StoredKey::Coins, 0));
}

// Changes the sliders and the button but neither the model nor currentVehicle, so a direct call
// can show the stats of a vehicle that is not on the stand.
void ShopManager::SetStats(int i) {
    if (!Valid(i)) return;
    const CarDetails& d = carDetails[static_cast<size_t>(i)];
    Put(TopSpeed, d.TopSpeed);
    Put(Handling, d.Handling);
    Put(Acceleration, d.Acceleration);
    Show(SelectBtn, true);
}

// Does not check i itself: NextVehicle and PreviousVehicle each test the bound they move towards.
void ShopManager::Step(int i) {
    world().GetSystem<AudioSystem>().PlayCue("swap");
    ShowModel(currentVehicle, false);
    currentVehicle = i;
    ShowModel(currentVehicle, true);
    SetStats(currentVehicle);
}

void ShopManager::NextVehicle() {
    // The size is cast before 1 is taken off, so an empty list gives -1 instead of wrapping to a
    // huge unsigned number. With three vehicles, index 2 is the end: no step, no sound and no
    // return to the first.
    if (currentVehicle < static_cast<int>(carDetails.size()) - 1) Step(currentVehicle + 1);
}

void ShopManager::PreviousVehicle() {
    if (currentVehicle > 0) Step(currentVehicle - 1);
}

void ShopManager::SelectVehicle() {
    // The level gets the chosen car before CloseShop lets it resume.
    if (UI_manager* ui = UI_manager::instance) ui->ChangeVehicle(currentVehicle);
    CloseShop();
}

// Also the way out of a refused OpenShop, so it must work when nothing was shown. It leaves
// currentVehicle alone.
void ShopManager::CloseShop() {
    Show(ShopCam, false);
    Show(ShopPanel, false);
    // The level takes its screen and its play back as they were.
    if (UI_manager* ui = UI_manager::instance)
        ui->ShopClosed();
    else
        Time::timeScale = 1.0f;
}

}  // namespace zk
