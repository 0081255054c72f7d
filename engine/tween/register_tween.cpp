// The types of this room that scenes and scripts reach, by the names scene files use.
#include "engine/scene/describe.h"
#include "engine/tween/tween_animation.h"

namespace zk {

void RegisterTweenTypes(TypeRegistry& r) { r.Register<TweenAnimation>("TweenAnimation"); }

}  // namespace zk
