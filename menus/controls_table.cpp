/*
 * Puts the actions a scene lists into the shared bindings, lays the player's stored keys and pad
 * controls over them, and writes the current ones back to the preferences. Awake calls Reinstall
 * only while nothing is installed, then sets the live groups. Reinstall installs the defaults
 * first and then calls Load, which binds over rows that must already be there. Load and Store use
 * the same two preference names per action, so what one saves the other finds.
 */
#include "menus/controls_table.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "keys/stored_keys.h"

namespace zk {

void ControlsTable::Describe(Schema<ControlsTable>& s) {
    s.Field("actions", &ControlsTable::actions)
        .Field("groups", &ControlsTable::groups)
        .Op("Reinstall", &ControlsTable::Reinstall);
}

void ControlsTable::Awake() {
    Bindings& b = InputBindings();
    // A table that lists no actions (a scene's that only names its groups) installs nothing.
    if (!b.installed() && !actions.empty()) Reinstall();
    // Runs whether or not this table installed anything, since the groups belong to the scene and
    // the actions may have come from an earlier one.
    b.SetLiveGroups(groups);
}

void ControlsTable::Reinstall() {
    // A copy, because Install takes the list over; `actions` stays as the scene gave it, so
    // Reinstall can start from the same defaults again.
    std::vector<BoundAction> defaults = actions;
    for (BoundAction& a : defaults) {
        a.defaultKey = a.key;
        a.defaultPad = a.pad;
    }
    Bindings& b = InputBindings();
    b.Install(std::move(defaults));
    Load(b);
}

namespace {

template <class T>
struct Stored {
    // `present` without `valid` means something is stored that can't be used. Load warns in that
    // case and stays silent when nothing is stored.
    bool present = false;
    bool valid = false;
    std::string text;
    T value{};
};

Stored<KeyCode> StoredKeyOf(const BoundAction& a) {
    Stored<KeyCode> s;
    const std::string name = StoredKey::ControlKey(a.name);
    if (!Prefs::HasKey(name)) return s;
    s.present = true;
    s.text = Prefs::GetString(name);
    s.value = KeyFromName(s.text);
    // The key is tested, not the text, so a name that reads as a key the bindings refuse is
    // invalid too.
    s.valid = Bindings::Bindable(s.value);
    return s;
}

Stored<PadControl> StoredPadOf(const BoundAction& a) {
    Stored<PadControl> s;
    const std::string name = StoredKey::ControlPad(a.name);
    if (!Prefs::HasKey(name)) return s;
    s.present = true;
    s.text = Prefs::GetString(name);
    s.value = PadControl::Count;
    // "None" is accepted without a match in the list, with Count as its value; any other text has
    // to equal a listed name to become valid.
    s.valid = s.text == "None";
    for (const auto& [c, n] : EnumNames<PadControl>::List())
        if (s.text == n) {
            s.value = c;
            s.valid = true;
        }
    return s;
}

}  // namespace

void ControlsTable::Load(Bindings& b) {
    // Each stored value is applied as the screen would bind it, so a stored swap of two actions
    // comes back whole; one that collides with a value stored later is caught below.
    std::vector<std::pair<std::string, KeyCode>> wantedKeys;
    std::vector<std::pair<std::string, PadControl>> wantedPads;
    // A copy, because BindKey and BindPad change the bindings while the loop runs.
    const std::vector<BoundAction> rows = b.actions();
    for (const BoundAction& a : rows) {
        const Stored<KeyCode> k = StoredKeyOf(a);
        if (k.present && !k.valid)
            Debug::LogWarning("Controls: stored " + StoredKey::ControlKey(a.name) + " \"" + k.text +
                              "\" is no key; " + a.name + " keeps " + std::string(KeyName(a.defaultKey)));
        if (k.valid) {
            // With A on Q, B on E and the swap stored, binding A to E moves B to Q, and B's own
            // stored Q then finds it already there.
            b.BindKey(a.name, k.value);
            wantedKeys.emplace_back(a.name, k.value);
        }
        const Stored<PadControl> p = StoredPadOf(a);
        if (p.present && !p.valid)
            Debug::LogWarning("Controls: stored " + StoredKey::ControlPad(a.name) + " \"" + p.text +
                              "\" is no pad control; " + a.name + " keeps " +
                              std::string(PadControlName(a.defaultPad)));
        if (p.valid) {
            b.BindPad(a.name, p.value);
            wantedPads.emplace_back(a.name, p.value);
        }
    }
    // Checked after all rows are bound, because a later binding can take a key from an earlier
    // action. If A (default Q) and B (default E) both store E, B binds last and keeps E, A ends on
    // Q, and the warning names A.
    for (const auto& [name, key] : wantedKeys) {
        const BoundAction* a = b.Find(name);
        if (a && a->key != key)
            Debug::LogWarning("Controls: stored " + StoredKey::ControlKey(name) + " \"" + std::string(KeyName(key)) +
                              "\" is taken by another action; " + name + " is on " + std::string(KeyName(a->key)));
    }
    for (const auto& [name, pad] : wantedPads) {
        const BoundAction* a = b.Find(name);
        if (a && a->pad != pad)
            Debug::LogWarning("Controls: stored " + StoredKey::ControlPad(name) + " \"" +
                              std::string(PadControlName(pad)) + "\" is taken by another action; " + name +
                              " is on " + std::string(PadControlName(a->pad)));
    }
}

void ControlsTable::Store(const Bindings& b) {
    // Writes unchanged rows as well, so after one Store a new default in the content no longer
    // reaches this player: Load binds the stored value over it.
    for (const BoundAction& a : b.actions()) {
        Prefs::SetString(StoredKey::ControlKey(a.name), KeyName(a.key));
        Prefs::SetString(StoredKey::ControlPad(a.name), PadControlName(a.pad));
    }
}

}  // namespace zk
