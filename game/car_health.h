// A target car's hit points: each ram by a player car takes 15; falling below 0 wrecks it (it
// coasts, smoking) and completes the level 2 game seconds later. A wreck takes no more hits.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class CarAI;
class CarController;

class CarHealth final : public Component {
public:
    static void Describe(Schema<CarHealth>& s);

    float Health = 30.0f;
    Ref<GameObject> damageParticle;
    Ref<::zk::CarAI> CarAI;  // the member keeps the scene's name
    Ref<CarController> carController;
    bool disabled = false;

    void Damage();
    void CompleteLevel();
};

}  // namespace zk
