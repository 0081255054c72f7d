/*
 * Logs an object being enabled or disabled and the clicks of one button, whose listener is added
 * in Start.
 */
#include "menus/debug_components.h"

#include "engine/core/log.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"

namespace zk {

void onEnableCheck::Describe(Schema<onEnableCheck>&) {}

void onEnableCheck::OnEnable() { Debug::Log("Enabled"); }
void onEnableCheck::OnDisable() { Debug::Log("Disabled"); }

void ButtonTest::Describe(Schema<ButtonTest>& s) { s.Field("btn", &ButtonTest::btn); }

void ButtonTest::Start() {
    // With no button assigned, no listener is added.
    if (btn) btn->onClick.AddListener(this, [] { Debug::Log("Pressed"); });
}

void PEDestoryTimed::Describe(Schema<PEDestoryTimed>&) {}

}  // namespace zk
