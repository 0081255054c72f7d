/*
 * Exercises a callable wrapper that keeps small captures inside itself and large ones on the heap.
 * A shared counter, raised by each constructor of a tracked capture and lowered by its destructor,
 * tells how many captures are alive at each step, while the returned number tells whose capture
 * was called. The same run of moves, assignment and reset is made for both kinds of storage.
 */
#include "engine/core/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace zk {
namespace {

using Fn = InlineFunction<int(int)>;

// Counts the live copies of a capture, so a leak or a double destroy shows.
struct Tracked {
    explicit Tracked(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    Tracked(const Tracked& o) : count(o.count) { ++*count; }
    // Copies the handle although this is a move: the moved-from object is destroyed too, and its
    // destructor needs a non-null count to lower.
    Tracked(Tracked&& o) noexcept : count(o.count) { ++*count; }
    ~Tracked() { --*count; }
    std::shared_ptr<int> count;
};

// A capture of `Extra` bytes beside a tracked handle, and what the callable adds to its input.
template <std::size_t Extra>
Fn Make(const std::shared_ptr<int>& live, int add) {
    std::array<char, Extra> pad{};
    // The number to add travels in the padding, so a call gives the right sum only if those bytes
    // moved along with the handle. It has to fit in a char.
    pad[0] = static_cast<char>(add);
    return Fn([t = Tracked(live), pad](int x) { return x + pad[0]; });
}

struct Case {
    const char* name;
    Fn (*make)(const std::shared_ptr<int>&, int);
    bool heap;
};

TEST(InlineFunction, KeepsSmallCapturesInsideAndBigOnesOnTheHeapAndCallsMovesAndDestroysEither) {
    const Case cases[] = {
        {"a handle", &Make<1>, false},
        {"a handle and 40 bytes", &Make<40>, false},
        {"a handle and 100 bytes", &Make<100>, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto live = std::make_shared<int>(0);
        {
            Fn f = c.make(live, 5);
            // One, not more: the temporaries made on the way into f are already gone.
            EXPECT_EQ(*live, 1);
            EXPECT_EQ(f.OnHeap(), c.heap);
            EXPECT_EQ(f(2), 7);

            Fn moved(std::move(f));
            EXPECT_FALSE(f);
            EXPECT_EQ(*live, 1);
            EXPECT_EQ(moved(3), 8);

            Fn assigned = c.make(live, 1);
            EXPECT_EQ(*live, 2);
            assigned = std::move(moved);  // drops its own capture, takes the other
            EXPECT_EQ(*live, 1);
            EXPECT_EQ(assigned(0), 5);

            assigned = nullptr;
            EXPECT_EQ(*live, 0);
            EXPECT_FALSE(assigned);
            EXPECT_THROW(assigned(0), std::bad_function_call);

            // Leaves a filled callable for the end of the block, so the check after it covers
            // destruction of a capture that was neither moved out nor reset.
            Fn last = c.make(live, 2);
            EXPECT_EQ(*live, 1);
        }
        EXPECT_EQ(*live, 0) << "a capture outlived its callable";
    }
}

TEST(InlineFunction, HoldsSharedAndWeakPointerCapturesInsideAndTakesArgumentsAsDeclared) {
    auto owner = std::make_shared<std::string>("unit");
    std::weak_ptr<std::string> weak = owner;
    InlineFunction<std::string(const std::string&, std::string)> f =
        [owner, weak, other = owner](const std::string& a, std::string b) {
            auto v = weak.lock();
            return *owner + a + b + (v ? "+" : "-");
        };
    EXPECT_FALSE(f.OnHeap());
    const std::string kept = "-a";
    // The closing "+" means the weak pointer could still be locked, as the string has living
    // owners.
    EXPECT_EQ(f(kept, "-b"), "unit-a-b+");

    InlineFunction<void(std::unique_ptr<int>)> sink = [](std::unique_ptr<int> p) { *p = 1; };
    sink(std::make_unique<int>(0));  // move-only arguments pass through

    InlineFunction<void()> none = std::function<void()>();
    EXPECT_FALSE(none) << "an empty std::function gives an empty callable";
    // The cast gives the null a function pointer type, so this tests a null callable and not a
    // plain nullptr.
    InlineFunction<int(int)> fromPointer = static_cast<int (*)(int)>(nullptr);
    EXPECT_FALSE(fromPointer);
}

}  // namespace
}  // namespace zk
