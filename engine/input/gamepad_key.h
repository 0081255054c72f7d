// A game-controller control mapped to a key, as an on-screen KeyButton maps a touch: while the
// control is pushed, game code reads the key as held (GetKey, GetKeyDown, and GetPhysicalKey
// too, since a pad is a device in the player's hands). Put one per mapping in a scene: the
// pad's boost button on F, the right stick's halves on the nose keys.
#pragma once
#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

class GamepadKey : public Component {
public:
    PadControl control = PadControl::A;
    KeyCode key = KeyCode::None;
    // How far a stick half or a trigger must be pushed (after the dead zone) to press the key.
    float pressPoint = 0.5f;

    static void Describe(Schema<GamepadKey>& s);
    // Whether this frame's pads push the control past the press point.
    bool Pushed(float controlValue) const { return controlValue > 0.0f && controlValue >= pressPoint; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool bound_ = false;
};

}  // namespace zk
