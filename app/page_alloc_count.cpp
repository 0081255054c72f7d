// The page counts its heap allocations, so that the browser benchmark can read how many a
// steady frame makes (none, as on the desktop). The count is one add per allocation.
#include <emscripten.h>

#include <cstdlib>
#include <new>

namespace {
unsigned long long gAllocations = 0;  // one thread in the page
}

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" EMSCRIPTEN_KEEPALIVE double zk_allocations() { return static_cast<double>(gAllocations); }
