// A text that names the player's controls: its `format` with each "{Query}" (a key as scripts
// name it, the one the game reads: "{F}", "{Space}") or "{Action}" (an action's stored name:
// "{Pause}") written as the key bound to it ("Boost [{F}]" reads "Boost [G]" once boost is moved
// to G), or as its pad control while a game controller is plugged in. A key no action owns shows
// itself. Rewritten only when the table or the pads change.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/scene/describe_fwd.h"

namespace zk {
class Text;

class KeyCaption final : public Component {
public:
    std::string format;
    // The text written; the Text on this object when not set.
    Ref<Text> target;

    static void Describe(Schema<KeyCaption>& s);
    // The format with its keys filled in, for the table and pads as they stand.
    static std::string Fill(std::string_view format);

    void Start() override { Apply(); }
    void LateUpdate() override;
    void Apply();

private:
    int version_ = -1;
    int pads_ = -1;
};

}  // namespace zk
