/*
 * Maps the player's physical keys and pad controls onto the keys game code asks for, and keeps
 * held, down and up for each named action. Install checks and stores the table, BindKey and
 * BindPad edit it, and Apply runs over it with the device state to produce the mapped keys. The
 * action list and the state list run in parallel by index, so the two must change together. A
 * capture runs beside this: BeginCapture waits, Caught stores the first press and TakeCaptured
 * hands it over.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

bool IsMouse(KeyCode k) { return k == KeyCode::Mouse0 || k == KeyCode::Mouse1 || k == KeyCode::Mouse2; }
// Both None and Count fail, so a key that passes can index the arrays sized by kKeys.
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
// Count fails here, since it stands for no pad control at all.
bool ValidPad(PadControl p) { return p >= PadControl::A && p < PadControl::Count; }

// Short enough for a cell of the controls screen and a button's caption.
constexpr const char* kPadLabels[] = {
    "A",            "B",             "X",            "Y",           "Back",          "Guide",
    "Start",        "L stick press", "R stick press", "L shoulder", "R shoulder",    "D-pad up",
    "D-pad down",   "D-pad left",    "D-pad right",  "L stick left", "L stick right", "L stick down",
    "L stick up",   "R stick left",  "R stick right", "R stick down", "R stick up",   "L trigger",
    "R trigger"};
// Labels are looked up by enum value, so a new PadControl needs its label at the same position;
// this catches a wrong length but not a wrong order.
static_assert(std::size(kPadLabels) == static_cast<size_t>(PadControl::Count));
}  // namespace

void BoundAction::Describe(Schema<BoundAction>& s) {
    s.Field("name", &BoundAction::name)
        .Field("label", &BoundAction::label)
        .Field("group", &BoundAction::group)
        .Field("query", &BoundAction::query)
        .Field("key", &BoundAction::key)
        .Field("pad", &BoundAction::pad)
        .Field("defaultKey", &BoundAction::defaultKey)
        .Field("defaultPad", &BoundAction::defaultPad);
}

bool Bindings::Bindable(KeyCode key) { return ValidKey(key) && !IsMouse(key); }

// Takes the list by value so that accepted rows can be moved into the table. States start afresh,
// so a key held across the call reads as newly down at the next Apply.
void Bindings::Install(std::vector<BoundAction> actions) {
    actions_.clear();
    for (BoundAction& a : actions) {
        // Find looks among the rows accepted so far, so the first of two equal names wins.
        if (a.name.empty() || Find(a.name)) continue;
        // Out-of-range codes become the "none" values here, before the row is stored.
        if (!ValidKey(a.query)) a.query = KeyCode::None;
        if (!Bindable(a.key)) a.key = KeyCode::None;
        if (!ValidPad(a.pad)) a.pad = PadControl::Count;
        actions_.push_back(std::move(a));
    }
    states_.assign(actions_.size(), State{});
    installed_ = true;
    ++version_;
}

const BoundAction* Bindings::Find(std::string_view name) const {
    for (const BoundAction& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

BoundAction* Bindings::FindMutable(std::string_view name) {
    for (BoundAction& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

// "Menus" counts as live without being listed in live_.
bool Bindings::Live(const BoundAction& a) const {
    return a.group == kMenus || std::find(live_.begin(), live_.end(), a.group) != live_.end();
}

bool Bindings::Together(const BoundAction& a, const BoundAction& b) {
    return a.group == b.group || a.group == kMenus || b.group == kMenus;
}

// With Gas on W and Brake on S in one group, binding Gas to S leaves Brake on W. Rows in groups
// that are not live together, such as Driving and Flight, may share a key and are not touched.
bool Bindings::BindKey(std::string_view action, KeyCode key, std::vector<std::string>* swapped) {
    BoundAction* a = FindMutable(action);
    if (!a || !Bindable(key)) return false;
    // Read before the loop, because displaced actions are given this key.
    const KeyCode old = a->key;
    for (BoundAction& o : actions_)
        if (&o != a && o.key == key && Together(*a, o)) {
            o.key = old;
            if (swapped) swapped->push_back(o.name);
        }
    a->key = key;
    ++version_;
    return true;
}

bool Bindings::BindPad(std::string_view action, PadControl pad, std::vector<std::string>* swapped) {
    BoundAction* a = FindMutable(action);
    if (!a || !(ValidPad(pad) || pad == PadControl::Count)) return false;
    const PadControl old = a->pad;
    for (BoundAction& o : actions_)
        if (&o != a && ValidPad(pad) && o.pad == pad && Together(*a, o)) {
            o.pad = old;
            if (swapped) swapped->push_back(o.name);
        }
    a->pad = pad;
    ++version_;
    return true;
}

void Bindings::RestoreDefaults() {
    for (BoundAction& a : actions_) {
        // A default that cannot be bound becomes none rather than leaving the player's choice in
        // place.
        a.key = Bindable(a.defaultKey) ? a.defaultKey : KeyCode::None;
        a.pad = ValidPad(a.defaultPad) ? a.defaultPad : PadControl::Count;
    }
    ++version_;
}

// Several rows may read the same query key in different groups; the live one found first in table
// order answers.
const BoundAction* Bindings::ForQuery(KeyCode query) const {
    if (!ValidKey(query)) return nullptr;
    for (const BoundAction& a : actions_)
        if (a.query == query && Live(a)) return &a;
    return nullptr;
}

// Gives None when the owning action has no key, for instance when it is bound to a pad control
// alone.
KeyCode Bindings::PhysicalFor(KeyCode query) const {
    const BoundAction* a = ForQuery(query);
    return a ? a->key : query;
}

// With Boost reading F but bound to G, pressing G sets F in the output while G itself reads up,
// and pressing the real F does nothing. `owned` marks F and `taken` marks G. An action with no
// query key marks neither, so its key still passes through.
void Bindings::Apply(const bool* physical, const bool* padPushed, bool* mapped) {
    std::array<bool, kKeys> owned{}, taken{};
    std::array<bool, kKeys> out{};
    for (size_t i = 0; i < actions_.size(); ++i) {
        const BoundAction& a = actions_[i];
        State& st = states_[i];
        bool on = false;
        // An action whose group stops being live counts as not pressed, so one that was held
        // reports a single up.
        if (Live(a)) {
            if (ValidKey(a.key)) on = physical[static_cast<size_t>(a.key)];
            if (ValidPad(a.pad)) on = on || padPushed[static_cast<size_t>(a.pad)];
            if (ValidKey(a.query)) {
                owned[static_cast<size_t>(a.query)] = true;
                if (ValidKey(a.key)) taken[static_cast<size_t>(a.key)] = true;
                if (on) out[static_cast<size_t>(a.query)] = true;
            }
        }
        // Both edges compare with the previous held value, so held must be written last.
        st.down = on && !st.held;
        st.up = !on && st.held;
        st.held = on;
    }
    for (size_t k = 0; k < kKeys; ++k) mapped[k] = !passThrough && (owned[k] || taken[k]) ? out[k] : physical[k];
}

uint8_t Bindings::StateFlags(size_t i) const {
    if (i >= states_.size()) return 0;
    const State& s = states_[i];
    return static_cast<uint8_t>((s.held ? 1 : 0) | (s.down ? 2 : 0) | (s.up ? 4 : 0));
}

// Replaces all three flags without comparing them with the old state, so a recorded edge is
// restored as it was.
void Bindings::SetStateFlags(size_t i, uint8_t flags) {
    if (i >= states_.size()) return;
    states_[i] = State{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
}

// Shares its index between the two lists, which Install keeps at the same length.
const Bindings::State* Bindings::StateOf(std::string_view name) const {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].name == name) return &states_[i];
    return nullptr;
}

bool Bindings::Held(std::string_view action) const {
    const State* s = StateOf(action);
    return s && s->held;
}
bool Bindings::Down(std::string_view action) const {
    const State* s = StateOf(action);
    return s && s->down;
}
bool Bindings::Up(std::string_view action) const {
    const State* s = StateOf(action);
    return s && s->up;
}

// Copies before clearing, so a second call gets Kind::None.
CapturedInput Bindings::TakeCaptured() {
    const CapturedInput c = captured_;
    captured_ = {};
    return c;
}

void Bindings::Caught(CapturedInput c) {
    // Reports outside a capture are dropped, and an empty report keeps the capture waiting.
    if (!capturing_ || c.kind == CapturedInput::Kind::None) return;
    captured_ = c;
    capturing_ = false;
}

std::string Bindings::KeyLabel(KeyCode key) {
    switch (key) {
        case KeyCode::None: return "-";
        case KeyCode::LeftShift: return "Left Shift";
        case KeyCode::RightShift: return "Right Shift";
        case KeyCode::LeftControl: return "Left Ctrl";
        case KeyCode::RightControl: return "Right Ctrl";
        case KeyCode::LeftAlt: return "Left Alt";
        case KeyCode::RightAlt: return "Right Alt";
        case KeyCode::Escape: return "Esc";
        default: return std::string(KeyName(key));
    }
}

std::string Bindings::PadLabel(PadControl pad) { return ValidPad(pad) ? kPadLabels[static_cast<size_t>(pad)] : "-"; }

// Looks the table up on each call, so the reference belongs to the world current at that moment
// and should not be kept past it.
Bindings& InputBindings() { return World::Current().GetSystem<InputSystem>().bindings; }

}  // namespace zk
