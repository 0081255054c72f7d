/*
 * Gives the registered single-instance component its base's read-only properties.
 */
#include "services/singleton.h"

#include "engine/scene/describe.h"

namespace zk {

void SingleInstance::Describe(Schema<SingleInstance>& s) { s.Inherit<Singleton<SingleInstance>>(); }

}  // namespace zk
