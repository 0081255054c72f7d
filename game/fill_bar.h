// A zone to hold for a time: the player car inside fills the HUD bar over TimeRequired game
// seconds and meets the objective; leaving stops the filling, and coming back starts it over.
// The car counts once however many "Player" colliders it has: one filling runs while any of
// them is inside, and it stops when the last one has left (hiding a car is its leaving: a
// garage swap inside the zone starts the new car's filling from 0).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace zk {
template <class T> class Schema;

class FillBar final : public Component {
public:
    static void Describe(Schema<FillBar>& s);

    float TimeRequired = 0.0f;  // game seconds
    float currentTime = 0.0f;   // runtime

    // Starts a filling from 0, in place of one that runs.
    void StartTimer();
    // How many of the player's colliders are inside now.
    int PlayerCollidersInside() const { return static_cast<int>(inside_.size()); }

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnDisable() override;

private:
    Task Filling();
    // Drops the colliders that are gone (destroyed) or no longer take part (hidden, switched
    // off) without an exit having reached this zone.
    void ForgetGone();
    std::vector<Ref<Collider>> inside_;
    TaskId filling_ = 0;
};

// The share of `required` that `current` is, for the HUD bar; a zone that asks for no time
// shows a full bar.
float FillShare(float current, float required);

}  // namespace zk
