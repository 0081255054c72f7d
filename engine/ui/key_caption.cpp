/*
 * Turns a format holding names in braces into text that shows the player's current controls, and
 * writes it into a Text. Apply does the writing and notes the bindings version and pad count it
 * used. LateUpdate compares those two numbers and calls Apply again when either differs, so a
 * format or target changed later shows only once Apply runs.
 */
#include "engine/ui/key_caption.h"

#include "engine/core/gameobject.h"
#include "engine/input/bindings.h"
#include "engine/input/input_system.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"

namespace zk {

void KeyCaption::Describe(Schema<KeyCaption>& s) {
    s.Field("format", &KeyCaption::format).Field("target", &KeyCaption::target).Op("Apply", &KeyCaption::Apply);
}

std::string KeyCaption::Fill(std::string_view format) {
    const InputSystem* in = World::Exists() ? World::Current().FindSystem<InputSystem>() : nullptr;
    const bool pad = in && in->padCount() > 0;
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const size_t open = format.find('{', i);
        // With no '{' the npos is passed on, so a missing brace of either kind ends in the branch
        // below, which copies the rest as written. "Boost [{F}]" gives open 7 and close 9, the
        // name "F", and goes on from 10.
        const size_t close = open == std::string_view::npos ? open : format.find('}', open);
        if (close == std::string_view::npos) {
            out += format.substr(i);
            break;
        }
        out += format.substr(i, open - i);
        const std::string_view name = format.substr(open + 1, close - open - 1);
        const KeyCode query = KeyFromName(name);
        const BoundAction* a = in ? in->bindings.Find(name) : nullptr;
        // An action's stored name wins over a key of the same name.
        if (!a && in) a = in->bindings.ForQuery(query);
        if (a && pad && a->pad != PadControl::Count) out += Bindings::PadLabel(a->pad);
        else if (a) out += Bindings::KeyLabel(a->key);
        else if (query != KeyCode::None) out += Bindings::KeyLabel(query);
        else out += format.substr(open, close - open + 1);  // neither an action nor a key: as written
        i = close + 1;
    }
    return out;
}

void KeyCaption::LateUpdate() {
    const InputSystem* in = World::Current().FindSystem<InputSystem>();
    const int version = in ? in->bindings.version() : 0;
    const int pads = in ? in->padCount() : 0;
    if (version != version_ || pads != pads_) Apply();
}

void KeyCaption::Apply() {
    const InputSystem* in = World::Current().FindSystem<InputSystem>();
    // Noted before the Text is looked for, so without one LateUpdate does not try again each
    // frame.
    version_ = in ? in->bindings.version() : 0;
    pads_ = in ? in->padCount() : 0;
    Text* t = target ? target.get() : GetComponent<Text>();
    if (!t) return;
    t->text = Fill(format);
}

}  // namespace zk
