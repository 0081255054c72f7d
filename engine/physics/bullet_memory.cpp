// Bullet's memory, kept for reuse: a block Bullet lets go of waits, by size, for the next block
// of that size it asks for, instead of going back to the C library. Play keeps making and
// dropping the same small things (a contact's child tests when a car meets a new box, a tree
// node when a standing collider is sorted, a collider's shape and object when it is shown
// again), so after the first moments of a level the physics allocates nothing.
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "engine/physics/internal.h"

// Whether a sanitizer watches memory: gcc says so with __SANITIZE_*__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZK_MEMORY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZK_MEMORY_SANITIZED 1
#endif
#endif

namespace zk {

namespace {
constexpr std::size_t kStep = 64;       // sizes are kept in classes of this many bytes
constexpr std::size_t kClasses = 32;    // up to 2 KiB; larger blocks go straight through
constexpr std::uint32_t kDirect = ~0u;  // a block not kept

// Sits just before every block handed out, keeping the block 16-byte aligned.
struct alignas(16) Header {
    void* base;          // what the C library gave
    std::uint32_t kind;  // its size class, or kDirect
    std::uint32_t unused;
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

struct Shelves {
    std::mutex lock;  // Bullet is stepped on one thread, but nothing here relies on it
    FreeBlock* free[kClasses] = {};
};

Shelves& TheShelves() {
    static Shelves* shelves = new Shelves;  // outlives every world, never destroyed
    return *shelves;
}

[[maybe_unused]] void* Take(std::size_t size, int alignment) {
    if (alignment <= 16 && size <= kStep * kClasses) {
        std::size_t kind = size == 0 ? 0 : (size - 1) / kStep;
        Shelves& s = TheShelves();
        {
            std::lock_guard<std::mutex> hold(s.lock);
            if (FreeBlock* b = s.free[kind]) {
                s.free[kind] = b->next;
                return b;
            }
        }
        void* base = std::malloc(sizeof(Header) + (kind + 1) * kStep);
        if (!base) return nullptr;
        auto* h = static_cast<Header*>(base);
        h->base = base;
        h->kind = static_cast<std::uint32_t>(kind);
        return h + 1;
    }
    std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
    void* base = std::malloc(size + align + sizeof(Header));
    if (!base) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
    at = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
    auto* h = reinterpret_cast<Header*>(at) - 1;
    h->base = base;
    h->kind = kDirect;
    return reinterpret_cast<void*>(at);
}

[[maybe_unused]] void Give(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->kind == kDirect) {
        std::free(h->base);
        return;
    }
    Shelves& s = TheShelves();
    std::lock_guard<std::mutex> hold(s.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = s.free[h->kind];
    s.free[h->kind] = b;
}
}  // namespace

void KeepBulletMemory() {
#if !defined(ZK_MEMORY_SANITIZED)
    // Before the first Bullet object is made, so every block Bullet frees came from here. Under
    // a sanitizer Bullet keeps the C library's allocator, so misuse of its memory is still seen.
    static const bool once = [] {
        btAlignedAllocSetCustomAligned(Take, Give);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace zk
