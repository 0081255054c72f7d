/*
 * Enrols this component with the world's input system while it is enabled and withdraws it on
 * disable or destroy; bound_ makes repeated calls harmless.
 */
#include "engine/input/gamepad_key.h"

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/scene/describe.h"

namespace zk {

void GamepadKey::Describe(Schema<GamepadKey>& s) {
    s.Field("control", &GamepadKey::control).Field("key", &GamepadKey::key).Field("pressPoint", &GamepadKey::pressPoint);
}

void GamepadKey::OnEnable() {
    if (bound_ || !World::Exists()) return;
    World::Current().GetSystem<InputSystem>().AddPadBinding(this);
    bound_ = true;
}

void GamepadKey::OnDisable() {
    if (!bound_) return;
    bound_ = false;
    if (!World::Exists()) return;
    // Uses FindSystem so that tearing down does not make a new input system.
    if (auto* s = World::Current().FindSystem<InputSystem>()) s->RemovePadBinding(this);
}

void GamepadKey::OnDestroy() { OnDisable(); }

}  // namespace zk
