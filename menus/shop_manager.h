// The garage: opened from the level, it freezes play, shows one vehicle's display model on the
// stand with its stats, steps through the vehicles and switches the driven car.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class Slider;
class Text;

class ShopManager final : public Component {
public:
    // One vehicle; index = vehicle id, as in the level scene's car list.
    struct CarDetails {
        Ref<GameObject> CarObj;  // the display model on the stand
        float TopSpeed = 0.0f, Handling = 0.0f, Acceleration = 0.0f;
        static void Describe(Schema<CarDetails>& s);
    };

    static inline InstanceSlot<ShopManager> instance;
    static void Describe(Schema<ShopManager>& s);

    Ref<Text> coins;
    std::vector<CarDetails> carDetails;
    Ref<GameObject> ShopPanel;
    Ref<GameObject> SelectBtn;
    Ref<Slider> TopSpeed, Handling, Acceleration;
    Ref<GameObject> ShopCam;
    int currentVehicle = 0;

    void OpenShop(int vehicleid);
    void SetStats(int i);
    void NextVehicle();
    void PreviousVehicle();
    void SelectVehicle();
    void CloseShop();

    void Awake() override;
    void OnDestroy() override;

private:
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(carDetails.size()); }
    void ShowModel(int i, bool on);
    // Steps to vehicle i on the stand.
    void Step(int i);
};

}  // namespace zk
