// The ad networks' component type, under the name scenes and scripts use; its fields are
// described in ad_networks.cpp.
#include "engine/scene/describe.h"
#include "engine/sdk/ad_networks.h"

namespace zk {

void RegisterSdkTypes(TypeRegistry& r) { r.Register<AdNetworkSimulator>("AdNetworkSimulator"); }

}  // namespace zk
