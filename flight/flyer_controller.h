// What every flyer controller offers the flyer manager: the `activated` flag, its own camera
// (the target of the view transfer), its own touch-mode flag, Activate / Deactivate, and the
// actions the manager's buttons and HUD reach by flyer id. A flyer's flight model sits on the
// same object as its controller, and the manager reaches it there.
#pragma once
#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace zk {

template <class T> class Schema;

// On its own it is a flyer that can be taken into use and whose camera takes the view, with no
// controls of its own; the thirteen flyers' controllers build on it and override the actions
// they have. An action a flyer does not have does nothing.
class FlyerController : public Component {
public:
    static void Describe(Schema<FlyerController>& s);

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

    // The flags the HUD shows: in the air (`takeOff`), boosting (`boosting`), the humanoid
    // flyer's hover mode (`hoverMode`) and the aircraft's signed taxi speed
    // (`currentGroundMovementSpeed`). A flyer without one reads false or 0.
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
