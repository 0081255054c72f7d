// The spine of a level: the level being played and its current objective, the shown car and
// the cameras, the countdown, and the fly toggle. Objective triggers call NextObjective; the
// garage calls ChangeCar through UI_manager.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class Transform;
class CarCamera;
class CarSettings;
class NavigationHud;
class TimerManager;
class Tutorial;
class CarFunctionality;
class LevelDetail;

class GameController final : public Component {
public:
    static inline InstanceSlot<GameController> instance;
    static void Describe(Schema<GameController>& s);

    Ref<Transform> Player;
    Ref<GameObject> CarAudio, JetAudio;
    Ref<GameObject> MainCamera;
    Ref<CarCamera> cam;
    Ref<CarSettings> controllerSetting;
    Ref<TimerManager> timer;
    Ref<Tutorial> tutorialManager;
    Ref<CarFunctionality> carFunc;
    Ref<LevelDetail> currentLevel;
    int currentObjective = 0;
    std::vector<Ref<CarFunctionality>> carFuncList;
    Ref<NavigationHud> hud;
    int carId = 0;

    // Begins play: the car at the spawn point, the countdown, the first objective, then the
    // first step of a tutorial the level's start readied.
    void Init();
    // The current objective is met: the next one, an end cut-scene, or the level's end.
    void NextObjective();
    // Swaps the shown car for carFuncList[i] in place, in the mode the old one was in.
    void ChangeCar(int i);
    void ToggleFlying();

    // The heading of a pose with pitch and roll taken out: a turn about the vertical only,
    // from the forward vector on the ground plane (a car on its nose or tail goes by its roof).
    static Quaternion HeadingOnly(Quaternion rotation);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    GameObject* PlayerObject() const;
};

}  // namespace zk
