/*
 * Builds a list of rebindable actions in two columns and lets the player give each one a new key
 * or pad button. Choose marks an action as waiting and starts a capture in the shared Bindings;
 * Update polls for the captured input, binds it, stores the table and reports any swap. waiting_
 * is the state that ties these together: while it is set a capture is running, and every way out
 * clears it. Refresh redraws all rows from the bindings and notes their version, so Update can
 * spot changes made elsewhere.
 */
#include "menus/controls_screen.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/input/bindings.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "menus/controls_table.h"

namespace zk {

namespace {

const Color kRow{0.16f, 0.22f, 0.34f, 1.0f};
const Color kRowWaiting{0.42f, 0.34f, 0.1f, 1.0f};
const Color kHeading{1.0f, 0.85f, 0.3f, 1.0f};
const Color kName{0.92f, 0.94f, 0.97f, 1.0f};
const Color kKey{0.55f, 0.9f, 1.0f, 1.0f};
const Color kWaiting{1.0f, 1.0f, 1.0f, 1.0f};
const Color kSwapped{1.0f, 0.55f, 0.35f, 1.0f};

GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

// A strip across the top of the parent, `top` canvas units down, `height` tall.
void Strip(GameObject* o, float top, float height) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = Vector2(0.0f, 1.0f);
    r->anchorMax = Vector2(1.0f, 1.0f);
    r->pivot = Vector2(0.5f, 1.0f);
    // Offsets grow upwards from the top anchor, so a distance down is negative. With the pivot on
    // the top edge, the height extends below that point.
    r->anchoredPosition = Vector2(0.0f, -top);
    r->sizeDelta = Vector2(0.0f, height);
}

// A cell spanning a share of its row's width.
Text* Cell(GameObject* row, const char* name, float from, float to, const std::string& text, int size,
           TextAnchor alignment, Color color) {
    GameObject* o = Child(row, name);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = Vector2(from, 0.0f);
    r->anchorMax = Vector2(to, 1.0f);
    // The anchors already stretch the cell, so this is a difference and not a width: in a row 1000
    // units wide, a cell from 0.46 to 0.68 gets 220 - 12 = 208.
    r->sizeDelta = Vector2(-12.0f, 0.0f);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = color;
    return t;
}

// Falls back to the action's own name when the table has no such action, so a message is never
// left with a gap.
std::string Name(std::string_view action) {
    const BoundAction* a = InputBindings().Find(action);
    return a ? a->label : std::string(action);
}

}  // namespace

void ControlsScreen::Describe(Schema<ControlsScreen>& s) {
    s.Field("LeftColumn", &ControlsScreen::LeftColumn)
        .Field("RightColumn", &ControlsScreen::RightColumn)
        .Field("leftGroups", &ControlsScreen::leftGroups)
        .Field("rightGroups", &ControlsScreen::rightGroups)
        .Field("Status", &ControlsScreen::Status)
        .Field("rowHeight", &ControlsScreen::rowHeight)
        .Field("fontSize", &ControlsScreen::fontSize)
        .Field("captureSeconds", &ControlsScreen::captureSeconds)
        .Property<std::string>("waiting", [](const ControlsScreen& c) { return c.waiting(); }, nullptr)
        .Property<int>("rowCount", [](const ControlsScreen& c) { return c.rowCount(); }, nullptr)
        .Op("Choose", &ControlsScreen::Choose)
        .Op("Cancel", &ControlsScreen::Cancel)
        .Op("RestoreDefaults", &ControlsScreen::RestoreDefaults)
        .Op("Refresh", &ControlsScreen::Refresh);
}

void ControlsScreen::OnEnable() {
    if (rows_.empty()) Build();  // Update tries again for a table installed after this screen
    Refresh();
    Say("Choose a control, then press the key or pad button for it");
}

void ControlsScreen::OnDisable() {
    // Ends the capture with the screen, so a key pressed later is not held for a row nobody sees.
    if (!waiting_.empty()) InputBindings().CancelCapture();
    waiting_.clear();
}

void ControlsScreen::Build() {
    if (GameObject* c = LeftColumn.get()) BuildColumn(c, leftGroups);
    if (GameObject* c = RightColumn.get()) BuildColumn(c, rightGroups);
    // New key and pad cells start empty; forgetting the shown version makes Update fill them in
    // even when the bindings themselves have not changed.
    shownVersion_ = -1;
}

// Stacks headings and rows from the top down. With a rowHeight of 40, a group of two actions puts
// its heading at 0 and its rows at 40 and 80, and the next heading at 120. A group that matches no
// action still gets its heading.
void ControlsScreen::BuildColumn(GameObject* column, const std::vector<std::string>& groups) {
    float top = 0.0f;
    for (const std::string& group : groups) {
        GameObject* heading = Child(column, group);
        Strip(heading, top, rowHeight);
        Cell(heading, "Label", 0.0f, 1.0f, group, fontSize + 2, TextAnchor::MiddleLeft, kHeading);
        top += rowHeight;
        for (const BoundAction& a : InputBindings().actions()) {
            if (a.group != group) continue;
            GameObject* row = Child(column, a.name);
            // Four units shorter than the step between rows, which leaves a gap between their
            // backgrounds.
            Strip(row, top, rowHeight - 4.0f);
            auto* back = row->AddComponent<Image>();
            back->color = kRow;
            auto* button = row->AddComponent<Button>();
            // Copied so that the click handler owns its name and does not refer to a table entry
            // or a loop variable later on.
            const std::string name = a.name;
            button->onClick.AddListener(this, [this, name] { Choose(name); });
            Cell(row, "Name", 0.0f, 0.46f, a.label, fontSize, TextAnchor::MiddleLeft, kName);
            Row r;
            r.action = a.name;
            r.object = Ref<GameObject>(row);
            r.back = Ref<Image>(back);
            r.key = Ref<Text>(Cell(row, "Key", 0.46f, 0.68f, "", fontSize, TextAnchor::MiddleCenter, kKey));
            r.pad = Ref<Text>(Cell(row, "Pad", 0.68f, 1.0f, "", fontSize, TextAnchor::MiddleCenter, kKey));
            rows_.push_back(std::move(r));
            top += rowHeight;
        }
    }
}

void ControlsScreen::Refresh() {
    const Bindings& b = InputBindings();
    for (Row& r : rows_) {
        const BoundAction* a = b.Find(r.action);
        if (!a || !r.key || !r.pad) continue;
        const bool wait = r.action == waiting_;
        const bool moved = std::find(swapped_.begin(), swapped_.end(), r.action) != swapped_.end();
        r.key->text = wait ? "..." : Bindings::KeyLabel(a->key);
        r.pad->text = wait ? "..." : Bindings::PadLabel(a->pad);
        // Waiting takes precedence over swapped, and swapped over the normal colour.
        r.key->color = r.pad->color = wait ? kWaiting : moved ? kSwapped : kKey;
        if (r.back) r.back->color = wait ? kRowWaiting : kRow;
    }
    shownVersion_ = b.version();
}

void ControlsScreen::Say(const std::string& text) {
    if (Status) Status->text = text;
}

void ControlsScreen::Choose(std::string action) {
    Bindings& b = InputBindings();
    if (!b.Find(action)) return;
    // A second click on the waiting row backs out. A click on a different row just moves the wait
    // there, and the first action keeps its binding.
    if (waiting_ == action) {
        Cancel();
        return;
    }
    waiting_ = action;
    swapped_.clear();
    waitLeft_ = captureSeconds;
    b.BeginCapture();
    Say("Press a key or a pad button for " + Name(action) + " (the row again: no change)");
    Refresh();
}

void ControlsScreen::Cancel() {
    if (waiting_.empty()) return;
    InputBindings().CancelCapture();
    Say(Name(waiting_) + " is unchanged");
    waiting_.clear();
    Refresh();
}

void ControlsScreen::RestoreDefaults() {
    // Cancelled first, so a capture still running cannot rebind an action right after the defaults
    // return. Its message is replaced by the one below.
    Cancel();
    Bindings& b = InputBindings();
    b.RestoreDefaults();
    swapped_.clear();
    ControlsTable::Store(b);
    Say("Every control is back on its default");
    Refresh();
}

void ControlsScreen::Update() {
    Bindings& b = InputBindings();
    if (rows_.empty() && !b.actions().empty()) Build();
    if (!waiting_.empty()) {
        // Read before the timeout is counted, so a press that arrives on the last frame still
        // binds.
        const CapturedInput c = b.TakeCaptured();
        if (c.kind != CapturedInput::Kind::None) {
            const std::string action = waiting_;
            // Cleared before Refresh runs, or the row would go on showing dots in place of its new
            // label.
            waiting_.clear();
            const BoundAction* before = b.Find(action);
            // The old label has to be taken before binding overwrites it, because the swap message
            // needs it. If an action on W takes S from another, the line says that the other one
            // is on W now.
            const std::string old = before ? (c.kind == CapturedInput::Kind::Key ? Bindings::KeyLabel(before->key)
                                                                                  : Bindings::PadLabel(before->pad))
                                           : std::string();
            std::vector<std::string> swapped;
            const bool key = c.kind == CapturedInput::Kind::Key;
            if (key) b.BindKey(action, c.key, &swapped);
            else b.BindPad(action, c.pad, &swapped);
            const std::string now = key ? Bindings::KeyLabel(c.key) : Bindings::PadLabel(c.pad);
            std::string line = Name(action) + " is on " + now;
            for (const std::string& other : swapped) line += "; " + now + " was " + Name(other) + "'s, which is on " + old + " now";
            swapped_ = swapped;
            // Stored as soon as it is bound, so leaving the screen needs no separate save.
            ControlsTable::Store(b);
            Say(line);
            Refresh();
            return;
        }
        // Unscaled, so the wait still runs out while the game is frozen. It also ends if the
        // capture was stopped from outside, since no input would arrive any more.
        waitLeft_ -= Time::unscaledDeltaTime;
        if (waitLeft_ <= 0.0f || !b.capturing()) Cancel();
    }
    // Catches bindings changed outside this screen as well as rows just built; Refresh records the
    // version, so the redraw does not repeat each frame.
    if (shownVersion_ != b.version()) Refresh();
}

}  // namespace zk
