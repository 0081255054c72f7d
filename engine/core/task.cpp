#include "engine/core/task.h"

#include <array>
#include <chrono>

#if defined(__SANITIZE_ADDRESS__)
#define ZK_TASK_FRAMES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_TASK_FRAMES_ASAN 1
#endif
#endif
#ifdef ZK_TASK_FRAMES_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace zk {

double SteadyClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace task_frames {
namespace {

constexpr std::size_t kStep = 64;        // frame sizes are kept in steps of this many bytes
constexpr std::size_t kLargest = 2048;   // larger frames are not kept
constexpr std::size_t kPerSize = 32;     // frames kept of each size
constexpr std::size_t kSizes = kLargest / kStep;

struct Link {
    Link* next;
};

// Set once this thread's shelves are gone (at its end): frames then go straight to the heap.
thread_local bool tGone = false;

// One thread's kept frames. A frame freed on another thread than it was made on joins that
// thread's lists: the memory is the heap's either way.
struct Shelves {
    std::array<Link*, kSizes> first{};
    std::array<std::size_t, kSizes> count{};
    ~Shelves() {
        tGone = true;
        for (std::size_t shelf = 0; shelf < kSizes; ++shelf)
            while (Link* f = first[shelf]) {
#ifdef ZK_TASK_FRAMES_ASAN
                ASAN_UNPOISON_MEMORY_REGION(f, (shelf + 1) * kStep);
#endif
                first[shelf] = f->next;
                ::operator delete(f);
            }
    }
};

Shelves& Mine() noexcept {
    thread_local Shelves shelves;
    return shelves;
}

// The shelf of a frame of `size` bytes (kSizes: none).
std::size_t ShelfOf(std::size_t size) noexcept { return size == 0 || size > kLargest ? kSizes : (size - 1) / kStep; }

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t shelf = ShelfOf(size);
    if (shelf == kSizes || tGone) return ::operator new(size);
    Shelves& s = Mine();
    if (Link* f = s.first[shelf]) {
#ifdef ZK_TASK_FRAMES_ASAN
        ASAN_UNPOISON_MEMORY_REGION(f, (shelf + 1) * kStep);
#endif
        s.first[shelf] = f->next;
        --s.count[shelf];
        return f;
    }
    return ::operator new((shelf + 1) * kStep);
}

void Free(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t shelf = ShelfOf(size);
    if (shelf == kSizes || tGone) {
        ::operator delete(frame);
        return;
    }
    Shelves& s = Mine();
    if (s.count[shelf] >= kPerSize) {
        ::operator delete(frame);
        return;
    }
    Link* k = static_cast<Link*>(frame);
    k->next = s.first[shelf];
    s.first[shelf] = k;
    ++s.count[shelf];
#ifdef ZK_TASK_FRAMES_ASAN
    // A kept frame is off limits until it is handed out again: a task used after it ended
    // still shows up under the address sanitizer.
    ASAN_POISON_MEMORY_REGION(frame, (shelf + 1) * kStep);
#endif
}

std::size_t Kept() noexcept {
    if (tGone) return 0;
    std::size_t n = 0;
    for (std::size_t c : Mine().count) n += c;
    return n;
}

}  // namespace task_frames

}  // namespace zk
