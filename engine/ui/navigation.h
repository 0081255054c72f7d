// Menus with a game controller (and the arrow keys): one selected button or slider per world's
// event system, moved with the d-pad or the left stick and pressed with the pad's A (south).
//
// What can be selected is what the pointer could press: a shown, enabled, interactable Button
// or Slider whose centre a pointer would land on (canvases in sorting order, later siblings over
// earlier ones, hidden or raycast-letting-through groups skipped). Navigation runs only while a
// MenuPanel is shown; the topmost shown one is the open panel, and when it is modal the
// selection stays inside it. A move picks the nearest candidate whose centre lies ahead of the
// selected one's, favouring straight lines; a slider takes left and right as value steps.
// A button's `padButton` presses it wherever a pointer could (the pause button's Start, a
// panel's close button's B), with no menu shown too; inside the open panel when that one is
// modal. The keys do the same in an open menu: the arrows move, Return presses, Escape presses
// what B would.
//
// The selection shows up when the pad or the keys are used (the first push only shows it, on
// the open panel's `firstSelected`, else the panel's top-left candidate); a mouse press or
// wheel turn hides it until the next push, so the two never fight. A held direction repeats
// after `repeatDelay` every `repeatInterval`, in real seconds, so a frozen game's menu moves too.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/scene/describe_fwd.h"
#include "engine/ui/canvas.h"

namespace zk {

class Button;
class Slider;
class UiSystem;

// A screen of buttons that the pad can walk: the main menu's panels, a pause or end-of-level
// panel, the garage's shop.
class MenuPanel : public Component {
public:
    // Where the selection starts when the panel opens to a pad (a button or slider inside it).
    Ref<GameObject> firstSelected;
    // While the topmost shown panel, nothing outside it can be selected.
    bool modal = true;

    static void Describe(Schema<MenuPanel>& s);
    void OnEnable() override;
    void OnDisable() override;
    // Shows the selection on this panel now, where a pad's first push would: the button last
    // selected on it when it was left for another panel, else firstSelected, else its top-left
    // one. Does nothing unless it is the open panel.
    void SelectFirst();
};

class Navigator {
public:
    enum class Dir { None, Up, Down, Left, Right };

    // Its lists are made with room for a screen's worth, so that a menu coming up (a level's
    // end panel over its HUD) does not grow them in its frame.
    Navigator() {
        candidates_.reserve(kRoom);
        everywhere_.reserve(kRoom);
        panels_.reserve(kCanvasRoom);
        canvases_.reserve(kCanvasRoom);
        shownPanels_.reserve(kCanvasRoom);
    }
    static constexpr size_t kRoom = 64;        // buttons and sliders
    static constexpr size_t kCanvasRoom = 16;  // canvases and open panels

    float repeatDelay = 0.4f;      // real seconds a direction is held before it repeats
    float repeatInterval = 0.15f;  // real seconds between repeats after that
    float stickPoint = 0.5f;       // how far (after the dead zone) the stick is pushed to move

    // The selected object (null for none) and whether it is drawn: false after mouse use until
    // the pad or keys are used again.
    GameObject* selected() const { return selected_.get(); }
    bool shown() const { return shown_ && selected_.get() != nullptr; }
    // The topmost shown MenuPanel as of the last frame.
    MenuPanel* openPanel() const { return panel_.get(); }

    // One frame of the pad and keys (the UI system's BeginFrame, after input is sampled).
    void Frame(UiSystem& sys);
    // The panels shown (MenuPanel's OnEnable / OnDisable), so a frame with none and no pad
    // button pressed walks nothing.
    void AddPanel(MenuPanel* p);
    void RemovePanel(MenuPanel* p);
    // The panels shown, in the order they came up (the last one shown last; an entry may have
    // gone since).
    const std::vector<Ref<MenuPanel>>& shownPanels() const { return shownPanels_; }
    // A mouse press or wheel turn: the selection stays but is hidden.
    void PointerUsed() { shown_ = false; }
    // Selects `obj` (a candidate of the open panel, else nothing changes) and shows it.
    bool Select(GameObject* obj, UiSystem& sys);
    void Deselect() { selected_.reset(); }
    // One step from the selection towards `d` among the last collected candidates, as a pad
    // push makes it (no repeat logic).
    void Move(Dir d);
    // Presses the selected button as a tap on it would.
    void Submit(UiSystem& sys);

    // What can be selected now, in drawing order (the open panel refreshed too). With no menu
    // panel shown, nothing, unless asked for what the pad's buttons reach.
    struct Candidate {
        GameObject* obj;
        Rect rect;
        Button* button;
        Slider* slider;
    };
    const std::vector<Candidate>& Collect(UiSystem& sys, bool forPadButtons = false);
    // Where the selection starts on `panel`: remembered, firstSelected, else the top-left one.
    GameObject* StartOf(MenuPanel* panel) const;

private:
    void Walk(GameObject* o, bool root);
    bool IsCandidate(const GameObject* obj) const;
    void Remember(MenuPanel* panel, GameObject* obj);
    // Makes sure something is selected and shown; true when that needed doing (the push that
    // shows the selection does nothing else).
    bool Wake();

    Ref<GameObject> selected_;
    Ref<MenuPanel> panel_;
    bool shown_ = false;
    Dir held_ = Dir::None;
    double nextRepeat_ = 0.0;
    std::vector<Candidate> candidates_;
    std::vector<Candidate> everywhere_;  // as walked, before the open panel's limit and the reach
    std::vector<MenuPanel*> panels_;
    std::vector<Canvas*> canvases_;
    struct Memory {
        Ref<MenuPanel> panel;
        Ref<GameObject> selected;
    };
    std::vector<Memory> memory_;
    std::vector<Ref<MenuPanel>> shownPanels_;
};

namespace ui {
// Whether the object holds the selection and it is drawn (the renderer's outline, a button's
// selectedColor).
bool IsSelected(const GameObject* obj);
}  // namespace ui

}  // namespace zk
