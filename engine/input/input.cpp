#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace zk {

namespace {

struct KeyNameEntry {
    KeyCode key;
    const char* name;
};

// Script names first (KeyName returns them), engine-style aliases after.
constexpr KeyNameEntry kNamed[] = {
    {KeyCode::Space, "Space"},         {KeyCode::Escape, "Escape"},
    {KeyCode::Return, "Return"},       {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"}, {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"}, {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"}, {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},   {KeyCode::UpArrow, "Up"},
    {KeyCode::DownArrow, "Down"},      {KeyCode::LeftArrow, "Left"},
    {KeyCode::RightArrow, "Right"},    {KeyCode::Mouse0, "Mouse0"},
    {KeyCode::Mouse1, "Mouse1"},       {KeyCode::Mouse2, "Mouse2"},
    {KeyCode::UpArrow, "UpArrow"},     {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::Return, "Enter"},
};

// Feeding makes the world's input system; reading does not (a renderer asking about the cursor
// from inside a frame hook must not add a system while the hooks run).
InputSystem* Sys() { return World::Exists() ? &World::Current().GetSystem<InputSystem>() : nullptr; }
InputSystem* Find() { return World::Exists() ? World::Current().FindSystem<InputSystem>() : nullptr; }

// The keyboard keys behind each of the two named axes.
struct AxisKeys {
    const char* name;
    KeyCode negative[2];
    KeyCode positive[2];
};
constexpr AxisKeys kKeyAxes[] = {
    {"Horizontal", {KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}},
    {"Vertical", {KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}},
};

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = name[0];
        if (std::isalpha(static_cast<unsigned char>(c)))
            return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::toupper(static_cast<unsigned char>(c)) - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        return KeyCode::None;
    }
    if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
    for (const auto& e : kNamed)
        if (name == e.name) return e.key;
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    static const std::array<std::string, 36> simple = [] {
        std::array<std::string, 36> a;
        for (int i = 0; i < 26; ++i) a[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i));
        for (int i = 0; i < 10; ++i) a[static_cast<size_t>(26 + i)] = std::string(1, static_cast<char>('0' + i));
        return a;
    }();
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Alpha9))
        return simple[static_cast<size_t>(k - static_cast<int>(KeyCode::A))];
    for (const auto& e : kNamed)
        if (e.key == key) return e.name;
    return "None";
}

// --- the system -------------------------------------------------------------------------------

void InputSystem::Sample() {
    if (sampledFrame_ == Time::frameCount) return;
    sampledFrame_ = Time::frameCount;

    // Widgets first: what they press (on-screen key buttons) counts in this frame's keys.
    dispatching_.swap(pendingEvents_);
    pendingEvents_.clear();
    if (dispatcher_)
        for (const PointerEvent& e : dispatching_) dispatcher_(e);
    dispatching_.clear();

    for (auto& k : keys_) {
        bool wasHeld = k.held;
        // A key that went down and up again between two frames is held for one frame.
        k.held = k.physicalPending || k.physicalWentDown || k.virtualHolders > 0 || k.virtualWentDown;
        k.physicalHeld = k.physicalPending || k.physicalWentDown;
        k.down = k.held && !wasHeld;
        k.up = !k.held && wasHeld;
        k.physicalWentDown = k.virtualWentDown = false;
    }

    frameMotion_ = pendingMotion_;
    pendingMotion_ = Vector2(0.0f);

    for (const auto& a : kKeyAxes) axes_.try_emplace(a.name);
    const float dt = std::max(0.0f, Time::unscaledDeltaTime);
    for (auto& [name, axis] : axes_) {
        bool pos = axis.positive > 0, neg = axis.negative > 0;
        for (const auto& a : kKeyAxes) {
            if (name != a.name) continue;
            for (KeyCode k : a.positive) pos = pos || Held(k);
            for (KeyCode k : a.negative) neg = neg || Held(k);
        }
        axis.raw = static_cast<float>(pos) - static_cast<float>(neg);
        // Reversing snaps through zero, so a change of direction answers at once.
        if (axis.raw * axis.value < 0.0f) axis.value = 0.0f;
        if (axis.raw != 0.0f)
            axis.value = MoveTowards(axis.value, axis.raw, Input::sensitivity * dt);
        else
            axis.value = MoveTowards(axis.value, 0.0f, Input::gravity * dt);
    }
}

float InputSystem::Axis(std::string_view name, bool raw) {
    if (auto it = held_.find(name); it != held_.end()) return it->second;
    if (name == "Mouse X") return frameMotion_.x * Input::mouseSensitivity;
    if (name == "Mouse Y") return frameMotion_.y * Input::mouseSensitivity;
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        bool known = false;
        for (const auto& a : kKeyAxes) known = known || name == a.name;
        if (!known) {
            if (std::find(warnedAxes_.begin(), warnedAxes_.end(), name) == warnedAxes_.end()) {
                warnedAxes_.emplace_back(name);
                Debug::LogWarning("Input: no axis named \"" + std::string(name) + "\"");
            }
        }
        return 0.0f;
    }
    return raw ? it->second.raw : it->second.value;
}

void InputSystem::SetKey(KeyCode k, bool down) {
    if (!Valid(k)) return;
    Key& key = keys_[Index(k)];
    if (down && !key.physicalPending) key.physicalWentDown = true;
    bool changed = key.physicalPending != down;
    key.physicalPending = down;
    if (changed && k == KeyCode::Mouse0 && primaryFinger_ < 0)
        QueuePointer(down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, -1);
}

void InputSystem::PressVirtualKey(KeyCode k) {
    if (!Valid(k)) return;
    Key& key = keys_[Index(k)];
    if (key.virtualHolders++ == 0) key.virtualWentDown = true;
}

void InputSystem::ReleaseVirtualKey(KeyCode k) {
    if (!Valid(k)) return;
    Key& key = keys_[Index(k)];
    if (key.virtualHolders > 0) --key.virtualHolders;
}

void InputSystem::PressVirtualAxis(std::string_view name, float direction) {
    auto& a = axes_[std::string(name)];
    if (direction > 0.0f) ++a.positive;
    else if (direction < 0.0f) ++a.negative;
}

void InputSystem::ReleaseVirtualAxis(std::string_view name, float direction) {
    auto it = axes_.find(name);
    if (it == axes_.end()) return;
    if (direction > 0.0f && it->second.positive > 0) --it->second.positive;
    else if (direction < 0.0f && it->second.negative > 0) --it->second.negative;
}

void InputSystem::ReleaseAxis(std::string_view name) {
    if (auto it = held_.find(name); it != held_.end()) held_.erase(it);
}

void InputSystem::QueuePointer(PointerEvent::Kind kind, int id) { QueuePointerAt(kind, id, pointer_); }

void InputSystem::QueuePointerAt(PointerEvent::Kind kind, int id, Vector2 at) {
    // Nobody may be reading (no UI in this world): keep only a bounded backlog.
    if (pendingEvents_.size() >= 1024) pendingEvents_.erase(pendingEvents_.begin());
    pendingEvents_.push_back(PointerEvent{kind, at, id, Vector2(0.0f)});
}

void InputSystem::AddScroll(Vector2 notches) {
    if (!(std::isfinite(notches.x) && std::isfinite(notches.y)) || notches == Vector2(0.0f)) return;
    QueuePointerAt(PointerEvent::Kind::Scroll, -1, pointer_);
    pendingEvents_.back().scroll = notches;
}

void InputSystem::SetPointerPosition(Vector2 p) {
    if (p == pointer_) return;
    pointer_ = p;
    if (primaryFinger_ < 0) QueuePointer(PointerEvent::Kind::Move, -1);
}

void InputSystem::SetTouch(int fingerId, Vector2 p, bool down) {
    const auto known = touches_.find(fingerId);
    const bool wasDown = known != touches_.end();
    const Vector2 was = wasDown ? known->second : p;
    if (down) {
        touches_[fingerId] = p;
        if (!wasDown && primaryFinger_ < 0 && !keys_[Index(KeyCode::Mouse0)].physicalPending) {
            primaryFinger_ = fingerId;
            pointer_ = p;
            SetKey(KeyCode::Mouse0, true);
            QueuePointer(PointerEvent::Kind::Down, fingerId);
        } else if (fingerId == primaryFinger_) {
            if (p != pointer_) {
                pendingMotion_ += p - pointer_;
                pointer_ = p;
                QueuePointer(PointerEvent::Kind::Move, fingerId);
            }
        } else if (!wasDown) {
            // Every other finger presses the widgets under it as a pointer of its own: a thumb
            // on the gas and another on the steering at once.
            QueuePointerAt(PointerEvent::Kind::Down, fingerId, p);
        } else if (p != was) {
            QueuePointerAt(PointerEvent::Kind::Move, fingerId, p);
        }
        return;
    }
    if (!wasDown && fingerId != primaryFinger_) return;
    touches_.erase(fingerId);
    if (fingerId != primaryFinger_) {
        if (p != was) QueuePointerAt(PointerEvent::Kind::Move, fingerId, p);
        QueuePointerAt(PointerEvent::Kind::Up, fingerId, p);
        return;
    }
    if (p != pointer_) {
        pendingMotion_ += p - pointer_;
        pointer_ = p;
        QueuePointer(PointerEvent::Kind::Move, fingerId);
    }
    QueuePointer(PointerEvent::Kind::Up, fingerId);
    SetKey(KeyCode::Mouse0, false);  // before the finger is let go: queues no second up
    primaryFinger_ = -1;
}

void InputSystem::ReleaseAll() {
    if (primaryFinger_ >= 0) SetTouch(primaryFinger_, pointer_, false);
    while (!touches_.empty()) SetTouch(touches_.begin()->first, touches_.begin()->second, false);
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].physicalPending) SetKey(static_cast<KeyCode>(i), false);
        keys_[i].virtualHolders = 0;
        keys_[i].physicalWentDown = keys_[i].virtualWentDown = false;
    }
    for (auto& [name, a] : axes_) a.positive = a.negative = 0;
    touches_.clear();
    held_.clear();
    pendingMotion_ = Vector2(0.0f);
}

// --- the facade -------------------------------------------------------------------------------

bool Input::GetKey(KeyCode key) { auto* s = Find(); return s && s->Held(key); }
bool Input::GetKeyDown(KeyCode key) { auto* s = Find(); return s && s->Down(key); }
bool Input::GetKeyUp(KeyCode key) { auto* s = Find(); return s && s->Up(key); }
bool Input::GetPhysicalKey(KeyCode key) { auto* s = Find(); return s && s->PhysicalHeld(key); }
float Input::GetAxis(std::string_view name) { auto* s = Find(); return s ? s->Axis(name, false) : 0.0f; }
float Input::GetAxisRaw(std::string_view name) { auto* s = Find(); return s ? s->Axis(name, true) : 0.0f; }
Vector2 Input::mousePosition() { auto* s = Find(); return s ? s->pointerPosition() : Vector2(0.0f); }
bool Input::pointerHeld() { return GetKey(KeyCode::Mouse0); }
int Input::touchCount() { auto* s = Find(); return s ? s->touchCount() : 0; }

void Input::SetKeyState(KeyCode key, bool down) { if (auto* s = Sys()) s->SetKey(key, down); }
void Input::PressVirtualKey(KeyCode key) { if (auto* s = Sys()) s->PressVirtualKey(key); }
void Input::ReleaseVirtualKey(KeyCode key) { if (auto* s = Sys()) s->ReleaseVirtualKey(key); }
void Input::PressVirtualAxis(std::string_view name, float direction) {
    if (auto* s = Sys()) s->PressVirtualAxis(name, direction);
}
void Input::ReleaseVirtualAxis(std::string_view name, float direction) {
    if (auto* s = Sys()) s->ReleaseVirtualAxis(name, direction);
}
void Input::HoldAxis(std::string_view name, float value) {
    if (auto* s = Sys()) s->HoldAxis(name, std::isfinite(value) ? value : 0.0f);
}
void Input::ReleaseAxis(std::string_view name) { if (auto* s = Sys()) s->ReleaseAxis(name); }
void Input::AddMouseMotion(float dx, float dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    if (auto* s = Sys()) s->AddMouseMotion(Vector2(dx, dy));
}
void Input::SetPointerPosition(Vector2 p) { if (auto* s = Sys()) s->SetPointerPosition(p); }
void Input::AddMouseScroll(Vector2 notches) { if (auto* s = Sys()) s->AddScroll(notches); }
void Input::SetTouch(int fingerId, Vector2 p, bool down) { if (auto* s = Sys()) s->SetTouch(fingerId, p, down); }
void Input::ReleaseAll() { if (auto* s = Sys()) s->ReleaseAll(); }

CursorLockMode Cursor::lockState() { auto* s = Find(); return s ? s->lockState : CursorLockMode::None; }
void Cursor::SetLockState(CursorLockMode mode) { if (auto* s = Sys()) s->lockState = mode; }
bool Cursor::visible() { auto* s = Find(); return s ? s->cursorVisible : true; }
void Cursor::SetVisible(bool v) { if (auto* s = Sys()) s->cursorVisible = v; }

}  // namespace zk
