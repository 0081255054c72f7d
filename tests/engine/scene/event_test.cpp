// Events: code listeners belong to whoever added them and go with it; a listener that throws
// is logged and the others still run; an event freed by its own call is not read again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

class Events : public coretest::WorldTest {};

// A control with an event, as a button or a slider has.
class Control : public Component {
public:
    Event pressed;
    EventOf<float> moved;
};

// A menu that listens to a control and keeps state the listener writes to: after it is freed,
// a call of its listener would write freed memory.
class Menu : public Component {
public:
    std::vector<std::string>* heard = nullptr;
    std::string label;
    void Listen(Control* c) {
        c->pressed.AddListener(this, [this] { heard->push_back(label); });
    }
};

TEST_F(Events, ADestroyedOwnersListenerNeverRunsAndIsNotCounted) {
    auto* control = GameObject::Create("control")->AddComponent<Control>();
    std::vector<std::string> heard;
    GameObject* menus = GameObject::Create("menus");
    auto* kept = menus->AddComponent<Menu>();
    GameObject* pausePanel = GameObject::Create("pause");
    auto* gone = pausePanel->AddComponent<Menu>();
    for (auto [menu, label] : {std::pair{kept, "kept"}, std::pair{gone, "gone"}}) {
        menu->heard = &heard;
        menu->label = label;
        menu->Listen(control);
    }
    control->pressed.AddListener(menus, [&] { heard.push_back("object"); });  // owned by an object
    control->pressed.AddListener(nullptr, [&] { heard.push_back("nobody"); });
    EXPECT_EQ(control->pressed.ListenerCount(), 4u);

    Destroy(pausePanel);
    world.Frames(1);
    EXPECT_EQ(control->pressed.ListenerCount(), 3u);
    control->pressed.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"kept", "object", "nobody"}));

    heard.clear();
    Destroy(kept);  // the component alone: the object's own listener stays
    world.Frames(1);
    control->pressed.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"object", "nobody"}));
    Destroy(menus);
    world.Frames(1);
    EXPECT_EQ(control->pressed.ListenerCount(), 1u);
}

// Presses a control from its OnDestroy, as a panel that closes its dialog on the way out.
class PressOnDestroy : public Component {
public:
    Ref<Control> control;
    void OnDestroy() override {
        if (control) control->pressed.Invoke();
    }
};

TEST_F(Events, AListenerStopsFromTheMomentItsOwnersDestructionStarts) {
    auto* control = GameObject::Create("control")->AddComponent<Control>();
    GameObject* panel = GameObject::Create("panel");
    // The presser comes first, so it runs its OnDestroy while the menu is still in memory,
    // already on its way out.
    panel->AddComponent<PressOnDestroy>()->control = control;
    std::vector<std::string> heard;
    auto* menu = panel->AddComponent<Menu>();
    menu->heard = &heard;
    menu->label = "menu";
    menu->Listen(control);
    world.Frames(1);
    Destroy(panel);
    world.Frames(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Events, AListenerThatThrowsIsLoggedWithItsOwnerAndTheOthersRun) {
    auto* control = GameObject::Create("control")->AddComponent<Control>();
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel");
    panel->transform()->SetParent(canvas->transform());
    auto* menu = panel->AddComponent<Menu>();
    std::vector<std::string> heard;
    control->pressed.AddListener(menu, [] { throw std::runtime_error("no level 9"); });
    control->pressed.AddListener(nullptr, [&] { heard.push_back("after"); });
    EXPECT_NO_THROW(control->pressed.Invoke());
    EXPECT_EQ(heard, (std::vector<std::string>{"after"}));
    int lines = 0;
    for (const LogLine& l : Debug::History())
        lines += l.text == "A listener of Menu on \"Canvas/Panel\" failed: no level 9";
    EXPECT_EQ(lines, 1);
}

TEST_F(Events, AValueEventsCopyPassesItsOwnValue) {
    // A copy (an entry list that moves, an object copied) keeps its listeners, and they hear
    // the value the copy was invoked with, not the original's.
    std::vector<float> heard;
    auto* original = new EventOf<float>();
    original->AddListener(nullptr, [&](float v) { heard.push_back(v); });
    EventOf<float> copy = *original;
    original->Invoke(1.0f);
    delete original;
    copy.Invoke(0.25f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.25f}));
}

// Replaces the whole scene from a listener, freeing the control that holds the event.
TEST_F(Events, AnEventFreedByItsOwnListenerIsNotReadAgain) {
    std::vector<std::string> heard;
    world.RegisterScene("Menu", [&](Scene& s, std::string&) {
        auto* control = s.CreateObject("control")->AddComponent<Control>();
        control->pressed.AddListener(nullptr, [this, &heard] {
            heard.push_back("load");
            world.LoadSceneNow("Level", LoadSceneMode::Single);
        });
        control->pressed.AddListener(nullptr, [&] { heard.push_back("after"); });
        return true;
    });
    world.RegisterScene("Level", [](Scene& s, std::string&) {
        s.CreateObject("road");
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Menu", LoadSceneMode::Single));
    GameObject::Find("control")->GetComponent<Control>()->pressed.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"load"}));
    EXPECT_NE(GameObject::Find("road"), nullptr);
}

}  // namespace
}  // namespace zk
