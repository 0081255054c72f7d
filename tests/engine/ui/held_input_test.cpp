// What takes the whole screen lets go of what was held on the one before it: a key, a pad
// button, the mouse or a finger on an on-screen button, and the script runner's press; what
// takes only part of the screen, or does not hold the player, lets go of nothing.
#include "ui_test_util.h"

#include <functional>
#include <vector>

#include "engine/input/touch_buttons.h"
#include "engine/platform/consent.h"
#include "engine/ui/dialog_screen.h"

namespace zk::uitest {
namespace {

class HeldInputTest : public UiTest {
public:
    void Frames(int n) { world.Frames(n); }
    World& theWorld() { return world; }
    // A menu panel on a canvas of its own: `size` canvas units (zero: stretched over the screen).
    GameObject* Panel(Vector2 size, bool modal) {
        GameObject* c = MakeCanvas("Screen", 10);
        GameObject* p = MakeRect(c, "Panel", {0, 0}, size);
        if (size == Vector2(0.0f)) p->GetComponent<RectTransform>()->Stretch();
        p->SetActive(false);
        p->AddComponent<Image>();
        p->AddComponent<MenuPanel>()->modal = modal;
        p->SetActive(true);
        return c;
    }
};

TEST_F(HeldInputTest, WhatTakesTheWholeScreenLetsGoOfWhatWasHeld) {
    struct Taker {
        const char* name;
        std::function<GameObject*(HeldInputTest&)> show;  // returns what to take down after
        bool letsGo;
    };
    const std::vector<Taker> takers = {
        {"a full-screen modal panel (pause)", [](HeldInputTest& t) { return t.Panel({0, 0}, true); }, true},
        {"the dialog screen",
         [](HeldInputTest& t) {
             t.theWorld().GetSystem<DialogScreens>().drawn = true;
             t.theWorld().GetSystem<consent::SimulatedConsent>().ShowForm([](std::optional<consent::FormError>) {});
             return static_cast<GameObject*>(nullptr);
         },
         true},
        {"a small modal box", [](HeldInputTest& t) { return t.Panel({400, 300}, true); }, false},
        {"a full-screen panel that is not modal", [](HeldInputTest& t) { return t.Panel({0, 0}, false); }, false},
    };
    struct Held {
        const char* name;
        std::function<void(HeldInputTest&, GameObject* gas)> hold;
        std::function<bool(GameObject* gas)> held;
    };
    const std::vector<Held> helds = {
        {"a key", [](HeldInputTest&, GameObject*) { Input::SetKeyState(KeyCode::W, true); },
         [](GameObject*) { return Input::GetKey(KeyCode::W); }},
        {"a pad button", [](HeldInputTest&, GameObject*) { Input::SetPadButton(0, PadButton::RightShoulder, true); },
         [](GameObject*) { return Input::GetPadButton(PadButton::RightShoulder); }},
        {"a finger on the gas",
         [](HeldInputTest&, GameObject* gas) { Input::SetTouch(4, ui::ScreenRect(gas).center(), true); },
         [](GameObject* gas) { return gas->GetComponent<AxisButton>()->held() || Input::GetAxisRaw("Vertical") > 0.0f; }},
        {"the mouse on the gas",
         [](HeldInputTest&, GameObject* gas) {
             Input::SetPointerPosition(ui::ScreenRect(gas).center());
             Input::SetKeyState(KeyCode::Mouse0, true);
         },
         [](GameObject* gas) { return gas->GetComponent<AxisButton>()->held(); }},
        {"a script's press on the gas", [](HeldInputTest&, GameObject* gas) { ui::Press(gas); },
         [](GameObject* gas) { return gas->GetComponent<AxisButton>()->held(); }},
    };
    Input::PlugPad(0);
    for (const Taker& t : takers) {
        for (const Held& h : helds) {
            SCOPED_TRACE(std::string(t.name) + " over " + h.name);
            GameObject* hud = MakeCanvas("Hud", 0);
            GameObject* gas = MakeRect(hud, "Gas", {500, -250}, {160, 160});
            gas->AddComponent<Image>();
            auto* axis = gas->AddComponent<AxisButton>();
            axis->axisName = "Vertical";
            axis->axisValue = 1.0f;
            world.Frames(1);
            h.hold(*this, gas);
            world.Frames(2);
            ASSERT_TRUE(h.held(gas)) << "held before";
            GameObject* shown = t.show(*this);
            world.Frames(30);
            EXPECT_EQ(h.held(gas), !t.letsGo);
            // Let go for real and clear up for the next case.
            Input::ReleaseAll();
            ui::Release(gas);
            if (shown) Destroy(shown);
            if (auto* c = world.FindSystem<consent::SimulatedConsent>(); c && c->formShowing()) c->Answer(true);
            Destroy(hud);
            world.Frames(2);
        }
    }
}

}  // namespace
}  // namespace zk::uitest
