// The player car's pick-up hand: four times a game second it looks for pick-able objects
// within reach and offers the grab button; the grab (the P key, which the button presses)
// picks the nearest find up, or drops what it carries inside a drop zone. Each pick-up and
// each drop meets an objective; no flight while carrying.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace zk {
template <class T> class Schema;
class Collider;
class Rigidbody;

class ObjectDetect final : public Component {
public:
    static void Describe(Schema<ObjectDetect>& s);

    static constexpr float kReach = 1.0f;         // m around the detector
    static constexpr float kLookEvery = 0.25f;    // game seconds

    int layerMask = 0;              // the layers of pick-able objects
    std::vector<Ref<Collider>> col; // what the last look found
    bool CanPick = false;
    bool CanDrop = false;           // inside a drop zone (set by DropItemTrigger)
    bool itemPicked = false;
    Ref<Rigidbody> rb;              // the carried object's body
    Ref<Collider> c;                // the carried object's collider
    // Whether the fly toggle was shown when the item was picked up: a drop gives it back as it
    // was, so a level without flight stays without it.
    bool flyToggleWasShown = false;

    // One look around (skipped inside a drop zone), then the grab button for what it allows.
    void Detect();
    // The grab: a pick-up, a drop, or nothing.
    void Grab();
    // The garage swapped cars: the carried item, attached as it was, and the pick state move to
    // `to` (the new car's hand); this hand is left empty. Being inside a drop zone is not
    // handed over: the zone tells each car's hand itself.
    void HandOverTo(ObjectDetect* to);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Task Looking();
    TaskId looking_ = 0;
    std::vector<Collider*> found_;
};

}  // namespace zk
