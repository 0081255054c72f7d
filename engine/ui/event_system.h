// Pointer events for widgets: the frame's pointer changes (the mouse and every finger, fed to
// Input) are raycast over the shown UI, and the topmost object under each pointer gets them;
// the script runner reaches an object by path instead (ui::Click, Press, Release).
//
// Delivery: an event goes to the first object from the hit one up through its parents that
// has a component taking that event, and to every such component on that object. A press
// sends PointerDown; motion of the held pointer beyond a few pixels begins a drag on the
// object that takes drags; the release sends PointerUp to the pressed object, EndDrag to the
// dragged one, and PointerClick when it is over the object that took the press. A press that
// holds an on-screen control (IFingerHeldControl), or that landed on nothing, follows the
// pointer instead: the control under it is the one it holds (pointer.h).
#pragma once
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/pointer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/navigation.h"

namespace zk {

class UiSystem final : public EngineSystem {
public:
    UiSystem();
    void BeginFrame() override;

    // The topmost shown object with a raycast-target graphic under `screenPos` (canvases in
    // sorting order, later siblings over earlier ones, children over parents); null for none.
    GameObject* Raycast(Vector2 screenPos) const;
    // Every such object under the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPos) const;

    // The pointer's events, as Input's dispatcher feeds them (tests may call directly).
    void Dispatch(const PointerEvent& e);

    // Pixels the held pointer must move before a drag begins.
    float dragThreshold = 10.0f;

    // The pad's and the keys' selection (navigation.h), run each frame after input samples.
    Navigator& navigation() { return navigator_; }
    const Navigator& navigation() const { return navigator_; }

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    uint64_t NextShownOrder() { return ++shownCounter_; }
    // Shown canvases, bottom first; the second form fills `out` (no allocation once it has
    // room).
    std::vector<Canvas*> SortedCanvases() const;
    void SortedCanvases(std::vector<Canvas*>& out) const;

    // A press in progress: the pointer's, or a scripted one (ui::Press until ui::Release).
    struct PressState {
        Ref<GameObject> pressed;    // the object that took PointerDown
        Ref<GameObject> clickable;  // the object that would take the click
        Ref<GameObject> dragged;    // the object that takes the drag
        PointerEventData data;
        bool active = false;
        bool followsPointer = false;  // it holds whichever on-screen control is under it
    };
    PressState& scriptedPress() { return scripted_; }
    // Sends the press's events as if a pointer landed on / left `hit` at `pos`.
    void Down(PressState& p, GameObject* hit, Vector2 pos, int id);
    void Move(PressState& p, Vector2 pos);
    void Up(PressState& p, GameObject* over, Vector2 pos);

private:
    // The press of the mouse (pointer id -1), or of the finger with that id; made for a finger
    // when `make`, else null when that finger has none.
    PressState* PressOf(int pointerId, bool make);
    struct Finger {
        int id;
        PressState press;
    };

    // A press that follows the pointer moves to the on-screen control under `pos` (or to none).
    void Slide(PressState& p, Vector2 pos);
    // Every shown raycast-target object under a point, bottom first, into `hits`.
    void CollectHits(Vector2 p, std::vector<GameObject*>& hits) const;

    std::vector<Ref<Canvas>> canvases_;
    // Raycast's own lists, kept so the pad's per-frame reach checks allocate nothing.
    mutable std::vector<GameObject*> hitScratch_;
    mutable std::vector<Canvas*> canvasScratch_;
    uint64_t shownCounter_ = 0;
    PressState pointer_;
    std::vector<Finger> fingers_;  // the fingers down, in the order they landed
    PressState scripted_;
    Navigator navigator_;
};

namespace ui {

// For the script runner. `click PATH`: a press and release on the object, as a player's tap
// on it (a button runs its onClick only when shown and interactable). `press` and `release`
// hold and let go. False (nothing sent) when the object is missing or hidden.
bool Click(GameObject* obj);
bool Press(GameObject* obj);
bool Release(GameObject* obj);
// A drag on the object from one screen point to another, in `steps` moves.
bool Drag(GameObject* obj, Vector2 from, Vector2 to, int steps = 4);

// A control a finger presses, drags or taps: an object with a component that takes pointer
// events and a graphic the pointer lands on, not made inert (a button or slider that is not
// interactable, a readout drawn as a slider). Shown or not.
bool IsControl(const GameObject* obj);
// Whether `obj`'s rectangle on the screen lies over a shown control of another shown canvas
// than the one that lays it out, whether a panel covers that control now or not (Pause under the level-complete panel
// was in reach a moment ago). Something that comes up over the game and opens a page when
// tapped (an ad) must not: it would take the tap meant for the control.
bool CoversAControl(const GameObject* obj);

// Something takes the whole screen (an ad, a dialog, a full-screen panel): every held key,
// touch, pad button and on-screen button lets go, the script runner's press among them, as a
// phone's do when a window takes the focus. The on-screen buttons hear their release in the
// next frame's pointer events (the script's at once); a finger still down presses afresh only
// when it moves or lands again.
void ReleaseHeld();

}  // namespace ui

}  // namespace zk
