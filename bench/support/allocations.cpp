/*
 * Replaces the global plain and nothrow forms of new and delete with malloc and free, and adds one
 * to a shared atomic counter on each new. The array forms forward to the single-object forms, so
 * one allocation is counted once. Deletes leave the counter alone, so the difference between two
 * reads is the number of allocations made, not the memory still held.
 */
#include "bench/support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}

std::uint64_t zk::bench::AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

// Out of line: inlined into a caller, g++ takes the malloc/free pair for a mismatch.
#define ZK_REPLACED __attribute__((noinline))

ZK_REPLACED void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
ZK_REPLACED void* operator new[](std::size_t size) { return operator new(size); }
ZK_REPLACED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
ZK_REPLACED void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
ZK_REPLACED void operator delete(void* p) noexcept { std::free(p); }
ZK_REPLACED void operator delete[](void* p) noexcept { std::free(p); }
ZK_REPLACED void operator delete(void* p, std::size_t) noexcept { std::free(p); }
ZK_REPLACED void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
ZK_REPLACED void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
ZK_REPLACED void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
