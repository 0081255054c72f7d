// The autopilot: drives the player's car along the route its level carries, as a player with a
// stick would (the "Horizontal" and "Vertical" axes held, T to fly, P to grab), through the same
// input the keyboard and the pad feed. It taps the tutorial's pointed button, takes the free
// refuel, and on the complete panel taps "next" (playOn) so that it plays level after level,
// each with a finger on the screen: everything it does is input the game reads, so a replay of
// its run holds all of it.
// Nothing here meets an objective: the car has to reach the triggers itself.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/scene/describe_fwd.h"

namespace zk {
class Transform;
class GameObject;

// One point of a level's route: where to go, how fast (km/h), whether to be flying from it on,
// how many game seconds to stand there once reached, and whether to press grab after that.
// A point that follows has a moving target (a car to tail): the autopilot drives after it,
// `gap` metres behind at its pace and never faster than `speed`, as a player tails a car,
// until the target is hidden (the level over).
struct AutopilotPoint {
    static void Describe(Schema<AutopilotPoint>& s);
    Ref<Transform> target;
    float speed = 60.0f;
    bool fly = false;
    bool grab = false;
    float hold = 0.0f;
    bool follow = false;
    float gap = 10.0f;  // metres behind a followed target
};

// The route of a level, on the level object next to its LevelDetail.
class AutopilotRoute final : public Component {
public:
    static void Describe(Schema<AutopilotRoute>& s);
    std::vector<AutopilotPoint> Points;
    float arriveRadius = 6.0f;  // metres on the ground plane
};

class Autopilot final : public Component {
public:
    static void Describe(Schema<Autopilot>& s);
    // Set by `zelkora --autopilot`: every autopilot of the run starts switched on.
    static inline bool requested = false;

    bool on = false;
    bool playOn = true;          // press "next" on the complete panel
    float steerAngle = 30.0f;    // degrees off the target that steer fully
    Ref<GameObject> nextButton;  // the complete panel's "next"
    int currentPoint = 0;        // runtime
    float held = 0.0f;           // runtime: game seconds stood at the current point
    float speed = 0.0f;          // runtime: km/h over the ground
    float targetSpeed = 0.0f;    // runtime: km/h of a followed target

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // The signed angle (degrees, positive to the right) from `forward` to `to`, on the ground.
    static float HeadingError(Vector3 forward, Vector3 to);
    // The speed (km/h) to tail a car going `targetKmh` at `dist` metres, `gap` behind it, never
    // above `maxKmh`.
    static float FollowSpeed(float targetKmh, float dist, float gap, float maxKmh);
    // The steering (-1..1) for a heading error of `errDegrees`, full at `steerAngle` degrees off; a
    // steerAngle of 0 or less (or not a number) steers fully towards the target.
    static float Steer(float errDegrees, float steerAngle);

private:
    void LetGo();
    void Tap(int key);
    bool PressTutorial();
    bool TapScreen(GameObject* target);
    void Follow(const AutopilotPoint& p, Vector3 pos, Vector3 forward, float dt);
    Ref<Transform> lastCar_;
    Ref<GameObject> pressed_;  // the button a finger is on (let go the next frame)
    static constexpr int kFinger = 41;  // a finger no other touch of the game uses
    Vector2 touchAt_{0.0f};
    Vector3 lastPos_{0.0f};
    static constexpr float kSpeedWindow = 0.1f;  // game seconds a speed is measured over
    float window_ = 0.0f;                         // game seconds since lastPos_
    Ref<Transform> lastTarget_;
    Vector3 lastTargetPos_{0.0f};
    float targetWindow_ = 0.0f;
    int tapKey_ = 0;  // a KeyCode held down for one frame (0: none)
    int waitFrames_ = 0;
    bool nextPressed_ = false;
};

}  // namespace zk
