/*
 * Gathers key, pointer, touch, pad and on-screen presses as they arrive and turns them once a
 * frame into the steady state game code reads. Feeding calls write pending fields; Sample then
 * hands out pointer events, merges the pads, applies capture masking and the bindings table, works
 * out held, down and up, and moves the axes. The static Input and Cursor calls forward to the
 * current world's InputSystem. A replay can replace the sampled state, and a recorder receives the
 * finished frame last.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/input/gamepad_key.h"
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

constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);
constexpr size_t kPadControls = static_cast<size_t>(PadControl::Count);

// Feeding makes the world's input system; reading does not (a renderer asking about the cursor
// from inside a frame hook must not add a system while the hooks run).
InputSystem* Sys() { return World::Exists() ? &World::Current().GetSystem<InputSystem>() : nullptr; }
InputSystem* Find() { return World::Exists() ? World::Current().FindSystem<InputSystem>() : nullptr; }

// The keyboard keys behind each of the two named axes, and the pad's left stick and d-pad.
struct AxisKeys {
    const char* name;
    KeyCode negative[2];
    KeyCode positive[2];
    PadButton padNegative, padPositive;
    PadAxis stick;
};
// Sample and Axis both use this table: Sample to drive the axes from keys and d-pad, Axis to tell
// a known name from a mistyped one.
constexpr AxisKeys kKeyAxes[] = {
    {"Horizontal", {KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}, PadButton::DPadLeft,
     PadButton::DPadRight, PadAxis::LeftX},
    {"Vertical", {KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}, PadButton::DPadDown,
     PadButton::DPadUp, PadAxis::LeftY},
};

constexpr const char* kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
constexpr const char* kPadButtonNames[] = {"A",          "B",           "X",            "Y",
                                           "Back",       "Guide",       "Start",        "LeftStick",
                                           "RightStick", "LeftShoulder", "RightShoulder", "DPadUp",
                                           "DPadDown",   "DPadLeft",    "DPadRight"};
// The name tables are indexed by enum value. The first fifteen entries here follow the order of
// the button names, which lets a PadControl up to DPadRight be cast straight to a PadButton.
constexpr const char* kPadControlNames[] = {
    "A",           "B",           "X",          "Y",          "Back",          "Guide",         "Start",
    "LeftStick",   "RightStick",  "LeftShoulder", "RightShoulder", "DPadUp",   "DPadDown",      "DPadLeft",
    "DPadRight",   "LeftStickLeft", "LeftStickRight", "LeftStickDown", "LeftStickUp", "RightStickLeft",
    "RightStickRight", "RightStickDown", "RightStickUp", "LeftTrigger", "RightTrigger"};
// These catch a missing or extra name, not two names in the wrong order.
static_assert(std::size(kPadAxisNames) == static_cast<size_t>(PadAxis::Count));
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count));
static_assert(std::size(kPadControlNames) == static_cast<size_t>(PadControl::Count));

// A stick's dead zone is round: the pair is scaled by how far past the zone it is pushed, so a
// resting stick that drifts reads 0 and a full push in any direction reads 1.
void DeadZoneStick(float x, float y, float zone, float& outX, float& outY) {
    const float m = std::sqrt(x * x + y * y);
    // The second test keeps a zone of 0 from dividing by a zero length.
    if (m <= zone || m <= 0.0f) {
        outX = outY = 0.0f;
        return;
    }
    // With a zone of 0.2, a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. Corners of a square stick
    // can exceed a length of 1, so the result is capped.
    const float scaled = std::min(1.0f, (m - zone) / (1.0f - zone));
    // Dividing by the length keeps the direction; only the size of the push is rescaled.
    outX = x / m * scaled;
    outY = y / m * scaled;
}

// The one-sided form of the same scaling: the value starts from 0 at the edge of the zone instead
// of jumping to the zone's width.
float DeadZoneTrigger(float t, float zone) {
    if (t <= zone) return 0.0f;
    return std::min(1.0f, (t - zone) / (1.0f - zone));
}

// The one of two readings pushed further (the first when they are equal).
float Further(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

// The match is exact and case-sensitive; an unknown name gives Count, which PadAxisName turns into
// "None".
PadAxis PadAxisFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadAxisNames); ++i)
        if (name == kPadAxisNames[i]) return static_cast<PadAxis>(i);
    return PadAxis::Count;
}

PadButton PadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
        if (name == kPadButtonNames[i]) return static_cast<PadButton>(i);
    return PadButton::Count;
}

std::string_view PadAxisName(PadAxis a) {
    const auto i = static_cast<size_t>(a);
    return i < std::size(kPadAxisNames) ? kPadAxisNames[i] : "None";
}

std::string_view PadButtonName(PadButton b) {
    const auto i = static_cast<size_t>(b);
    return i < std::size(kPadButtonNames) ? kPadButtonNames[i] : "None";
}

std::string_view PadControlName(PadControl c) {
    const auto i = static_cast<size_t>(c);
    return i < std::size(kPadControlNames) ? kPadControlNames[i] : "None";
}

// Built once on first use from the name table. Count is added as "None" so that a field holding no
// control also has a name.
const std::vector<std::pair<PadControl, const char*>>& EnumNames<PadControl>::List() {
    static const std::vector<std::pair<PadControl, const char*>> list = [] {
        std::vector<std::pair<PadControl, const char*>> l;
        for (size_t i = 0; i < std::size(kPadControlNames); ++i)
            l.emplace_back(static_cast<PadControl>(i), kPadControlNames[i]);
        l.emplace_back(PadControl::Count, "None");
        return l;
    }();
    return list;
}

const std::vector<std::pair<PadButton, const char*>>& EnumNames<PadButton>::List() {
    static const std::vector<std::pair<PadButton, const char*>> list = [] {
        std::vector<std::pair<PadButton, const char*>> l;
        for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
            l.emplace_back(static_cast<PadButton>(i), kPadButtonNames[i]);
        l.emplace_back(PadButton::Count, "None");
        return l;
    }();
    return list;
}

// Reads one letter in either case, one digit, "Alpha" plus a digit, or a name from the table
// spelled exactly. So "c" gives A + 2, "7" and "Alpha7" both give Alpha0 + 7, and anything else
// gives None.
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
    // Kept static because the returned view points into these strings; a local array would leave
    // it dangling.
    static const std::array<std::string, 36> simple = [] {
        std::array<std::string, 36> a;
        for (int i = 0; i < 26; ++i) a[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i));
        for (int i = 0; i < 10; ++i) a[static_cast<size_t>(26 + i)] = std::string(1, static_cast<char>('0' + i));
        return a;
    }();
    int k = static_cast<int>(key);
    // Relies on KeyCode placing A to Z directly before Alpha0 to Alpha9: Alpha0 lies 26 past A and
    // so finds "0". Changing that order breaks both this lookup and the array above.
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Alpha9))
        return simple[static_cast<size_t>(k - static_cast<int>(KeyCode::A))];
    for (const auto& e : kNamed)
        if (e.key == key) return e.name;
    return "None";
}

// --- the system -------------------------------------------------------------------------------

void InputSystem::Sample() {
    // Runs once per frame number. A second pass in the same frame would find the keys already held
    // and lose their down edges.
    if (sampledFrame_ == Time::frameCount) return;
    sampledFrame_ = Time::frameCount;

    InputFrame played;
    // The player callback fills the frame and says whether it did; without one the devices are
    // read as usual.
    replaying_ = player && player(played);
    // Widgets first: what they press (on-screen key buttons) counts in this frame's keys.
    if (replaying_) {
        // The recorded pointer events replace the live ones, which are dropped so they do not
        // burst out once the replay ends.
        dispatching_ = played.pointerEvents;
        pendingEvents_.clear();
    } else {
        // Swapping leaves an empty queue behind, so an event queued by a widget during dispatch
        // waits for the next sample and does not disturb the loop below.
        dispatching_.swap(pendingEvents_);
        pendingEvents_.clear();
    }
    if (dispatcher_)
        for (const PointerEvent& e : dispatching_) dispatcher_(e);
    std::vector<PointerEvent> handed;
    // Copied only for a recorder, and before the list is cleared.
    if (recorder) handed = dispatching_;
    dispatching_.clear();

    // Must come before any PadControlValue call below, which reads the merged pad state written
    // here.
    SamplePads();
    // The devices as they stand (a key that went down and up again between two frames counts as
    // down for one frame), then through the player's controls to what the queries see.
    std::array<bool, kKeyCount> device{};
    for (size_t i = 0; i < kKeyCount; ++i) device[i] = keys_[i].physicalPending || keys_[i].physicalWentDown;
    std::array<bool, kPadControls> padPushed{};
    for (size_t i = 0; i < kPadControls; ++i)
        padPushed[i] = PadControlValue(static_cast<PadControl>(i)) >= kBindingPressPoint;
    // Runs before the bindings so that a press caught by the controls screen reaches neither the
    // mapped keys nor the named actions.
    CaptureAndMask(device, padPushed);
    std::array<bool, kKeyCount> mapped = device;
    // With no table installed the copy made above stands and keys go through unchanged.
    if (bindings.installed()) bindings.Apply(device.data(), padPushed.data(), mapped.data());

    // Counted afresh in each sample from the masked pad state. These presses are added after the
    // mapping, so the bindings table does not redirect them.
    for (auto& k : keys_) k.padHolders = 0;
    for (const GamepadKey* b : padBindings_)
        if (Valid(b->key) && b->Pushed(PadControlValue(b->control))) ++keys_[Index(b->key)].padHolders;

    for (size_t i = 0; i < kKeyCount; ++i) {
        Key& k = keys_[i];
        bool wasHeld = k.held;
        const bool physical = mapped[i] || k.padHolders > 0;
        // virtualWentDown keeps an on-screen tap that was pressed and let go between two samples:
        // held and down for this frame, then up in the next.
        k.held = physical || k.virtualHolders > 0 || k.virtualWentDown;
        // Leaves out virtual holders, so GetPhysicalKey does not answer to on-screen buttons.
        k.physicalHeld = physical;
        k.down = k.held && !wasHeld;
        k.up = !k.held && wasHeld;
        // Cleared only after being read, so each press is latched for one sample.
        k.physicalWentDown = k.virtualWentDown = false;
    }

    frameMotion_ = pendingMotion_;
    pendingMotion_ = Vector2(0.0f);
    // Copied rather than moved: a held axis stays in force over later frames until ReleaseAxis or
    // ReleaseAll removes it.
    held_ = pendingHeld_;

    // Makes sure both keyboard axes have an entry even if no widget has ever pressed them.
    for (const auto& a : kKeyAxes) axes_.try_emplace(a.name);
    const float dt = std::max(0.0f, Time::unscaledDeltaTime);
    for (auto& [name, axis] : axes_) {
        // Starts from the on-screen holders; keys and d-pad are added below for the two named
        // axes, while other names have widgets alone.
        bool pos = axis.positive > 0, neg = axis.negative > 0;
        axis.pad = 0.0f;
        for (const auto& a : kKeyAxes) {
            if (name != a.name) continue;
            for (KeyCode k : a.positive) pos = pos || Held(k);
            for (KeyCode k : a.negative) neg = neg || Held(k);
            pos = pos || PadHeld(a.padPositive);
            neg = neg || PadHeld(a.padNegative);
            axis.pad = PadAxisValue(a.stick);
        }
        // Opposite directions held together cancel to 0, and the value then falls back by gravity.
        axis.raw = static_cast<float>(pos) - static_cast<float>(neg);
        // Reversing snaps through zero, so a change of direction answers at once.
        if (axis.raw * axis.value < 0.0f) axis.value = 0.0f;
        if (axis.raw != 0.0f)
            axis.value = MoveTowards(axis.value, axis.raw, Input::sensitivity * dt);
        else
            axis.value = MoveTowards(axis.value, 0.0f, Input::gravity * dt);
    }
    // Comes after the normal sampling so that the recorded state overwrites it. Apply has to read
    // the frame before it is moved into replayed_, which Axis uses from then on.
    if (replaying_) {
        Apply(played);
        replayed_ = std::move(played);
    }
    // Last of all, so the recorder sees the state this frame's queries will see, replayed or live.
    if (recorder) recorder(Capture(std::move(handed)));
}

// Packs the state already sampled into one frame. Axes go through Axis itself, so held values,
// mouse scaling and stick readings are stored as the game would read them.
InputFrame InputSystem::Capture(std::vector<PointerEvent> events) {
    InputFrame f;
    for (size_t i = 0; i < keys_.size(); ++i) {
        const Key& k = keys_[i];
        f.keys[i] = static_cast<uint8_t>((k.held ? InputFrame::kHeld : 0) | (k.down ? InputFrame::kDown : 0) |
                                         (k.up ? InputFrame::kUp : 0) | (k.physicalHeld ? InputFrame::kPhysical : 0));
    }
    for (size_t i = 0; i < InputFrame::kAxes; ++i) {
        f.axis[i] = Axis(InputFrame::kAxisNames[i], false);
        f.axisRaw[i] = Axis(InputFrame::kAxisNames[i], true);
    }
    f.pointer = pointer_;
    f.touchCount = touchCount();
    f.padCount = padCount();
    f.padAxes = padAxes_;
    for (size_t i = 0; i < kPadButtons; ++i) {
        const PadButtonState& b = padButtons_[i];
        f.padButtons[i] = static_cast<uint8_t>((b.held ? InputFrame::kHeld : 0) | (b.down ? InputFrame::kDown : 0) |
                                               (b.up ? InputFrame::kUp : 0));
    }
    // Stops at the shorter of the table and the record; actions past kActions are not recorded.
    for (size_t i = 0; i < bindings.actionCount() && i < InputFrame::kActions; ++i) f.actions[i] = bindings.StateFlags(i);
    f.pointerEvents = std::move(events);
    return f;
}

// Writes the results only. Pending presses and holder counts stay as the live devices left them,
// so normal sampling can carry on from them after the replay.
void InputSystem::Apply(const InputFrame& f) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        Key& k = keys_[i];
        k.held = f.keys[i] & InputFrame::kHeld;
        k.down = f.keys[i] & InputFrame::kDown;
        k.up = f.keys[i] & InputFrame::kUp;
        k.physicalHeld = f.keys[i] & InputFrame::kPhysical;
    }
    for (size_t i = 0; i < bindings.actionCount() && i < InputFrame::kActions; ++i) bindings.SetStateFlags(i, f.actions[i]);
    pointer_ = f.pointer;
    padAxes_ = f.padAxes;
    for (size_t i = 0; i < kPadButtons; ++i) {
        padButtons_[i].held = f.padButtons[i] & InputFrame::kHeld;
        padButtons_[i].down = f.padButtons[i] & InputFrame::kDown;
        padButtons_[i].up = f.padButtons[i] & InputFrame::kUp;
    }
}

// The order decides who wins: a replay first, then a value set by HoldAxis, then mouse motion,
// then the keys, widgets and sticks.
float InputSystem::Axis(std::string_view name, bool raw) {
    if (replaying_) {
        for (size_t i = 0; i < InputFrame::kAxes; ++i)
            if (name == InputFrame::kAxisNames[i]) return raw ? replayed_.axisRaw[i] : replayed_.axis[i];
        // During a replay a name that was not recorded reads 0 and does not fall back to the live
        // devices.
        return 0.0f;
    }
    if (auto it = held_.find(name); it != held_.end()) return it->second;
    if (name == "Mouse X") return frameMotion_.x * Input::mouseSensitivity;
    if (name == "Mouse Y") return frameMotion_.y * Input::mouseSensitivity;
    // Names made by PressVirtualAxis are found here too and give no warning.
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        bool known = false;
        for (const auto& a : kKeyAxes) known = known || name == a.name;
        // A keyboard axis read before the first sample has no entry yet; it is a proper name, so
        // it reads 0 quietly.
        if (!known) {
            // Each unknown name is remembered, so a query made every frame logs one warning.
            if (std::find(warnedAxes_.begin(), warnedAxes_.end(), name) == warnedAxes_.end()) {
                warnedAxes_.emplace_back(name);
                Debug::LogWarning("Input: no axis named \"" + std::string(name) + "\"");
            }
        }
        return 0.0f;
    }
    // A stick is read as it stands, unsmoothed; the keys' reading when they push further.
    return Further(raw ? it->second.raw : it->second.value, it->second.pad);
}

void InputSystem::CaptureAndMask(std::array<bool, kKeyCount>& device, std::array<bool, kPadControls>& padPushed) {
    if (bindings.capturing()) {
        // The first key or pad control to go down since the last sample; the mouse buttons are
        // how the player points at the screen, not a binding.
        CapturedInput c;
        // Compares with the last sample, so a key already down when the capture began is not
        // caught. Keys are searched before pad controls and the lowest index wins.
        for (size_t i = 0; i < kKeyCount && c.kind == CapturedInput::Kind::None; ++i)
            if (device[i] && !rawBefore_[i] && Bindings::Bindable(static_cast<KeyCode>(i)))
                c = {CapturedInput::Kind::Key, static_cast<KeyCode>(i), PadControl::Count};
        for (size_t i = 0; i < kPadControls && c.kind == CapturedInput::Kind::None; ++i)
            if (padPushed[i] && !padBefore_[i]) c = {CapturedInput::Kind::Pad, KeyCode::None, static_cast<PadControl>(i)};
        // Everything down now stays away from the game until it is let go, the caught press too.
        for (size_t i = 0; i < kKeyCount; ++i) keyMasked_[i] = keyMasked_[i] || device[i];
        for (size_t i = 0; i < kPadControls; ++i) padMasked_[i] = padMasked_[i] || padPushed[i];
        // A real catch ends the capture, so the tests of capturing() below may already be false in
        // this sample; the masks then hold the caught press back.
        bindings.Caught(c);
    }
    // Saved before the masking below clears entries. Saved after it, a key still held would look
    // like a new press in the next sample.
    rawBefore_ = device;
    padBefore_ = padPushed;
    for (size_t i = 0; i < kKeyCount; ++i) {
        // The mask drops once the control is let go, so the next press works normally.
        keyMasked_[i] = keyMasked_[i] && device[i];
        if (keyMasked_[i] || bindings.capturing()) device[i] = false;
    }
    for (size_t i = 0; i < kPadControls; ++i) {
        padMasked_[i] = padMasked_[i] && padPushed[i];
        if (!padMasked_[i] && !bindings.capturing()) continue;
        padPushed[i] = false;
        // The menus read buttons and sticks directly: a held-back control reads idle there too.
        const auto c = static_cast<PadControl>(i);
        if (c <= PadControl::DPadRight) {
            // Clearing held as well means that letting go of a masked button gives no up edge.
            padButtons_[i] = PadButtonState{};
        } else {
            // Two stick halves share an axis, so masking one silences both. RightStickUp is 7
            // places past LeftStickLeft and finds RightY.
            static constexpr PadAxis kAxisOf[] = {PadAxis::LeftX,  PadAxis::LeftX,  PadAxis::LeftY,
                                                  PadAxis::LeftY,  PadAxis::RightX, PadAxis::RightX,
                                                  PadAxis::RightY, PadAxis::RightY, PadAxis::LeftTrigger,
                                                  PadAxis::RightTrigger};
            padAxes_[static_cast<size_t>(kAxisOf[i - static_cast<size_t>(PadControl::LeftStickLeft)])] = 0.0f;
        }
    }
    if (bindings.capturing()) {
        padButtons_.fill(PadButtonState{});
        padAxes_.fill(0.0f);
    }
}

// --- game controllers -------------------------------------------------------------------------

InputSystem::Pad* InputSystem::FindPad(int id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

const InputSystem::Pad* InputSystem::FindPad(int id) const {
    for (const Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

// Plugging an id that is already known only renames it; its sticks and buttons keep their state.
void InputSystem::PlugPad(int id, std::string_view name) {
    if (Pad* p = FindPad(id)) {
        p->name = std::string(name);
        return;
    }
    Pad p;
    p.id = id;
    p.name = std::string(name);
    pads_.push_back(std::move(p));
}

// The pad's buttons leave the merge in SamplePads, so one held on this pad alone reports an up at
// the next sample.
void InputSystem::UnplugPad(int id) {
    pads_.erase(std::remove_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; }), pads_.end());
}

void InputSystem::SetPadAxis(int id, PadAxis a, float value) {
    Pad* p = FindPad(id);
    // Unknown pads, bad axes and non-finite values are ignored, leaving the last reading in place.
    if (!p || a < PadAxis::LeftX || a >= PadAxis::Count || !std::isfinite(value)) return;
    const bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
    p->raw[static_cast<size_t>(a)] = Clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void InputSystem::SetPadButton(int id, PadButton b, bool down) {
    Pad* p = FindPad(id);
    if (!p || !ValidPad(b)) return;
    const size_t i = PadIndex(b);
    // Latches a press so that one released before the next sample still counts for a frame.
    // Repeated downs without a release do not latch again.
    if (down && !p->pending[i]) p->wentDown[i] = true;
    p->pending[i] = down;
}

void InputSystem::SamplePads() {
    // The cap of 0.95 keeps the divisor 1 - zone in the scaling above zero.
    const float zone = Clamp(padDeadZone, 0.0f, 0.95f);
    padAxes_.fill(0.0f);
    std::array<bool, kPadButtons> held{};
    // All plugged pads act as one: a button is held if any pad holds it, and each axis takes the
    // reading pushed furthest.
    for (Pad& p : pads_) {
        float v[kPadAxes];
        DeadZoneStick(p.raw[0], p.raw[1], zone, v[0], v[1]);
        DeadZoneStick(p.raw[2], p.raw[3], zone, v[2], v[3]);
        v[4] = DeadZoneTrigger(p.raw[4], zone);
        v[5] = DeadZoneTrigger(p.raw[5], zone);
        for (size_t i = 0; i < kPadAxes; ++i) padAxes_[i] = Further(padAxes_[i], v[i]);
        for (size_t i = 0; i < kPadButtons; ++i) {
            held[i] = held[i] || p.pending[i] || p.wentDown[i];
            p.wentDown[i] = false;
        }
    }
    for (size_t i = 0; i < kPadButtons; ++i) {
        PadButtonState& b = padButtons_[i];
        const bool was = b.held;
        b.held = held[i];
        // Edges come from the merged state, so passing a held button from one pad to another gives
        // neither an up nor a second down.
        b.down = b.held && !was;
        b.up = !b.held && was;
    }
}

// Turns each control into a push from 0 to 1. With LeftX at -0.7, LeftStickLeft reads 0.7 and
// LeftStickRight reads 0. Axis values have been through the dead zone already, so press points are
// measured after it.
float InputSystem::PadControlValue(PadControl c) const {
    const int i = static_cast<int>(c);
    if (i < 0 || i >= static_cast<int>(PadControl::Count)) return 0.0f;
    if (c <= PadControl::DPadRight) return PadHeld(static_cast<PadButton>(i)) ? 1.0f : 0.0f;
    switch (c) {
        case PadControl::LeftStickLeft: return std::max(0.0f, -PadAxisValue(PadAxis::LeftX));
        case PadControl::LeftStickRight: return std::max(0.0f, PadAxisValue(PadAxis::LeftX));
        case PadControl::LeftStickDown: return std::max(0.0f, -PadAxisValue(PadAxis::LeftY));
        case PadControl::LeftStickUp: return std::max(0.0f, PadAxisValue(PadAxis::LeftY));
        case PadControl::RightStickLeft: return std::max(0.0f, -PadAxisValue(PadAxis::RightX));
        case PadControl::RightStickRight: return std::max(0.0f, PadAxisValue(PadAxis::RightX));
        case PadControl::RightStickDown: return std::max(0.0f, -PadAxisValue(PadAxis::RightY));
        case PadControl::RightStickUp: return std::max(0.0f, PadAxisValue(PadAxis::RightY));
        case PadControl::LeftTrigger: return PadAxisValue(PadAxis::LeftTrigger);
        case PadControl::RightTrigger: return PadAxisValue(PadAxis::RightTrigger);
        default: return 0.0f;
    }
}

// Stores the pointer itself and ignores one already listed; the component must remove it before it
// goes away, as Sample reads through it.
void InputSystem::AddPadBinding(const GamepadKey* b) {
    if (std::find(padBindings_.begin(), padBindings_.end(), b) == padBindings_.end()) padBindings_.push_back(b);
}

void InputSystem::RemovePadBinding(const GamepadKey* b) {
    padBindings_.erase(std::remove(padBindings_.begin(), padBindings_.end(), b), padBindings_.end());
}

void InputSystem::SetKey(KeyCode k, bool down) {
    if (!Valid(k)) return;
    Key& key = keys_[Index(k)];
    // Key repeat sends further downs while the key is pending; only the first one latches.
    if (down && !key.physicalPending) key.physicalWentDown = true;
    bool changed = key.physicalPending != down;
    key.physicalPending = down;
    // Mouse0 doubles as the pointer's press. While a finger owns the pointer, SetTouch queues the
    // events under the finger's id, so none is queued here.
    if (changed && k == KeyCode::Mouse0 && primaryFinger_ < 0)
        QueuePointer(down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, -1);
}

void InputSystem::PressVirtualKey(KeyCode k) {
    if (!Valid(k)) return;
    Key& key = keys_[Index(k)];
    // Counts holders so that two on-screen buttons may share a key: it stays held until both let
    // go, and only the first press latches.
    if (key.virtualHolders++ == 0) key.virtualWentDown = true;
}

void InputSystem::ReleaseVirtualKey(KeyCode k) {
    if (!Valid(k)) return;
    Key& key = keys_[Index(k)];
    // A release may arrive after ReleaseAll has zeroed the count; the test keeps it from going
    // negative.
    if (key.virtualHolders > 0) --key.virtualHolders;
}

void InputSystem::PressVirtualAxis(std::string_view name, float direction) {
    // Makes the axis if it is new, so widgets can drive names beyond the two keyboard axes.
    auto& a = axes_[std::string(name)];
    if (direction > 0.0f) ++a.positive;
    else if (direction < 0.0f) ++a.negative;
}

void InputSystem::ReleaseVirtualAxis(std::string_view name, float direction) {
    auto it = axes_.find(name);
    if (it == axes_.end()) return;
    // Only the sign of the direction matters, and it must match the one given when pressing.
    if (direction > 0.0f && it->second.positive > 0) --it->second.positive;
    else if (direction < 0.0f && it->second.negative > 0) --it->second.negative;
}

void InputSystem::ReleaseAxis(std::string_view name) {
    // Only the pending copy changes, so the held value still answers until the next sample.
    if (auto it = pendingHeld_.find(name); it != pendingHeld_.end()) pendingHeld_.erase(it);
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
    // The event just queued is the last one, so its scroll can be filled in here.
    pendingEvents_.back().scroll = notches;
}

// Queues a move but adds no motion; mouse motion is fed separately through AddMouseMotion. While a
// finger owns the pointer no mouse move is queued.
void InputSystem::SetPointerPosition(Vector2 p) {
    if (p == pointer_) return;
    pointer_ = p;
    if (primaryFinger_ < 0) QueuePointer(PointerEvent::Kind::Move, -1);
}

// The first finger down acts as the mouse: it moves the pointer, holds Mouse0 and adds motion.
// Others only send pointer events under their own ids. An up for a finger that was never down is
// ignored.
void InputSystem::SetTouch(int fingerId, Vector2 p, bool down) {
    const auto known = touches_.find(fingerId);
    const bool wasDown = known != touches_.end();
    const Vector2 was = wasDown ? known->second : p;
    if (down) {
        touches_[fingerId] = p;
        // A finger does not take over while the real mouse button is down.
        if (!wasDown && primaryFinger_ < 0 && !keys_[Index(KeyCode::Mouse0)].physicalPending) {
            // Set before SetKey so that it does not queue a second down under the mouse's id of
            // -1.
            primaryFinger_ = fingerId;
            // The pointer jumps to the finger without adding motion, so a landing touch does not
            // swing a camera that reads Mouse X.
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
        // A final move goes out before the up, so the widget learns where the finger really left.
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

// Lets go of everything through the normal paths, so widgets get their up events. The sampled held
// flags stay as they are, and the next Sample turns them into up edges.
void InputSystem::ReleaseAll() {
    // Ending the main finger at the pointer's own position adds no motion and queues no move.
    if (primaryFinger_ >= 0) SetTouch(primaryFinger_, pointer_, false);
    while (!touches_.empty()) SetTouch(touches_.begin()->first, touches_.begin()->second, false);
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].physicalPending) SetKey(static_cast<KeyCode>(i), false);
        keys_[i].virtualHolders = 0;
        // Drops latched presses too; otherwise a key tapped just before this call would still
        // count as down for a frame.
        keys_[i].physicalWentDown = keys_[i].virtualWentDown = false;
    }
    for (auto& [name, a] : axes_) a.positive = a.negative = 0;
    touches_.clear();
    pendingHeld_.clear();
    for (Pad& p : pads_) {
        p.raw.fill(0.0f);
        p.pending.fill(false);
        p.wentDown.fill(false);
    }
    pendingMotion_ = Vector2(0.0f);
}

// --- the facade -------------------------------------------------------------------------------

bool Input::GetKey(KeyCode key) { auto* s = Find(); return s && s->Held(key); }
// The queries go through Find, so with no world or no input system yet they answer false, zero or
// a default and make nothing.
bool Input::GetKeyDown(KeyCode key) { auto* s = Find(); return s && s->Down(key); }
bool Input::GetKeyUp(KeyCode key) { auto* s = Find(); return s && s->Up(key); }
bool Input::GetPhysicalKey(KeyCode key) { auto* s = Find(); return s && s->PhysicalHeld(key); }
float Input::GetAxis(std::string_view name) { auto* s = Find(); return s ? s->Axis(name, false) : 0.0f; }
float Input::GetAxisRaw(std::string_view name) { auto* s = Find(); return s ? s->Axis(name, true) : 0.0f; }
Vector2 Input::mousePosition() { auto* s = Find(); return s ? s->pointerPosition() : Vector2(0.0f); }
// True for a finger as well, because the first touch holds Mouse0.
bool Input::pointerHeld() { return GetKey(KeyCode::Mouse0); }
int Input::touchCount() { auto* s = Find(); return s ? s->touchCount() : 0; }
int Input::padCount() { auto* s = Find(); return s ? s->padCount() : 0; }
bool Input::GetPadButton(PadButton b) { auto* s = Find(); return s && s->PadHeld(b); }
bool Input::GetPadButtonDown(PadButton b) { auto* s = Find(); return s && s->PadDown(b); }
bool Input::GetPadButtonUp(PadButton b) { auto* s = Find(); return s && s->PadUp(b); }
float Input::GetPadAxis(PadAxis a) { auto* s = Find(); return s ? s->PadAxisValue(a) : 0.0f; }
float Input::padDeadZone() { auto* s = Find(); return s ? s->padDeadZone : InputSystem::kDefaultPadDeadZone; }
void Input::SetPadDeadZone(float share) {
    // Checked before the clamp, so a non-finite share leaves the old dead zone in place.
    if (!std::isfinite(share)) return;
    if (auto* s = Sys()) s->padDeadZone = Clamp(share, 0.0f, 0.95f);
}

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
    // A bad value becomes 0 instead of being ignored, so the axis is still held, at rest, until it
    // is released.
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
void Input::PlugPad(int id, std::string_view name) { if (auto* s = Sys()) s->PlugPad(id, name); }
void Input::UnplugPad(int id) { if (auto* s = Find()) s->UnplugPad(id); }
bool Input::PadPlugged(int id) { auto* s = Find(); return s && s->PadPlugged(id); }
// Uses Find because an unplugged id would be ignored anyway; PlugPad has to come first, and it is
// what makes the system.
void Input::SetPadAxis(int id, PadAxis a, float value) { if (auto* s = Find()) s->SetPadAxis(id, a, value); }
void Input::SetPadButton(int id, PadButton b, bool down) { if (auto* s = Find()) s->SetPadButton(id, b, down); }

// Before any input system exists the cursor reads as unlocked and, below, as visible.
CursorLockMode Cursor::lockState() { auto* s = Find(); return s ? s->lockState : CursorLockMode::None; }
void Cursor::SetLockState(CursorLockMode mode) { if (auto* s = Sys()) s->lockState = mode; }
bool Cursor::visible() { auto* s = Find(); return s ? s->cursorVisible : true; }
void Cursor::SetVisible(bool v) { if (auto* s = Sys()) s->cursorVisible = v; }

}  // namespace zk
