/*
 * Writes fixed lines to the log when an object is enabled or disabled and when a button is
 * clicked.
 */
#include "menus/debug_components.h"

#include "engine/core/log.h"
#include "engine/ui/widgets.h"

namespace zk {

void onEnableCheck::OnEnable() { Debug::Log("Enabled"); }
void onEnableCheck::OnDisable() { Debug::Log("Disabled"); }

void ButtonTest::Start() {
    if (btn) btn->onClick.AddListener(this, [] { Debug::Log("Pressed"); });
}

}  // namespace zk
