#include "game/pick_up_item.h"

#include "engine/scene/describe.h"

namespace zk {

// A marker: a scene sets nothing on it but whether it is enabled.
void PickUpItem::Describe(Schema<PickUpItem>&) {}

}  // namespace zk
