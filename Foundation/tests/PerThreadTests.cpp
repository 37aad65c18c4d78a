/*
 * Checks that perThread gives one zeroed object per thread and type, the same one on each call,
 * and destroys it when its thread ends. A destructor that counts into an atomic makes that end
 * visible.
 */
#include "Foundation/PerThread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace vestril {
namespace {

std::atomic<int> released{0};

struct Slots {
    std::array<int, 64> values;
    ~Slots() { ++released; }
};

TEST(PerThread, EachThreadHasItsOwnZeroedObjectForItsLifetime) {
    Slots& mine = perThread<Slots>();
    EXPECT_EQ(&perThread<Slots>(), &mine);
    for (const int value : mine.values) {
        EXPECT_EQ(value, 0);
    }
    mine.values[3] = 7;

    const int releasedBefore = released;
    const Slots* theirs = nullptr;
    int theirValue = -1;
    std::thread other([&] {
        Slots& slots = perThread<Slots>();
        theirs = &slots;
        theirValue = slots.values[3];
        slots.values[3] = 9;
        EXPECT_EQ(&perThread<Slots>(), &slots);
    });
    // The join must come before the checks: it makes the thread's writes visible here, and its
    // object has been destroyed by then.
    other.join();

    EXPECT_NE(theirs, &mine);
    EXPECT_EQ(theirValue, 0);
    EXPECT_EQ(mine.values[3], 7);
    // The other thread's object went with it, and only that one.
    EXPECT_EQ(released, releasedBefore + 1);
}

} // namespace
} // namespace vestril
