// A zone to hold for a time: the player car inside fills the HUD bar over TimeRequired game
// seconds and meets the objective; leaving stops the filling, and coming back starts it over.
#pragma once
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace zk {
template <class T> class Schema;

class FillBar final : public Component {
public:
    static void Describe(Schema<FillBar>& s);

    float TimeRequired = 0.0f;  // game seconds
    float currentTime = 0.0f;   // runtime

    // Starts a filling from 0 (each entry of the player's car starts its own).
    void StartTimer();

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    Task Filling();
};

// The share of `required` that `current` is, for the HUD bar; a zone that asks for no time
// shows a full bar.
float FillShare(float current, float required);

}  // namespace zk
