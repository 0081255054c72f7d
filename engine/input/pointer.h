// Pointer events as widgets receive them: the UI's event system finds the topmost shown
// object under the pointer and calls these on its components (and its parents', up to the
// first that handles the event). Here, below the UI, so on-screen input buttons can take them.
#pragma once
#include "engine/math/math.h"

namespace zk {

class GameObject;

struct PointerEventData {
    Vector2 position{0.0f};       // screen pixels, origin bottom left, y up
    Vector2 delta{0.0f};          // since the last event of this press
    Vector2 pressPosition{0.0f};  // where the press began
    int pointerId = -1;           // -1 the mouse, else a touch's finger id
    GameObject* pressed = nullptr;  // the object that took the press (null when none)
    bool dragging = false;
    Vector2 scrollDelta{0.0f};  // a wheel event's turn, in notches (y up: away from the player)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// A press and release on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Motion of a held pointer, delivered to the object that took the press.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
// The mouse wheel over the object.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
// A control held by whichever finger is on it, as a phone's thumb controls are: a press that
// holds one of these (or that landed on nothing) follows the pointer as it slides. Entering
// another such control lets go of the one it held (PointerUp) and presses the new one
// (PointerDown); sliding off onto anything else lets go. A plain button keeps its press wherever
// the pointer goes, and clicks only when released over it.
class IFingerHeldControl {
public:
    virtual ~IFingerHeldControl() = default;
};

}  // namespace zk
