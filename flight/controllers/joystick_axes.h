// What the flyer controllers read of the on-screen stick: whether a drag is in progress and its
// two axes in -1..1 (right and up positive). The stick itself (its knob, rim and spring back)
// belongs to the flyer manager's HUD; when the two rooms meet this becomes an alias of that
// component (`using JoystickAxes = Joystick;`), whose fields go by the same names.
#pragma once
#include "engine/core/component.h"

namespace zk {

template <class T> class Schema;

class JoystickAxes final : public Component {
public:
    static void Describe(Schema<JoystickAxes>& s);

    bool isMoving = false;
    float inputAxisX = 0.0f;
    float inputAxisY = 0.0f;
};

}  // namespace zk
