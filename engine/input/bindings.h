// The player's controls: which physical key and which pad control stands for each action the
// game reads. Game code asks for the key it always asked for (the car's boost reads F, the
// flight switch T); this table sits beneath those queries and decides what makes them true.
// Press the key bound to "Boost" and the query for F sees it held; the physical F, once bound
// elsewhere or nowhere, no longer does. Keys that no action owns pass through as they are (the
// arrows, Return, the mouse buttons).
//
// Actions belong to a group ("Driving", "Flight", "Menus"); a scene says which groups are live,
// and "Menus" is live in every scene. Two live actions never share a key or a pad control:
// binding one that is taken swaps the two.
//
// The table lives in the world's InputSystem (input_system.h), so it outlasts scene loads. Until
// a table is installed nothing is mapped: keys and pads reach the queries as fed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

// One row of the table: an action, the key its queries read, and what the player pressed for it.
struct BoundAction {
    std::string name;   // the stored name ("Gas"): never renamed once players have it
    std::string label;  // what the controls screen shows ("Gas")
    std::string group;  // "Driving", "Flight" or "Menus"
    // The key game code asks for; None for an action read by its name (Bindings::Down("Pause")),
    // whose key then still reaches the queries as itself (Escape pauses and is the menus' back).
    KeyCode query = KeyCode::None;
    KeyCode key = KeyCode::None;         // the physical key that presses it
    PadControl pad = PadControl::Count;  // the pad control that presses it; Count: none
    KeyCode defaultKey = KeyCode::None;
    PadControl defaultPad = PadControl::Count;

    static void Describe(Schema<BoundAction>& s);
};

// What a capture (the controls screen waiting for a press) caught.
struct CapturedInput {
    enum class Kind { None, Key, Pad };
    Kind kind = Kind::None;
    KeyCode key = KeyCode::None;
    PadControl pad = PadControl::Count;
};

class Bindings {
public:
    static constexpr std::string_view kMenus = "Menus";

    // Replaces the table (the defaults as given, each action's key and pad as given). Actions
    // with no name are left out, as is a second action of the same name.
    void Install(std::vector<BoundAction> actions);
    bool installed() const { return installed_; }
    const std::vector<BoundAction>& actions() const { return actions_; }
    const BoundAction* Find(std::string_view name) const;

    // The groups live besides "Menus" (a scene's table sets them).
    void SetLiveGroups(std::vector<std::string> groups) { live_ = std::move(groups); }
    const std::vector<std::string>& liveGroups() const { return live_; }
    bool Live(const BoundAction& a) const;
    // Whether the two are ever live together: the same group, or one of them in "Menus".
    static bool Together(const BoundAction& a, const BoundAction& b);

    // Binds `key` to the action. An action live with it that held `key` takes the action's old
    // key (a swap); their names are returned, nothing when none was moved. False (and nothing
    // changed) for an unknown action or a key no player can bind (None, the mouse buttons).
    bool BindKey(std::string_view action, KeyCode key, std::vector<std::string>* swapped = nullptr);
    // The same for a pad control; PadControl::Count leaves the action with none.
    bool BindPad(std::string_view action, PadControl pad, std::vector<std::string>* swapped = nullptr);
    // Every action back on its default key and pad control.
    void RestoreDefaults();
    static bool Bindable(KeyCode key);

    // The first live action whose queries read `query` (nullptr when none): how captions name
    // the key that does what the game asks for.
    const BoundAction* ForQuery(KeyCode query) const;
    // The physical key that presses `query`: the bound key of the live action that owns it, or
    // `query` itself when no action does (the autopilot presses keys as a player would).
    KeyCode PhysicalFor(KeyCode query) const;

    // What the queries see this frame, from the devices' state (`physical[k]`: key k is down,
    // `padPushed[c]`: pad control c past its press point). Owned query keys are pressed only by
    // their actions; a key bound to an action that owns a query reads up as itself; the rest pass
    // through. Each action's own state (Held, Down, Up) moves on from the same reading.
    void Apply(const bool* physical, const bool* padPushed, bool* mapped);
    // While set, keys reach the queries as fed, as if no table were installed, and the actions
    // read by name still move: for input that is already what the queries saw (a replay of
    // recorded key states), which must not be mapped a second time.
    bool passThrough = false;
    // A live action pressed by its key or pad control this frame; went down, went up.
    bool Held(std::string_view action) const;
    bool Down(std::string_view action) const;
    bool Up(std::string_view action) const;
    // Each action's state as flags (1 held, 2 went down, 4 went up), in the table's order, for a
    // replay to record; and set back from a record (flags beyond the table are ignored).
    size_t actionCount() const { return states_.size(); }
    uint8_t StateFlags(size_t i) const;
    void SetStateFlags(size_t i, uint8_t flags);

    // The controls screen's wait for the next key or pad control that goes down. While one is
    // waited for the queries read nothing, so the press does not also drive or walk a menu.
    void BeginCapture() { capturing_ = true; captured_ = {}; }
    void CancelCapture() { capturing_ = false; captured_ = {}; }
    bool capturing() const { return capturing_; }
    // Hands over what was caught (once); Kind::None while still waiting.
    CapturedInput TakeCaptured();
    // The input system's report of a press during a capture; the first one ends it.
    void Caught(CapturedInput c);

    // Counts every change to the table, so captions redraw only when it moves.
    int version() const { return version_; }

    // "W", "Left Shift", "Up"...: a key as the controls screen and captions show it.
    static std::string KeyLabel(KeyCode key);
    // "A", "R trigger", "R stick up", "D-pad left"; "-" for none.
    static std::string PadLabel(PadControl pad);

private:
    BoundAction* FindMutable(std::string_view name);
    struct State {
        bool held = false, down = false, up = false;
    };
    const State* StateOf(std::string_view name) const;
    std::vector<BoundAction> actions_;
    std::vector<State> states_;  // one per action, in order
    std::vector<std::string> live_;
    bool installed_ = false;
    bool capturing_ = false;
    CapturedInput captured_;
    int version_ = 0;
};

// The current world's table (made with its input system when missing).
Bindings& InputBindings();

}  // namespace zk
