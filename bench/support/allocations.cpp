#include "bench/support/allocations.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<bool> gWatching{false};
void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gWatching.load(std::memory_order_relaxed)) zk_bench_allocation_seen();
}
}  // namespace

extern "C" __attribute__((noinline)) void zk_bench_allocation_seen() { asm volatile(""); }

std::uint64_t zk::bench::AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
void zk::bench::WatchAllocations(bool on) { gWatching.store(on, std::memory_order_relaxed); }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__EMSCRIPTEN__)
// The sanitizers own malloc: count at the C++ level only (what libraries allocate with malloc
// is not seen in these builds).
bool zk::bench::CountsMalloc() { return false; }

// Out of line: inlined into a caller, g++ takes the malloc/free pair for a mismatch.
#define ZK_REPLACED __attribute__((noinline))

ZK_REPLACED void* operator new(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
ZK_REPLACED void* operator new[](std::size_t size) { return operator new(size); }
ZK_REPLACED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
ZK_REPLACED void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
ZK_REPLACED void operator delete(void* p) noexcept { std::free(p); }
ZK_REPLACED void operator delete[](void* p) noexcept { std::free(p); }
ZK_REPLACED void operator delete(void* p, std::size_t) noexcept { std::free(p); }
ZK_REPLACED void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
ZK_REPLACED void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
ZK_REPLACED void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#else
// Every allocation is counted where C hands out memory: malloc, calloc, realloc and the aligned
// kinds, so that what Bullet, SQLite, SDL or the C++ library allocate is seen with the game's
// own (operator new allocates through malloc). The program's definitions take the place of the C
// library's, whose own entry points do the work.
bool zk::bench::CountsMalloc() { return true; }

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
