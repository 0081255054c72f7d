// What the flyer manager asks of every flyer controller: the `activated` flag, the flyer's own
// camera (the target of the view transfer), its own touch-mode flag, Activate / Deactivate, and
// the actions the manager's click and hold buttons and the HUD reach by flyer id. The thirteen
// flyers' controllers stand on this; an action a flyer does not have does nothing.
//
// The manager's own contract class has exactly these members; when the two rooms meet, this
// seam becomes an alias of it (`using FlyerControllerSeam = FlyerController;`) and the
// controllers stay as they are.
#pragma once
#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace zk {

class FlyerControllerSeam : public Component {
public:
    bool activated = false;
    bool mobileInputControl = false;
    Ref<Camera> characterCamera;

    // Sets `activated` and switches the flyer's camera and its audio listener on.
    virtual void Activate();
    // Clears `activated` and switches them off.
    virtual void Deactivate();

    // Click buttons.
    virtual void TakeOff() {}
    virtual void TakeOffOrLand() {}
    virtual void SwitchHoverModeOnOrOff() {}
    virtual void Boost() {}
    virtual void Drop() {}
    // Hold buttons, called every frame while held, and their releases.
    virtual void MobilePointUp() {}
    virtual void MobilePointDown() {}
    virtual void Ascend() {}
    virtual void Descend() {}
    virtual void MobileStopAscendOrDescend() {}
    virtual void VerticalBoost() {}
    virtual void MobileTurnLeft() {}
    virtual void MobileTurnRight() {}
    virtual void MobileRollLeft() {}
    virtual void MobileRollRight() {}

    // The flags the HUD shows; a flyer without one reads false or 0.
    virtual bool TakeOffFlag() const { return false; }
    virtual bool BoostingFlag() const { return false; }
    virtual bool HoverModeFlag() const { return false; }
    virtual float GroundMovementSpeed() const { return 0.0f; }

    // The flight model of type M beside this controller, or null.
    template <class M>
    M* FlightModel() const {
        return gameObject() ? gameObject()->GetComponent<M>() : nullptr;
    }
};

}  // namespace zk
