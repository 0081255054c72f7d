// The UI room: canvases and rectangle layout (canvas.h), widgets (widgets.h), pointer events
// and the script runner's click/press/release (event_system.h), event triggers
// (event_trigger.h), HUD navigation markers (hud_navigation.h), menus walked with a pad or the
// arrow keys (navigation.h), the screen of the forms that wait for an answer (dialog_screen.h)
// and pictures (picture.h).
#pragma once
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/hud_navigation.h"
#include "engine/ui/navigation.h"
#include "engine/picture/picture.h"
#include "engine/ui/widgets.h"

namespace zk {

class TypeRegistry;
// RectTransform, Canvas, CanvasGroup, Image, Text, Button, Slider, ScrollRect, LayoutGroup,
// EventTrigger, NavigationHud, MenuPanel, DialogScreen.
void RegisterUiTypes(TypeRegistry& r);

}  // namespace zk
