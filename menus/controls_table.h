// The scene's side of the player's controls (engine/input/bindings.h): the actions and their
// default keys and pad controls as the content lists them, the groups live in this scene, and
// the stored choices. The first table of a run installs the actions with what the player
// stored; the tables of later scenes only say which groups are live.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/bindings.h"

namespace zk {
template <class T> class Schema;

class ControlsTable final : public Component {
public:
    static void Describe(Schema<ControlsTable>& s);

    // Each action with its default `key` and `pad` (`defaultKey`, `defaultPad` are taken from
    // them). Two actions live together never share a default.
    std::vector<BoundAction> actions;
    // Live here besides "Menus": "Driving" in the level, "Flight" in the playground.
    std::vector<std::string> groups;

    void Awake() override;

    // The stored choices over the defaults: a stored value that names no key or pad control, or
    // takes one that another action kept, leaves the action on its default and says so in the log.
    static void Load(Bindings& b);
    // Every action's key and pad control into the store.
    static void Store(const Bindings& b);
    // Installs this table afresh from its defaults and the store (the settings' "defaults" and a
    // test's restart go through RestoreDefaults and Load).
    void Reinstall();
};

}  // namespace zk
