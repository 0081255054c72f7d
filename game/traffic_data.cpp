#include "game/traffic_data.h"

#include "engine/scene/describe.h"

namespace zk {

// A marker: a scene sets nothing on it but whether it is enabled.
void TrafficData::Describe(Schema<TrafficData>&) {}

}  // namespace zk
