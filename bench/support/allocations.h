// Every heap allocation of a benchmark program is counted, so that a frame's or a step's share
// can be read off: AllocationCount() before and after, the difference per iteration.
#pragma once
#include <cstdint>

namespace zk::bench {
std::uint64_t AllocationCount();
}  // namespace zk::bench
