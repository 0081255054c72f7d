// The on-screen hold buttons of the flight HUD: while one is held it calls its manager
// operation every frame, and on release the matching release operation (the roll buttons have
// none). Each finds the manager on the scene object "Scripts" when the scene starts. A finger
// slid from one onto another holds the one it is on (IFingerHeldControl).
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/pointer.h"

namespace zk {

template <class T> class Schema;
class Manager;

class HoldButton : public Component, public IPointerDownHandler, public IPointerUpHandler, public IFingerHeldControl {
public:
    // The scene object that carries the manager.
    static constexpr const char* kManagerObject = "Scripts";

    Ref<Manager> manager;
    bool buttonDown = false;

    // The fields every hold button shows scene files and scripts (`manager`, `buttonDown`); each
    // button's own Describe calls it.
    template <class B>
    static void Describe(Schema<B>& s);

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    // A button hidden while held (the HUD hidden by H or a reset) never sees its pointer go
    // up: it lets go there, so it does not come back shown and still pressing.
    void OnDisable() override;

protected:
    virtual void Held(Manager& m) = 0;
    virtual void Released(Manager& m) = 0;

private:
    void Release();
    int fingers_ = 0;  // the presses on it now: two fingers hold it until the last lets go
};

class Up final : public HoldButton {
public:
    static void Describe(Schema<Up>& s);

protected:
    void Held(Manager& m) override;
    void Released(Manager& m) override;
};

class Down final : public HoldButton {
public:
    static void Describe(Schema<Down>& s);

protected:
    void Held(Manager& m) override;
    void Released(Manager& m) override;
};

class TurnLeft final : public HoldButton {
public:
    static void Describe(Schema<TurnLeft>& s);

protected:
    void Held(Manager& m) override;
    void Released(Manager& m) override;
};

class TurnRight final : public HoldButton {
public:
    static void Describe(Schema<TurnRight>& s);

protected:
    void Held(Manager& m) override;
    void Released(Manager& m) override;
};

class RollLeft final : public HoldButton {
public:
    static void Describe(Schema<RollLeft>& s);

protected:
    void Held(Manager& m) override;
    void Released(Manager&) override {}
};

class RollRight final : public HoldButton {
public:
    static void Describe(Schema<RollRight>& s);

protected:
    void Held(Manager& m) override;
    void Released(Manager&) override {}
};

}  // namespace zk
