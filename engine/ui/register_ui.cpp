/*
 * Enters the UI component types into the registry it is given, under strings equal to their class
 * names. The strings stand apart from the C++ names, so renaming a class leaves its registered
 * name as it was until the string changes too.
 */
#include "engine/ui/ui.h"

#include "engine/scene/describe.h"
#include "engine/ui/dialog_screen.h"
#include "engine/ui/key_caption.h"
#include "engine/ui/upright_screen.h"

namespace zk {

void RegisterUiTypes(TypeRegistry& r) {
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<ScrollRect>("ScrollRect");
    r.Register<LayoutGroup>("LayoutGroup");
    r.Register<EventTrigger>("EventTrigger");
    r.Register<NavigationHud>("NavigationHud");
    r.Register<MenuPanel>("MenuPanel");
    r.Register<DialogScreen>("DialogScreen");
    r.Register<KeyCaption>("KeyCaption");
    r.Register<UprightScreen>("UprightScreen");
}

}  // namespace zk
