// The types of this room that scenes and scripts reach, by the names scene files use.
#include "engine/input/gamepad_key.h"
#include "engine/input/input.h"
#include "engine/input/touch_buttons.h"
#include "engine/scene/describe.h"

namespace zk {

void RegisterInputTypes(TypeRegistry& r) {
    r.Register<KeyButton>("KeyButton");
    r.Register<AxisButton>("AxisButton");
    r.Register<GamepadKey>("GamepadKey");
}

}  // namespace zk
