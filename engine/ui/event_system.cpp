#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/guarded.h"
#include "engine/ui/widgets.h"

namespace zk {

namespace {

// The first object from `obj` up whose shown, enabled components take events of this kind.
template <class Handler>
GameObject* HandlerOf(GameObject* obj) {
    for (GameObject* o = obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return o;
    return nullptr;
}

// Calls every taker of the event on `obj`. A call may add components or hide the object:
// the list is taken first and each is checked again before its call.
// A handler that throws is logged with its component and the moment; the others still run.
template <class Handler, class Fn>
void Send(GameObject* obj, const char* moment, Fn&& fn) {
    if (!obj) return;
    std::vector<Ref<Component>> takers;
    for (const auto& c : obj->components())
        if (dynamic_cast<Handler*>(c.get())) takers.emplace_back(c.get());
    for (auto& r : takers) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Guarded(c, moment, [&] { fn(*dynamic_cast<Handler*>(c)); });
    }
}

// An object a finger holds while it is on it (the on-screen buttons).
bool IsHeldControl(const GameObject* o) {
    if (!o) return false;
    for (const auto& c : o->components())
        if (dynamic_cast<IFingerHeldControl*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

bool IsRaycastTarget(const GameObject* o) {
    for (const auto& c : o->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget) return true;
    return false;
}

void Collect(GameObject* o, const ui::NodeSpace& space, Vector2 p, std::vector<GameObject*>& hits, bool root = true) {
    if (!o->activeInHierarchy()) return;
    // A canvas inside that sorts on its own is hit in its own turn.
    if (!root)
        if (auto* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->SortsOnItsOwn()) return;
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    if (IsRaycastTarget(o) && ui::ScreenRectOf(space).Contains(p)) hits.push_back(o);
    for (const auto& child : o->children()) Collect(child.get(), ui::ChildSpace(space, child.get()), p, hits, false);
}

}  // namespace

UiSystem::UiSystem() {
    fingers_.reserve(10);  // a hand's worth: fingers landing and lifting allocate nothing
    canvasScratch_.reserve(Navigator::kCanvasRoom);  // a canvas coming up does not grow it
    World::Current().GetSystem<InputSystem>().SetPointerDispatcher([this](const PointerEvent& e) { Dispatch(e); });
}

void UiSystem::BeginFrame() {
    // Pointer events are handed over while input samples; make sure that happened this frame
    // even when this system's hook runs first.
    if (auto* in = World::Current().FindSystem<InputSystem>()) in->Sample();
    navigator_.Frame(*this);
}

void UiSystem::AddCanvas(Canvas* c) {
    RemoveCanvas(c);
    canvases_.emplace_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    SortedCanvases(out);
    return out;
}

void UiSystem::SortedCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (const auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // The shown order is unique, so the order is total and a plain sort (which needs no
    // buffer) is as repeatable as a stable one.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->shownOrder() < b->shownOrder();
    });
}

void UiSystem::CollectHits(Vector2 p, std::vector<GameObject*>& hits) const {
    hits.clear();
    SortedCanvases(canvasScratch_);
    for (Canvas* c : canvasScratch_) {
        GameObject* root = c->gameObject();
        // A canvas inside another is laid out by the outer one, and hit as part of it unless
        // it sorts on its own.
        if (!c->SortsOnItsOwn()) continue;
        const bool nested = root->parent() && ui::CanvasOf(root->parent());
        Collect(root, nested ? ui::SpaceOf(root) : ui::RootSpace(*c), p, hits);
    }
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 p) const {
    std::vector<GameObject*> hits;
    CollectHits(p, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* UiSystem::Raycast(Vector2 p) const {
    CollectHits(p, hitScratch_);
    return hitScratch_.empty() ? nullptr : hitScratch_.back();
}

UiSystem::PressState* UiSystem::PressOf(int pointerId, bool make) {
    if (pointerId < 0) return &pointer_;
    for (Finger& f : fingers_)
        if (f.id == pointerId) return &f.press;
    if (!make) return nullptr;
    fingers_.push_back(Finger{pointerId, {}});
    return &fingers_.back().press;
}

void UiSystem::Dispatch(const PointerEvent& e) {
    // The mouse or a finger at work: the pad's selection steps out of its way.
    if (e.kind == PointerEvent::Kind::Down || e.kind == PointerEvent::Kind::Scroll) navigator_.PointerUsed();
    if (e.kind == PointerEvent::Kind::Scroll) {
        PointerEventData d;
        d.position = e.position;
        d.pointerId = e.pointerId;
        d.scrollDelta = e.scroll;
        Send<IScrollHandler>(HandlerOf<IScrollHandler>(Raycast(e.position)), "OnScroll",
                             [&](IScrollHandler& h) { h.OnScroll(d); });
        return;
    }
    // The mouse is one pointer; each finger is another, with a press of its own.
    PressState* p = PressOf(e.pointerId, e.kind == PointerEvent::Kind::Down);
    if (!p) return;
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            if (p->active) Up(*p, Raycast(p->data.position), p->data.position);
            Down(*p, Raycast(e.position), e.position, e.pointerId);
            break;
        case PointerEvent::Kind::Move: Move(*p, e.position); break;
        case PointerEvent::Kind::Scroll: break;
        case PointerEvent::Kind::Up:
            if (p->active) Up(*p, Raycast(e.position), e.position);
            // The handlers may have pressed with other fingers meanwhile: found again by id.
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.pointerId && !f.press.active; });
            break;
    }
}

void UiSystem::Down(PressState& p, GameObject* hit, Vector2 pos, int id) {
    p = PressState{};
    p.active = true;
    p.data.position = p.data.pressPosition = pos;
    p.data.pointerId = id;
    GameObject* pressed = HandlerOf<IPointerDownHandler>(hit);
    GameObject* clickable = HandlerOf<IPointerClickHandler>(hit);
    p.pressed = pressed ? pressed : clickable;
    p.clickable = clickable;
    p.dragged = HandlerOf<IDragHandler>(hit);
    p.data.pressed = p.pressed.get();
    p.followsPointer = !hit || IsHeldControl(pressed);
    Send<IPointerDownHandler>(pressed, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void UiSystem::Slide(PressState& p, Vector2 pos) {
    GameObject* under = HandlerOf<IPointerDownHandler>(Raycast(pos));
    if (!IsHeldControl(under)) under = nullptr;
    GameObject* held = p.pressed.get();
    if (under == held) return;
    Send<IPointerUpHandler>(held, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    // The handlers may have ended the press (a control that hid the screen lets all go).
    if (!p.active) return;
    p.pressed = under;
    GameObject* clickable = HandlerOf<IPointerClickHandler>(under);
    p.clickable = clickable == under ? clickable : nullptr;
    p.data.pressed = under;
    p.data.pressPosition = pos;
    Send<IPointerDownHandler>(under, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void UiSystem::Move(PressState& p, Vector2 pos) {
    if (!p.active) return;
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    if (p.followsPointer) Slide(p, pos);
    GameObject* dragged = p.dragged.get();
    if (!dragged) return;
    if (!p.data.dragging) {
        if (glm::length(pos - p.data.pressPosition) < dragThreshold) return;
        p.data.dragging = true;
        // A drag that belongs to something else (a scroll list under a button) takes the
        // press away from the pressed object: no click follows.
        if (GameObject* pressed = p.pressed.get(); pressed && pressed != dragged) {
            Send<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
            p.pressed.reset();
            p.clickable.reset();
            p.data.pressed = nullptr;
        }
        Send<IBeginDragHandler>(dragged, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    }
    if ((dragged = p.dragged.get()))
        Send<IDragHandler>(dragged, "OnDrag", [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void UiSystem::Up(PressState& p, GameObject* over, Vector2 pos) {
    if (!p.active) return;
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    PressState done = p;
    p = PressState{};
    Send<IPointerUpHandler>(done.pressed.get(), "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(done.data); });
    GameObject* clickable = done.clickable.get();
    if (clickable && HandlerOf<IPointerClickHandler>(over) == clickable)
        Send<IPointerClickHandler>(clickable, "OnPointerClick",
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(done.data); });
    if (done.data.dragging)
        Send<IEndDragHandler>(done.dragged.get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(done.data); });
}

namespace ui {

namespace {
UiSystem* System() { return World::Exists() ? &World::Current().GetSystem<UiSystem>() : nullptr; }
bool Shown(const GameObject* obj) { return obj && obj->activeInHierarchy() && !obj->destroyRequested(); }
constexpr int kScriptPointer = -2;
}  // namespace

bool Press(GameObject* obj) {
    UiSystem* sys = System();
    if (!sys || !Shown(obj)) return false;
    auto& p = sys->scriptedPress();
    if (p.active) sys->Up(p, nullptr, p.data.position);
    sys->Down(p, obj, ScreenRect(obj).center(), kScriptPointer);
    return true;
}

bool Release(GameObject* obj) {
    UiSystem* sys = System();
    if (!sys || !obj) return false;
    auto& p = sys->scriptedPress();
    if (!p.active) return false;
    sys->Up(p, Shown(obj) ? obj : nullptr, Shown(obj) ? ScreenRect(obj).center() : p.data.position);
    return true;
}

bool IsControl(const GameObject* obj) {
    if (!obj) return false;
    bool takes = false, hittable = false;
    for (const auto& c : obj->components()) {
        Component* k = c.get();
        if (!k->enabled()) continue;
        if (auto* b = dynamic_cast<Button*>(k); b && !b->IsInteractable()) return false;
        if (auto* s = dynamic_cast<Slider*>(k); s && !s->IsInteractable()) return false;
        if (dynamic_cast<IPointerDownHandler*>(k) || dynamic_cast<IPointerClickHandler*>(k) || dynamic_cast<IDragHandler*>(k))
            takes = true;
        if (auto* g = dynamic_cast<Graphic*>(k); g && g->raycastTarget) hittable = true;
    }
    return takes && hittable;
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return !a.empty() && !b.empty() && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool AnyControlUnder(const GameObject* o, const GameObject* skip, const Rect& area) {
    if (o == skip || !o->activeInHierarchy()) return false;
    if (IsControl(o) && Overlap(ScreenRect(o), area)) return true;
    for (const auto& child : o->children())
        if (AnyControlUnder(child.get(), skip, area)) return true;
    return false;
}
}  // namespace

bool CoversAControl(const GameObject* obj) {
    UiSystem* sys = System();
    if (!sys || !obj) return false;
    const Rect area = ScreenRect(obj);
    if (area.empty()) return false;
    // Its own canvas's other pieces are its fellows (the other ads of an ads screen), not the
    // controls it must keep clear of.
    const Canvas* own = CanvasOf(obj);
    for (Canvas* c : sys->SortedCanvases())
        if (c != own && c->SortsOnItsOwn() && AnyControlUnder(c->gameObject(), obj, area)) return true;
    return false;
}

void ReleaseHeld() {
    Input::ReleaseAll();
    UiSystem* sys = World::Exists() ? World::Current().FindSystem<UiSystem>() : nullptr;
    if (!sys) return;
    auto& p = sys->scriptedPress();
    if (p.active) sys->Up(p, nullptr, p.data.position);
}

bool Click(GameObject* obj) {
    if (!Press(obj)) return false;
    return Release(obj);
}

bool Drag(GameObject* obj, Vector2 from, Vector2 to, int steps) {
    UiSystem* sys = System();
    if (!sys || !Shown(obj)) return false;
    auto& p = sys->scriptedPress();
    if (p.active) sys->Up(p, nullptr, p.data.position);
    sys->Down(p, obj, from, kScriptPointer);
    steps = std::clamp(steps, 1, 1000);
    for (int i = 1; i <= steps; ++i)
        sys->Move(p, glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    sys->Up(p, Shown(obj) ? obj : nullptr, to);
    return true;
}

}  // namespace ui

}  // namespace zk
