// A target car to stay close to: within minDist the HUD bar fills at half speed, further away it
// drains four times as fast; full, the target car stops and the level completes 2 game seconds
// later.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class CarAI;
class CarController;
class GameObject;
class Transform;

class TrackDistance final : public Component {
public:
    static void Describe(Schema<TrackDistance>& s);

    static constexpr float kFillRate = 0.5f, kDrainRate = 2.0f, kCompleteDelay = 2.0f;

    Ref<Transform> player;  // the player car, taken at start and again each frame (a swap changes it)
    float minDist = 0.0f;
    float TimeRequired = 0.0f;
    float currentTime = 0.0f;          // runtime
    Ref<CarController> carController;  // the target car's
    Ref<CarAI> ai;                     // its AI driver (may be empty)
    bool isCompleted = false;          // runtime
    Ref<GameObject> slider;            // the HUD bar's object, taken at start

    void completeLevel();

    void Start() override;
    void Update() override;

private:
    void SetBar(float value) const;
};

}  // namespace zk
