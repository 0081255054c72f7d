// The game's controls table as the content lists it (content/templates/Controls.json): its
// defaults, the choices stored and read back at the next start, and stored values that are bad,
// each falling back alone with a line in the log.
#include "menus/controls_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "keys/stored_keys.h"
#include "menus/menus.h"
#include "tests/support/register_rooms.h"

namespace zk {
namespace {

// Takes the game's own Controls template through start, rebinding, storing and a second start, and
// reads the outcome from the bindings and the log. Stored values are applied while Start makes the
// table, so a test that needs some sets them before calling it.
const std::string kGameContent = std::string(ZK_SOURCE_DIR) + "/content";

class ControlsTableTest : public ::testing::Test {
protected:
    // The in-memory store keeps a run away from choices stored on disk, and the cleared history
    // lets tests compare the whole list of warnings.
    ControlsTableTest() {
        testsupport::RegisterRooms({RegisterInputTypes, RegisterMenusTypes});
        Debug::ClearHistory();
        Prefs::Use(PrefStore::InMemory());
        SetContentDir(kGameContent);
    }
    ~ControlsTableTest() override {
        Time::Reset();
        Debug::ResetForTests();
    }
    // The game's table made in `w` as a scene makes it, the level's groups live.
    static Bindings& Start(std::unique_ptr<World>& w) {
        // The new World is built before the assignment destroys an old one, so a test that starts
        // twice resets the pointer first to keep the two from overlapping.
        w = std::make_unique<World>();
        GameObject* g = InstantiateTemplate("Controls");
        // EXPECT and not ASSERT, which needs a function returning void; the null check below
        // therefore has to stay.
        EXPECT_NE(g, nullptr);
        if (g) g->GetComponent<ControlsTable>()->groups = {"Driving"};
        InputBindings().SetLiveGroups({"Driving"});
        return InputBindings();
    }
    static std::string KeyOf(const Bindings& b, const char* action) {
        const BoundAction* a = b.Find(action);
        return a ? std::string(KeyName(a->key)) : "<none>";
    }
    static std::string PadOf(const Bindings& b, const char* action) {
        const BoundAction* a = b.Find(action);
        return a ? std::string(PadControlName(a->pad)) : "<none>";
    }
    static std::vector<std::string> Warnings() {
        std::vector<std::string> out;
        for (const LogLine& l : Debug::History())
            if (l.level == LogLevel::Warning) out.push_back(l.text);
        return out;
    }
    std::unique_ptr<World> world;
};

TEST_F(ControlsTableTest, TheDefaultsNeverShareAKeyOrAPadControlBetweenActionsLiveTogether) {
    Bindings& b = Start(world);
    ASSERT_EQ(b.actions().size(), 23u);
    for (size_t i = 0; i < b.actions().size(); ++i) {
        const BoundAction& x = b.actions()[i];
        EXPECT_NE(x.key, KeyCode::None) << x.name;
        EXPECT_FALSE(x.label.empty()) << x.name;
        // Starting at i + 1 visits each pair once: 23 actions make 253 pairs.
        for (size_t j = i + 1; j < b.actions().size(); ++j) {
            const BoundAction& y = b.actions()[j];
            // Actions that are not live at the same time may share a key.
            if (!Bindings::Together(x, y)) continue;
            EXPECT_NE(x.key, y.key) << x.name << " and " << y.name;
            // Count means no pad control, so two actions without one do not clash.
            if (x.pad != PadControl::Count) {
                EXPECT_NE(x.pad, y.pad) << x.name << " and " << y.name;
            }
            if (x.query != KeyCode::None) {
                EXPECT_NE(x.query, y.query) << x.name << " and " << y.name;
            }
        }
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ControlsTableTest, WhatIsStoredComesBackAtTheNextStart) {
    {
        Bindings& b = Start(world);
        b.BindKey("Gas", KeyCode::S);  // swaps with the brake
        b.BindPad("Boost", PadControl::LeftShoulder);
        b.BindPad("Grab", PadControl::Count);
        b.BindKey("FlyWalk", KeyCode::V);
        ControlsTable::Store(b);
    }
    EXPECT_EQ(Prefs::GetString(StoredKey::ControlKey("Gas")), "S");
    EXPECT_EQ(Prefs::GetString(StoredKey::ControlKey("Brake")), "W");
    EXPECT_EQ(Prefs::GetString(StoredKey::ControlPad("Grab")), "None");
    // The bindings made above go with the first world, so what the second start shows must come
    // from the store.
    world.reset();
    Bindings& b = Start(world);
    EXPECT_EQ(KeyOf(b, "Gas"), "S");
    EXPECT_EQ(KeyOf(b, "Brake"), "W");
    EXPECT_EQ(PadOf(b, "Boost"), "LeftShoulder");
    EXPECT_EQ(PadOf(b, "Grab"), "None");
    EXPECT_EQ(KeyOf(b, "FlyWalk"), "V");
    EXPECT_EQ(KeyOf(b, "TakeOff"), "T");
    EXPECT_TRUE(Warnings().empty());
    // And the level reads them: the stored S is the gas.
    Input::SetKeyState(KeyCode::S, true);
    world->Frames(1);
    // The level asks for W, the gas's default key, and the S held down answers it. Asking for S
    // means the brake, which now sits on W, and that key is not pressed.
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
}

struct BadCase {
    const char* what;
    std::string key;
    const char* stored;
    const char* action;
    const char* keeps;  // the key (or pad control) the action is left on
    const char* warning;
};
// Every row keeps the action's default and expects exactly one warning; the empty text shows that
// a key stored as "" counts as bad, not as absent.
const BadCase kBad[] = {
    {"a key no keyboard has", StoredKey::ControlKey("Brake"), "Sideways", "Brake", "S",
     "Controls: stored Key_Brake \"Sideways\" is no key; Brake keeps S"},
    {"the mouse", StoredKey::ControlKey("TakeOff"), "Mouse0", "TakeOff", "T",
     "Controls: stored Key_TakeOff \"Mouse0\" is no key; TakeOff keeps T"},
    {"an empty text", StoredKey::ControlKey("Grab"), "", "Grab", "P", "Controls: stored Key_Grab \"\" is no key; Grab keeps P"},
    {"a pad control no pad has", StoredKey::ControlPad("Boost"), "Paddle", "Boost", "A",
     "Controls: stored Pad_Boost \"Paddle\" is no pad control; Boost keeps A"},
};

TEST_F(ControlsTableTest, ABadStoredValueFallsBackAloneAndSaysSo) {
    for (const BadCase& c : kBad) {
        Debug::ClearHistory();
        // A new store for each row, or the bad value of the row before would add a second warning.
        Prefs::Use(PrefStore::InMemory());
        Prefs::SetString(StoredKey::ControlKey("Gas"), "I");  // a good value beside the bad one
        Prefs::SetString(c.key, c.stored);
        Bindings& b = Start(world);
        // True when the key starts with Pad_, which decides whether the pad control or the key is
        // compared.
        const bool pad = c.key.rfind("Pad_", 0) == 0;
        EXPECT_EQ(pad ? PadOf(b, c.action) : KeyOf(b, c.action), c.keeps) << c.what;
        EXPECT_EQ(KeyOf(b, "Gas"), "I") << c.what;
        EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning}) << c.what;
        world.reset();
    }
}

TEST_F(ControlsTableTest, TwoStoredActionsOnOneKeyLeaveTheEarlierOnItsOldKey) {
    Prefs::SetString(StoredKey::ControlKey("Gas"), "S");
    Prefs::SetString(StoredKey::ControlKey("Brake"), "S");
    Bindings& b = Start(world);
    // The swap seen above leads here if the values are applied in turn: Gas takes S and Brake gets
    // W, then Brake takes S and Gas is back on W.
    EXPECT_EQ(KeyOf(b, "Brake"), "S");
    EXPECT_EQ(KeyOf(b, "Gas"), "W");
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"Controls: stored Key_Gas \"S\" is taken by another action; Gas is on W"});
}

TEST_F(ControlsTableTest, ATableWithNoActionsInstallsNothingForTheNextOne) {
    world = std::make_unique<World>();
    GameObject::Create("Empty")->AddComponent<ControlsTable>();
    EXPECT_FALSE(InputBindings().installed());
    // Made directly and not through Start, which would replace the world holding the empty table.
    GameObject* g = InstantiateTemplate("Controls");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(InputBindings().actions().size(), 23u);
}

TEST_F(ControlsTableTest, ALaterScenesTableOnlySaysWhichGroupsAreLive) {
    Bindings& b = Start(world);
    b.BindKey("Gas", KeyCode::I);
    GameObject* g = GameObject::Create("Second");
    auto* t = g->AddComponent<ControlsTable>();  // no actions: it must not reinstall
    (void)t;
    EXPECT_EQ(KeyOf(b, "Gas"), "I");
    // The second table lists no groups, and that empty list replaces Driving, while the rebound
    // gas key stays.
    EXPECT_TRUE(b.liveGroups().empty());
}

}  // namespace
}  // namespace zk
