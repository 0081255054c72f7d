// Debugging aids left on the menu scenes; none of them changes play.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class Button;

// "Enabled" / "Disabled" in the log as its object is shown and hidden.
class onEnableCheck final : public Component {
public:
    static void Describe(Schema<onEnableCheck>& s);
    void OnEnable() override;
    void OnDisable() override;
};

// "Pressed" in the log at each click of `btn`.
class ButtonTest final : public Component {
public:
    static void Describe(Schema<ButtonTest>& s);
    Ref<Button> btn;
    void Start() override;
};

// Does nothing.
class PEDestoryTimed final : public Component {
public:
    static void Describe(Schema<PEDestoryTimed>& s);
};

}  // namespace zk
