// Every heap allocation of a benchmark program is counted, so that a frame's or a step's share
// can be read off: AllocationCount() before and after, the difference per iteration. In a plain
// build the count is taken at the C level (malloc, calloc, realloc, the aligned kinds), so the
// libraries' allocations count too; under a sanitizer, at operator new only.
#pragma once
#include <cstdint>

extern "C" void zk_bench_allocation_seen();

namespace zk::bench {
std::uint64_t AllocationCount();
// While watching, each allocation also calls zk_bench_allocation_seen(), a place for a debugger
// to stop and show who allocates (gdb: break zk_bench_allocation_seen, then bt).
void WatchAllocations(bool on);
// True when the count is taken at malloc and its kin, false when at operator new only.
bool CountsMalloc();
}  // namespace zk::bench
