// The game is laid out for a phone held sideways: in a web page on a phone held upright its
// screens do not fit and their controls crowd each other. There this shows `target` (a screen
// that asks for the phone to be turned, and holds the game still while it is up) and hides it
// again once the page is wider than tall. A desktop window keeps its shape as the player made it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

class GameObject;

class UprightScreen : public Component {
public:
    Ref<GameObject> target;
    // Shown on any screen taller than wide, not only in a page (tests, a phone build).
    bool everywhere = false;

    static void Describe(Schema<UprightScreen>& s);
    // Whether the screen in Device::Info() stands upright where this looks at it.
    bool Upright() const;
    void Start() override { Update(); }
    void Update() override;
};

}  // namespace zk
