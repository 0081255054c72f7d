#include "engine/ui/navigation.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/device.h"
#include "engine/scene/describe.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"

namespace zk {

namespace {

constexpr int kPadPointer = -3;  // the pointer id of a pad's press, apart from the script's

UiSystem* System() { return World::Exists() ? World::Current().FindSystem<UiSystem>() : nullptr; }

bool Inside(const GameObject* obj, const GameObject* root) {
    for (const GameObject* o = obj; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The first object from `obj` up that a pointer landing on it would press or drag.
GameObject* Pressable(GameObject* obj) {
    for (GameObject* o = obj; o; o = o->parent()) {
        if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return o;
        if (auto* s = o->GetComponent<Slider>(); s && s->isActiveAndEnabled()) return o;
    }
    return nullptr;
}

Vector2 Towards(Navigator::Dir d) {
    switch (d) {
        case Navigator::Dir::Up: return Vector2(0.0f, 1.0f);
        case Navigator::Dir::Down: return Vector2(0.0f, -1.0f);
        case Navigator::Dir::Left: return Vector2(-1.0f, 0.0f);
        case Navigator::Dir::Right: return Vector2(1.0f, 0.0f);
        case Navigator::Dir::None: break;
    }
    return Vector2(0.0f);
}

}  // namespace

// --- MenuPanel --------------------------------------------------------------------------------

void MenuPanel::Describe(Schema<MenuPanel>& s) {
    s.Field("firstSelected", &MenuPanel::firstSelected)
        .Field("modal", &MenuPanel::modal)
        // The world's selection (the same on every panel): "@path", or null for none.
        .Property<Ref<GameObject>>("selected",
                                   [](const MenuPanel&) {
                                       UiSystem* sys = System();
                                       return Ref<GameObject>(sys ? sys->navigation().selected() : nullptr);
                                   },
                                   nullptr)
        .Op("SelectFirst", &MenuPanel::SelectFirst);
}

namespace {
// Whether the object's rectangle covers the whole screen.
bool CoversScreen(const GameObject* obj) {
    const Rect r = ui::ScreenRect(obj);
    const DeviceInfo& d = Device::Info();
    const float w = static_cast<float>(d.ScreenWidth()), h = static_cast<float>(d.ScreenHeight());
    constexpr float kSlack = 0.5f;
    return !r.empty() && r.x <= kSlack && r.y <= kSlack && r.x + r.width >= w - kSlack && r.y + r.height >= h - kSlack;
}
}  // namespace

void MenuPanel::OnEnable() {
    if (!World::Exists()) return;
    World::Current().GetSystem<UiSystem>().navigation().AddPanel(this);
    // A panel that takes the whole screen (a pause or end-of-level panel, a dialog) lets go of
    // what was held on the screen before it: a finger on the gas, a held key or pad button, as
    // a phone's do when a window takes the focus.
    if (modal && CoversScreen(gameObject())) ui::ReleaseHeld();
}

void MenuPanel::OnDisable() {
    if (UiSystem* sys = System()) sys->navigation().RemovePanel(this);
}

void MenuPanel::SelectFirst() {
    UiSystem* sys = System();
    if (!sys || !isActiveAndEnabled()) return;
    Navigator& nav = sys->navigation();
    nav.Collect(*sys);
    if (nav.openPanel() != this) return;
    nav.Select(nav.StartOf(this), *sys);
}

// --- Navigator --------------------------------------------------------------------------------

void Navigator::AddPanel(MenuPanel* p) {
    RemovePanel(p);
    shownPanels_.emplace_back(p);
}

void Navigator::RemovePanel(MenuPanel* p) {
    std::erase_if(shownPanels_, [p](const Ref<MenuPanel>& r) { return !r || r.get() == p; });
}

void Navigator::Walk(GameObject* o, bool root) {
    if (!o->activeInHierarchy()) return;
    // The same subtrees the pointer reaches: a canvas that sorts on its own is walked in its
    // turn, a group that lets the pointer through hides its buttons from the pad as well.
    if (!root)
        if (auto* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->SortsOnItsOwn()) return;
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    if (auto* p = o->GetComponent<MenuPanel>(); p && p->isActiveAndEnabled()) panels_.push_back(p);
    Button* b = o->GetComponent<Button>();
    if (b && !(b->isActiveAndEnabled() && b->IsInteractable())) b = nullptr;
    Slider* s = o->GetComponent<Slider>();
    if (s && !(s->isActiveAndEnabled() && s->IsInteractable())) s = nullptr;
    if (b || s) {
        Rect r = ui::ScreenRect(o);
        if (!r.empty()) everywhere_.push_back(Candidate{o, r, b, s});
    }
    for (const auto& child : o->children()) Walk(child.get(), false);
}

const std::vector<Navigator::Candidate>& Navigator::Collect(UiSystem& sys, bool forPadButtons) {
    panels_.clear();
    everywhere_.clear();
    candidates_.clear();
    sys.SortedCanvases(canvases_);
    for (Canvas* c : canvases_)
        if (c->SortsOnItsOwn()) Walk(c->gameObject(), true);
    MenuPanel* top = panels_.empty() ? nullptr : panels_.back();
    // Driving with the pad, no menu open: nothing to reach unless a pad button went down.
    if (top || forPadButtons)
        for (const Candidate& c : everywhere_)
            if (!top || !top->modal || Inside(c.obj, top->gameObject())) candidates_.push_back(c);
    // Only what a pointer would press at its centre: covered ones are out of reach.
    std::erase_if(candidates_, [&](const Candidate& c) { return Pressable(sys.Raycast(c.rect.center())) != c.obj; });
    if (top != panel_.get()) {
        // Kept for a way back from panel to panel (the settings closed over the main menu);
        // a menu that closed to the game opens afresh (a pause menu on its resume button).
        if (MenuPanel* old = panel_.get(); old && top && selected_) Remember(old, selected_.get());
        if (!top) memory_.clear();
        panel_ = Ref<MenuPanel>(top);
        selected_.reset();
    }
    if (selected_ && !IsCandidate(selected_.get())) selected_.reset();
    // Without a panel there is nothing to walk: the level's own buttons are left to the pointer.
    if (!top) selected_.reset();
    // In use, the pad keeps a selection on whatever panel opens.
    if (top && shown_ && !selected_) selected_ = Ref<GameObject>(StartOf(top));
    return candidates_;
}

bool Navigator::IsCandidate(const GameObject* obj) const {
    for (const Candidate& c : candidates_)
        if (c.obj == obj) return true;
    return false;
}

void Navigator::Remember(MenuPanel* panel, GameObject* obj) {
    std::erase_if(memory_, [&](const Memory& m) { return !m.panel || m.panel.get() == panel; });
    memory_.push_back(Memory{Ref<MenuPanel>(panel), Ref<GameObject>(obj)});
}

GameObject* Navigator::StartOf(MenuPanel* panel) const {
    if (!panel) return nullptr;
    for (const Memory& m : memory_)
        if (m.panel.get() == panel && m.selected && IsCandidate(m.selected.get())) return m.selected.get();
    if (GameObject* first = panel->firstSelected.get(); first && IsCandidate(first)) return first;
    // The top-left one, the panel's own before any outside it (a panel that is not modal).
    const Candidate* best = nullptr;
    auto better = [](const Candidate& a, const Candidate& b) {
        const float ay = a.rect.y + a.rect.height, by = b.rect.y + b.rect.height;
        // Tops within a few pixels count as one row.
        if (std::fabs(ay - by) > 4.0f) return ay > by;
        return a.rect.x < b.rect.x;
    };
    for (int pass = 0; pass < 2 && !best; ++pass)
        for (const Candidate& c : candidates_)
            if ((pass == 1 || Inside(c.obj, panel->gameObject())) && (!best || better(c, *best))) best = &c;
    return best ? best->obj : nullptr;
}

bool Navigator::Select(GameObject* obj, UiSystem& sys) {
    Collect(sys);
    if (!obj || !IsCandidate(obj)) return false;
    selected_ = Ref<GameObject>(obj);
    shown_ = true;
    return true;
}

bool Navigator::Wake() {
    if (selected_ && shown_) return false;
    shown_ = true;
    if (!selected_) selected_ = Ref<GameObject>(StartOf(panel_.get()));
    return true;
}

void Navigator::Move(Dir d) {
    GameObject* sel = selected_.get();
    if (!sel || d == Dir::None) return;
    const Candidate* from = nullptr;
    for (const Candidate& c : candidates_)
        if (c.obj == sel) from = &c;
    if (!from) return;
    // A slider takes its own axis as steps of its value: a tenth of its range, or one.
    if (Slider* s = from->slider; s && (d == Dir::Left || d == Dir::Right)) {
        const float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) * 0.1f;
        s->SetValue(s->value() + (d == Dir::Right ? step : -step));
        return;
    }
    const Vector2 dir = Towards(d), at = from->rect.center();
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    for (const Candidate& c : candidates_) {
        if (c.obj == sel) continue;
        const Vector2 v = c.rect.center() - at;
        const float along = glm::dot(v, dir);
        if (along < 1.0f) continue;
        // Off the straight line costs twice its distance: the next one in the row or column
        // before a nearer one beside it.
        const float across = std::fabs(v.x * dir.y - v.y * dir.x);
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    if (best) selected_ = Ref<GameObject>(best->obj);
}

void Navigator::Submit(UiSystem& sys) {
    GameObject* obj = selected_.get();
    if (!obj || !obj->GetComponent<Button>()) return;  // a slider is moved, not pressed
    // A tap on it, so everything listening to the pointer there hears it as from a finger.
    const Vector2 at = ui::ScreenRect(obj).center();
    UiSystem::PressState press;
    sys.Down(press, obj, at, kPadPointer);
    sys.Up(press, obj, at);
}

void Navigator::Frame(UiSystem& sys) {
    InputSystem* in = World::Current().FindSystem<InputSystem>();
    if (!in) return;
    const bool pads = in->padCount() > 0;

    Dir d = Dir::None;
    if (pads) {
        if (in->PadHeld(PadButton::DPadUp)) d = Dir::Up;
        else if (in->PadHeld(PadButton::DPadDown)) d = Dir::Down;
        else if (in->PadHeld(PadButton::DPadLeft)) d = Dir::Left;
        else if (in->PadHeld(PadButton::DPadRight)) d = Dir::Right;
        else {
            const float x = in->PadAxisValue(PadAxis::LeftX), y = in->PadAxisValue(PadAxis::LeftY);
            if (std::max(std::fabs(x), std::fabs(y)) >= stickPoint)
                d = std::fabs(x) > std::fabs(y) ? (x > 0.0f ? Dir::Right : Dir::Left) : (y > 0.0f ? Dir::Up : Dir::Down);
        }
    }
    if (d == Dir::None) {
        if (in->Held(KeyCode::UpArrow)) d = Dir::Up;
        else if (in->Held(KeyCode::DownArrow)) d = Dir::Down;
        else if (in->Held(KeyCode::LeftArrow)) d = Dir::Left;
        else if (in->Held(KeyCode::RightArrow)) d = Dir::Right;
    }
    const double now = Time::realtimeSinceStartup;
    bool step = false;
    if (d == Dir::None) {
        held_ = Dir::None;
    } else if (d != held_) {
        held_ = d;
        nextRepeat_ = now + repeatDelay;
        step = true;
    } else if (now >= nextRepeat_) {
        // On the beat, not from the frame that noticed it: frames do not stretch the rate.
        nextRepeat_ += repeatInterval;
        if (nextRepeat_ <= now) nextRepeat_ = now + repeatInterval;
        step = true;
    }
    const bool padSubmit = pads && in->PadDown(PadButton::A);
    const bool keySubmit = in->Down(KeyCode::Return);
    // Escape is the keyboard's B: back, close, resume, in an open menu.
    const bool keyBack = in->Down(KeyCode::Escape);
    bool padPressed = false;
    if (pads)
        for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
            padPressed = padPressed || in->PadDown(static_cast<PadButton>(b));
    if (!step && !padSubmit && !keySubmit && !keyBack && !padPressed && !selected_ && !shown_) return;
    // No menu shown and no pad button to look for: the level's own buttons are not walked.
    bool anyPanel = false;
    for (const auto& r : shownPanels_) anyPanel = anyPanel || (r && r->isActiveAndEnabled());
    if (!anyPanel && !padPressed) {
        if (panel_ || selected_) Collect(sys);  // lets go of the last menu's selection
        return;
    }

    Collect(sys, padPressed);
    MenuPanel* top = panel_.get();
    // Pushes and presses walk menus only while one is open: elsewhere the stick and the arrows
    // drive.
    if (top && (step || padSubmit || keySubmit)) {
        if (!Wake()) {
            if (step) Move(d);
            else Submit(sys);
        }
        return;
    }
    // A pad button bound to a button in reach: the topmost such one is pressed.
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
        const auto b = static_cast<PadButton>(i);
        if (!(pads && in->PadDown(b)) && !(b == PadButton::B && keyBack && top)) continue;
        const Candidate* hit = nullptr;
        for (const Candidate& c : candidates_)
            if (c.button && c.button->padButton == b) hit = &c;
        if (!hit) continue;
        const Vector2 at = hit->rect.center();
        UiSystem::PressState press;
        sys.Down(press, hit->obj, at, kPadPointer);
        sys.Up(press, hit->obj, at);
        return;  // one press a frame: it may have changed what is shown
    }
}

namespace ui {

bool IsSelected(const GameObject* obj) {
    UiSystem* sys = System();
    return obj && sys && sys->navigation().shown() && sys->navigation().selected() == obj;
}

}  // namespace ui

}  // namespace zk
